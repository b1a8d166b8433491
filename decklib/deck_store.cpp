// The decks folder on disk (see deck_store.h).
#include "deck_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "../framework/files/assets.h"
#include "../framework/files/folders.h"
#include "../framework/files/state_file.h"
#include "sheets.h"

namespace {

constexpr const char* kNewPrefix = ".new-";    // a deck being written
constexpr const char* kGonePrefix = ".gone-";  // a deck being removed
// A replacement under way: the new deck's hidden folder ("" once it is in
// place), the new deck's folder, the old one's, the identity and the name.
constexpr const char* kReplacingJournal = ".replacing";

std::string ErrnoText() { return std::strerror(errno); }

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void SyncFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string RandomTag() {
    static thread_local std::mt19937_64 gen(std::random_device{}() ^
                                            static_cast<std::uint64_t>(::getpid()) << 32);
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(gen()));
    return tag;
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);  // never follows links
}

// What a crash or a cut-short removal left: removed decks at once, and decks
// that were being written once they are an hour old (another maker may still
// be at work on a younger one).
void SweepLeftovers(const std::string& decksFolder) {
    DIR* dir = ::opendir(decksFolder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    const std::time_t now = std::time(nullptr);
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        const std::string path = decksFolder + "/" + name;
        if (name.rfind(kGonePrefix, 0) == 0) {
            stale.push_back(path);
        } else if (name.rfind(kNewPrefix, 0) == 0) {
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0 && now - st.st_mtime > 3600) stale.push_back(path);
        }
    }
    ::closedir(dir);
    for (const std::string& path : stale) RemoveTree(path);
}

bool ParseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

}  // namespace

std::string UniqueDeckName(const std::string& wanted, const std::vector<DeckInfo>& decks) {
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
        std::string candidate = CleanName(wanted, kMaxNameBytes - suffix.size()) + suffix;
        if (!taken(candidate)) return candidate;
    }
}

std::string NextLooseName(const std::vector<DeckInfo>& decks) {
    for (int n = 1;; ++n) {
        std::string candidate = "My pictures " + std::to_string(n);
        if (UniqueDeckName(candidate, decks) == candidate) return candidate;
    }
}

std::string ManifestText(const DeckInfo& info) {
    char tint[64];
    std::snprintf(tint, sizeof tint, "tint %d %d %d %.2f\n", info.tint.r, info.tint.g, info.tint.b,
                  static_cast<double>(info.tint.a));
    // A deck of one face a pair has no faces line: its manifest is as ever.
    const std::string faces = info.faces == 2 ? "faces 2\n" : "";
    return "velkin-deck " + std::to_string(kDeckFormat) + "\nname " + info.name + "\npictures " +
           std::to_string(info.pictures) + "\n" + faces + tint;
}

bool ParseManifest(std::string_view text, DeckInfo& info, std::string& problem) {
    bool haveName = false, havePictures = false;
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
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
    std::uint64_t h[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
    auto feed = [&](std::uint8_t byte) {
        for (std::uint64_t& v : h) v = (v ^ byte) * 0x100000001b3ull;
        h[1] = (h[1] << 7) | (h[1] >> 57);
    };
    for (const char c : a) feed(static_cast<std::uint8_t>(c));
    feed(0);
    for (const std::uint8_t c : b) feed(c);
    static const char* const kHex = "0123456789abcdef";
    std::string id;
    for (const std::uint64_t v : h)
        for (int k = 15; k >= 0; --k) id += kHex[(v >> (4 * k)) & 15];
    return id;
}

namespace {

// The identity kept in a deck's folder, or "".
std::string KeptId(const std::string& deckFolder) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(deckFolder + "/" + kDeckIdName, bytes, 64)) return {};
    std::string id(bytes.begin(), bytes.end());
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return IsDeckId(id) ? id : std::string();
}

}  // namespace

std::string WorkedOutIdentity(const std::string& deckFolder) {
    const auto slash = deckFolder.find_last_of('/');
    const std::string folderName = slash == std::string::npos ? deckFolder : deckFolder.substr(slash + 1);
    std::vector<std::uint8_t> faces;
    ReadWholeFile(deckFolder + "/" + LargestName(kSheetName), faces);
    return MadeHereId(folderName, faces);
}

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
            if (::stat((info.folder + "/" + file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                info.problem = file + " is missing";
                return info;
            }
        }
    info.ok = true;
    return info;
}

