// One deck's folder read: its manifest, its identity, its name among the
// others (see deck_store.h). Apart from the listing, as the page fetches
// this code only once there are decks: its start lists a folder still
// empty.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "../framework/files/assets.h"
#include "../framework/files/folders.h"
#include "../framework/files/state_file.h"
#include "deck_store.h"
#include "sheets.h"

namespace {

// The whole text must be one decimal number: "12x", " 12", "+12", "" and a number too big for an
// int are refused. A minus sign is accepted, so callers check the range themselves. After a false,
// value may already have changed ("12x" leaves 12 in it).
bool ParseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

}  // namespace

std::string UniqueDeckName(const std::string& wanted, const std::vector<DeckInfo>& decks) {
    // A name also counts as taken when the folder it would get is in use, since two different
    // names can give the same folder name.
    auto taken = [&decks](const std::string& name) {
        const std::string folder = SafeFolderName(name);
        for (const DeckInfo& d : decks)
            if (d.name == name || d.folderName == folder) return true;
        return false;
    };
    if (!taken(wanted)) return wanted;
    // The number must survive the length limit: the name is cut to make room
    // for it, else "name (2)" would be cut back to "name" for ever.
    for (int n = 2;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        // With " (2)" the name keeps at most kMaxNameBytes - 4 bytes, with " (10)" one byte less.
        std::string candidate = CleanName(wanted, kMaxNameBytes - suffix.size()) + suffix;
        if (!taken(candidate)) return candidate;
    }
}

std::string NextLooseName(const std::vector<DeckInfo>& decks) {
    for (int n = 1;; ++n) {
        std::string candidate = "My pictures " + std::to_string(n);
        // A candidate is free exactly when UniqueDeckName hands it back unnumbered, so folder
        // names are checked here as well.
        if (UniqueDeckName(candidate, decks) == candidate) return candidate;
    }
}

// ParseManifest looks for the format only on the first line, so "velkin-deck" must stay there; the
// other lines may come in any order. The name is written as it stands and must hold no line break,
// which would start another field.
std::string ManifestText(const DeckInfo& info) {
    char tint[64];
    std::snprintf(tint, sizeof tint, "tint %d %d %d %.2f\n", info.tint.r, info.tint.g, info.tint.b,
                  static_cast<double>(info.tint.a));
    // A deck of one face a pair has no faces line: its manifest is as ever.
    const std::string faces = info.faces == 2 ? "faces 2\n" : "";
    return "velkin-deck " + std::to_string(kDeckFormat) + "\nname " + info.name + "\npictures " +
           std::to_string(info.pictures) + "\n" + faces + tint;
}

// Fills info as it goes, so a refused manifest can still leave the name read so far, and ListDecks
// can show the broken deck by it. The problem must be empty on entry: the result is simply whether
// it still is. When a key comes twice, the later line counts.
bool ParseManifest(std::string_view text, DeckInfo& info, std::string& problem) {
    bool haveName = false, havePictures = false;
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // For a last line without a newline this goes one past the end of the text, which ends the
        // loop.
        pos = end + 1;
        ++lineNo;
        // Without a space the whole line is the key and the value is empty, so a bare "name" fails
        // as a missing name.
        const std::size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? "" : line.substr(space + 1);
        if (lineNo == 1) {
            if (key != "velkin-deck" || !ParseInt(value, info.format) || info.format < 1) {
                problem = "not a deck manifest";
                return false;
            }
            if (info.format > kDeckFormat) {
                problem = "made by a newer version of the game";
                return false;
            }
        } else if (key == "name") {
            info.name = CleanName(value);
            haveName = !info.name.empty();
        } else if (key == "pictures") {
            // A bad count does not stop the reading here, unlike a bad face count or tint: a name
            // on a later line is still picked up before the manifest is refused.
            havePictures = ParseInt(value, info.pictures) && info.pictures >= kMinPictures &&
                           info.pictures <= kFaceCount;
        } else if (key == "faces") {
            if (!ParseInt(value, info.faces) || info.faces < 1 || info.faces > 2) {
                problem = "a bad face count in the manifest";
                return false;
            }
        } else if (key == "tint") {
            DeckTint t;
            double a = 0;
            char extra = 0;
            const std::string v(value);
            // The fifth conversion catches anything after the alpha: "24 28 36 0.70" converts 4
            // items, "24 28 36 0.70 x" converts 5 and is refused. The test on a is written as a
            // negated range so that NaN fails it too.
            if (std::sscanf(v.c_str(), "%d %d %d %lf %c", &t.r, &t.g, &t.b, &a, &extra) != 4 ||
                t.r < 0 || t.r > 255 || t.g < 0 || t.g > 255 || t.b < 0 || t.b > 255 || !(a >= 0 && a <= 1)) {
                problem = "a bad tint in the manifest";
                return false;
            }
            t.a = static_cast<float>(a);
            info.tint = t;
        }
        // Other keys are a later version's additions: ignored.
    }
    if (lineNo == 0) problem = "an empty manifest";
    else if (!haveName) problem = "no name in the manifest";
    else if (!havePictures) problem = "a bad picture count in the manifest";
    return problem.empty();
}