std::vector<DeckInfo> ListDecks(const std::string& decksFolder) {
    std::vector<DeckInfo> decks;
    DIR* dir = ::opendir(decksFolder.c_str());
    if (!dir) return decks;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        if (IsFolder(decksFolder + "/" + name)) names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        decks.push_back(LoadDeckInfo(decksFolder + "/" + name));
        // A broken deck is shown by its folder's name.
        if (decks.back().name.empty()) decks.back().name = CleanName(name);
    }
    std::sort(decks.begin(), decks.end(), [](const DeckInfo& a, const DeckInfo& b) {
        if (a.name != b.name) return NaturalLess(a.name, b.name);
        return a.folderName < b.folderName;
    });
    // Two decks an older game kept both of under one identity: the later
    // one is known by its worked-out identity, the same at every listing.
    for (std::size_t i = 1; i < decks.size(); ++i)
        if (std::any_of(decks.begin(), decks.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const DeckInfo& d) { return d.id == decks[i].id; }))
            decks[i].id = WorkedOutIdentity(decks[i].folder);
    return decks;
}

namespace {

std::string Chosen(const std::string& decksFolder) {
    std::string chosen = ReadStateFile(decksFolder + "/" + kChoiceFileName);
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    return chosen;
}

bool PlainFolderName(const std::string& folderName) {
    return !folderName.empty() && folderName[0] != '.' && folderName.find('/') == std::string::npos;
}

}  // namespace

// The deck of that name in the folder that name would get; else any of that
// name; else a folder of that name (a broken deck's only name).
std::string DeckNamed(const std::vector<DeckInfo>& decks, const std::string& name) {
    const std::string folder = SafeFolderName(name);
    for (const DeckInfo& d : decks)
        if (d.name == name && d.folderName == folder) return d.folderName;
    for (const DeckInfo& d : decks)
        if (d.name == name) return d.folderName;
    for (const DeckInfo& d : decks)
        if (d.folderName == name) return d.folderName;
    return {};
}

std::string NoDeckNamed(const std::string& name) { return "no deck named \"" + CleanName(name) + "\""; }

RemoveResult RemoveDeckFolder(const std::string& decksFolder, const std::string& folderName) {
    RemoveResult result;
    if (!PlainFolderName(folderName)) {
        result.problem = "no such deck";
        return result;
    }
    const std::string folder = decksFolder + "/" + folderName;
    if (!IsFolder(folder)) {
        result.problem = "the deck is already gone";
        return result;
    }
    result.name = LoadDeckInfo(folder).name;
    if (result.name.empty()) result.name = CleanName(folderName);
    const std::string gone = decksFolder + "/" + kGonePrefix + RandomTag();
    if (::rename(folder.c_str(), gone.c_str()) != 0) {
        result.problem = "cannot remove the deck " + QuotedName(result.name) + ": " + ErrnoText();
        return result;
    }
    SyncFolder(decksFolder);
    RemoveTree(gone);
    SweepLeftovers(decksFolder);
    result.ok = true;
    return result;
}

RemoveResult RemoveDeck(const std::string& decksFolder, const std::string& name) {
    const std::string folder = DeckNamed(ListDecks(decksFolder), name);
    if (folder.empty()) {
        RemoveResult result;
        result.problem = NoDeckNamed(name);
        return result;
    }
    return RemoveDeckFolder(decksFolder, folder);
}