// Two FNV-1a hashes of different starts: 128 bits, as 32 hex digits.
std::string MadeHereId(const std::string& a, const std::vector<std::uint8_t>& b) {
    // These starts, the multiplier and the rotation below settle every identity worked out here.
    // Changing any of them gives each deck without a kept deck.id a new identity.
    std::uint64_t h[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
    auto feed = [&](std::uint8_t byte) {
        for (std::uint64_t& v : h) v = (v ^ byte) * 0x100000001b3ull;
        // The extra rotation by 7 bits makes the second hash take a different course from the
        // first, not just a different start.
        h[1] = (h[1] << 7) | (h[1] >> 57);
    };
    for (const char c : a) feed(static_cast<std::uint8_t>(c));
    // The zero byte marks where the name ends: without it, name "ab" with byte 'c' would hash the
    // same as name "a" with bytes 'b', 'c'.
    feed(0);
    for (const std::uint8_t c : b) feed(c);
    static const char* const kHex = "0123456789abcdef";
    std::string id;
    // Sixteen digits for each hash, highest first and with leading zeros, make up the 32 that
    // IsDeckId asks for.
    for (const std::uint64_t v : h)
        for (int k = 15; k >= 0; --k) id += kHex[(v >> (4 * k)) & 15];
    return id;
}

namespace {

// The identity kept in a deck's folder, or "".
std::string KeptId(const std::string& deckFolder) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(deckFolder + "/" + kDeckIdName, bytes, 64)) return {};
    // The file holds the digits and a line end, as ChoiceFromDeckFile writes it; the line end is
    // taken off before the check. Anything else malformed counts as no identity, and DeckIdentity
    // then works one out.
    std::string id(bytes.begin(), bytes.end());
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return IsDeckId(id) ? id : std::string();
}

}  // namespace

// Depends on the folder's name, so moving the folder changes the result. The path must not end in
// '/', or the name hashed would be empty; LoadDeckInfo strips trailing slashes first.
std::string WorkedOutIdentity(const std::string& deckFolder) {
    const auto slash = deckFolder.find_last_of('/');
    const std::string folderName = slash == std::string::npos ? deckFolder : deckFolder.substr(slash + 1);
    std::vector<std::uint8_t> faces;
    // The result is not checked, so that a deck whose sheet cannot be read still gets an identity
    // to be listed by.
    ReadWholeFile(deckFolder + "/" + LargestName(kSheetName), faces);
    return MadeHereId(folderName, faces);
}

// A valid kept identity spares reading the whole largest sheet.
std::string DeckIdentity(const std::string& deckFolder) {
    const std::string kept = KeptId(deckFolder);
    return kept.empty() ? WorkedOutIdentity(deckFolder) : kept;
}

std::string LargestName(const char* sheet) { return std::string(sheet) + LevelSuffix(4) + ".png"; }

DeckInfo LoadDeckInfo(const std::string& deckFolder) {
    DeckInfo info;
    info.folder = deckFolder;
    while (info.folder.size() > 1 && info.folder.back() == '/') info.folder.pop_back();
    const auto slash = info.folder.find_last_of('/');
    info.folderName = slash == std::string::npos ? info.folder : info.folder.substr(slash + 1);
    // The folder, its name and the identity are set before anything can fail, so a deck that
    // cannot be played can still be named and removed.
    info.id = DeckIdentity(info.folder);
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(info.folder + "/" + kManifestName, bytes, 4096)) {
        info.problem = "no readable deck.txt";
        return info;
    }
    if (!ParseManifest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), info,
                       info.problem))
        return info;
    for (const char* base : {kSheetName, kThumbnailName, kFacesBName})
        for (int level : kLevels) {
            if (std::string_view(base) == kFacesBName && info.faces != 2) continue;
            const std::string file = std::string(base) + LevelSuffix(level) + ".png";
            struct stat st;
            // This only asks whether a regular file is there; a picture that does not decode is
            // not noticed here.
            if (::stat((info.folder + "/" + file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                info.problem = file + " is missing";
                return info;
            }
        }
    info.ok = true;
    return info;
}

// Values count from 0 and file names from 1: value 0, side B, is "Photo-01b.png".
std::string PhotoFileName(int value, bool sideB) {
    char name[32];
    std::snprintf(name, sizeof name, "Photo-%02d%c.png", value + 1, sideB ? 'b' : 'a');
    return name;
}

bool IsDeckId(std::string_view id) {
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