RenameResult RenameDeckFolder(const std::string& decksFolder, const std::string& folderName,
                              const std::string& wanted) {
    RenameResult result;
    const std::string folder = decksFolder + "/" + folderName;
    if (!PlainFolderName(folderName) || !IsFolder(folder)) {
        result.problem = "the deck is gone";
        return result;
    }
    DeckInfo info = LoadDeckInfo(folder);
    if (!info.ok) {
        result.problem = "the deck cannot be read (" + info.problem + ")";
        return result;
    }
    const std::string name = CleanName(wanted);
    if (name.empty()) {
        result.problem = "a deck needs a name";
        return result;
    }
    std::vector<DeckInfo> others = ListDecks(decksFolder);
    std::erase_if(others, [&](const DeckInfo& d) { return d.folderName == folderName; });
    result.name = name == info.name ? name : UniqueDeckName(name, others);
    if (result.name != info.name) {
        info.name = result.name;
        if (!WriteStateFileAtomically(folder + "/" + kManifestName, ManifestText(info))) {
            result.problem = "cannot write its name: " + ErrnoText();
            return result;
        }
    }
    result.ok = true;
    return result;
}

RenameResult MoveDeckFolder(const std::string& decksFolder, const std::string& from, const std::string& to,
                            const std::string& suffix) {
    RenameResult result;
    const std::string folder = decksFolder + "/" + to;
    if (!PlainFolderName(from) || !PlainFolderName(to) || !IsFolder(decksFolder + "/" + from) || Exists(folder)) {
        result.problem = "the deck is gone";
        return result;
    }
    if (::rename((decksFolder + "/" + from).c_str(), folder.c_str()) != 0) {
        result.problem = "cannot move it: " + ErrnoText();
        return result;
    }
    // A choice an older game remembered by the folder's name follows it.
    if (Chosen(decksFolder) == from)
        WriteStateFileAtomically(decksFolder + "/" + kChoiceFileName, DeckIdentity(folder) + "\n");
    const DeckInfo info = LoadDeckInfo(folder);
    if (info.name.empty()) {  // a broken deck: moved, its name unread
        result.ok = true;
        return result;
    }
    return RenameDeckFolder(decksFolder, to, info.name + suffix);
}

RenameResult RenameDeck(const std::string& decksFolder, const std::string& name, const std::string& wanted) {
    const std::string folder = DeckNamed(ListDecks(decksFolder), name);
    if (folder.empty()) {
        RenameResult result;
        result.problem = NoDeckNamed(name);
        return result;
    }
    return RenameDeckFolder(decksFolder, folder, wanted);
}

bool FileWriter::WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                              std::string& problem) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        problem = ErrnoText();
        return false;
    }
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (!ok) problem = ErrnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        problem = ErrnoText();
    }
    return ok;
}

namespace {

std::string Journal(const std::string& staged, const std::string& newFolder, const DeckReplacement& old) {
    return staged + "\n" + newFolder + "\n" + old.folder + "\n" + old.identity + "\n" + old.name + "\n";
}

// The steps after the new deck is in place, each of which may be done
// again: its identity, the choice, the old deck gone, the old name.
void CompleteReplacing(const std::string& decksFolder, const std::string& newFolder, const DeckReplacement& old) {
    const std::string folder = decksFolder + "/" + newFolder;
    if (IsDeckId(old.identity) && ReadStateFile(folder + "/" + kDeckIdName) != old.identity + "\n")
        WriteStateFileAtomically(folder + "/" + kDeckIdName, old.identity + "\n");
    // The choice names the deck by its identity, which the new one takes; one
    // an older game remembered by the old deck's folder follows it too.
    if (!old.folder.empty() && Chosen(decksFolder) == old.folder)
        WriteStateFileAtomically(decksFolder + "/" + kChoiceFileName,
                                 (IsDeckId(old.identity) ? old.identity : newFolder) + "\n");
    if (PlainFolderName(old.folder) && old.folder != newFolder && IsFolder(decksFolder + "/" + old.folder))
        RemoveDeckFolder(decksFolder, old.folder);
    if (!old.name.empty()) RenameDeckFolder(decksFolder, newFolder, old.name);
    ::unlink((decksFolder + "/" + kReplacingJournal).c_str());
    SyncFolder(decksFolder);
}

}  // namespace

void FinishReplacing(const std::string& decksFolder) {
    const std::string text = ReadStateFile(decksFolder + "/" + kReplacingJournal);
    if (text.empty()) {
        ::unlink((decksFolder + "/" + kReplacingJournal + ".tmp").c_str());  // cut short while it was written
        return;
    }
    SweepLeftovers(decksFolder);  // the old deck, if its removal was cut short
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const std::string journal = decksFolder + "/" + kReplacingJournal;
    if (lines.size() != 5 || !PlainFolderName(lines[1])) {
        ::unlink(journal.c_str());
        return;
    }
    const std::string& staged = lines[0];
    if (!staged.empty() && PlainFolderName(staged) && Exists(decksFolder + "/" + staged)) {
        // Cut short before the new deck appeared: the old one stays.
        RemoveTree(decksFolder + "/" + staged);
        ::unlink(journal.c_str());
        return;
    }
    if (!IsFolder(decksFolder + "/" + lines[1])) {
        ::unlink(journal.c_str());
        return;
    }
    CompleteReplacing(decksFolder, lines[1], DeckReplacement{lines[2], lines[3], lines[4]});
}

bool ReplaceDeckFolder(const std::string& decksFolder, const std::string& newFolder, const DeckReplacement& old,
                       std::string& problem) {
    FinishReplacing(decksFolder);
    if (!PlainFolderName(newFolder) || !IsFolder(decksFolder + "/" + newFolder) || !PlainFolderName(old.folder) ||
        !IsFolder(decksFolder + "/" + old.folder) || old.folder == newFolder) {
        problem = "the deck is gone";
        return false;
    }
    if (!WriteStateFileAtomically(decksFolder + "/" + kReplacingJournal, Journal("", newFolder, old))) {
        problem = "cannot write in " + decksFolder + ": " + ErrnoText();
        return false;
    }
    CompleteReplacing(decksFolder, newFolder, old);
    return true;
}

bool WriteDeckFolder(const std::string& decksFolder, const std::string& folderName,
                     const std::vector<DeckFile>& files, FileWriter& writer, std::string& problem,
                     const DeckReplacement* replaces) {
    if (folderName.empty() || folderName[0] == '.' || folderName.find('/') != std::string::npos) {
        problem = "a bad folder name for a deck";
        return false;
    }
    if (!MakeFolders(decksFolder)) {
        problem = "cannot make the folder " + decksFolder + ": " + ErrnoText();
        return false;
    }
    FinishReplacing(decksFolder);
    SweepLeftovers(decksFolder);
    std::string tmpl = decksFolder + "/" + kNewPrefix + "XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        problem = "cannot write in " + decksFolder + ": " + ErrnoText();
        return false;
    }
    const std::string tmp = tmpl;
    const std::string journal = decksFolder + "/" + kReplacingJournal;
    auto fail = [&](std::string why) {
        RemoveTree(tmp);
        if (replaces) ::unlink(journal.c_str());
        problem = std::move(why);
        return false;
    };
    for (const DeckFile& f : files) {
        std::string why;
        if (!writer.WriteNewFile(tmp + "/" + f.name, f.bytes, why))
            return fail("cannot write the deck in " + decksFolder + ": " + why);
    }
    SyncFolder(tmp);
    // Said before the new deck appears: from then on a step cut short is
    // finished, not undone.
    if (replaces && !WriteStateFileAtomically(journal, Journal(tmp.substr(decksFolder.size() + 1), folderName, *replaces)))
        return fail("cannot write in " + decksFolder + ": " + ErrnoText());
    const std::string target = decksFolder + "/" + folderName;
    // Never over an existing folder, not even an empty one; where the
    // system cannot promise that, a look first.
    int moved = -1;
    errno = ENOSYS;
#ifdef RENAME_NOREPLACE
    moved = ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
#endif
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
        if (Exists(target)) errno = EEXIST;
        else moved = ::rename(tmp.c_str(), target.c_str());
    }
    if (moved != 0) return fail("cannot make the deck folder " + target + ": " + ErrnoText());
    SyncFolder(decksFolder);
    if (replaces) CompleteReplacing(decksFolder, folderName, *replaces);
    return true;
}

std::string PhotoFileName(int value, bool sideB) {
    char name[32];
    std::snprintf(name, sizeof name, "Photo-%02d%c.png", value + 1, sideB ? 'b' : 'a');
    return name;
}

bool IsDeckId(std::string_view id) {
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
