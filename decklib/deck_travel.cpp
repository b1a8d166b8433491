// A deck as a deck file's parts, and back (see deck_travel.h).
#include "deck_travel.h"

#include <stb_image_write.h>

#include <array>

#include <nlohmann/json.hpp>

#include "../framework/files/assets.h"
#include "card_art.h"
#include "face_decode.h"
#include "sheets.h"

namespace {

using Json = nlohmann::json;
// The deck's own largest sheet, which is unframed when no face was kept.
constexpr int kSheetMaxSide = 4096;

constexpr const char* kThumbnailEntry = "thumbnail.png";

// Tells the formats apart by their first bytes, not by an entry's name. ChoiceFromDeckFile also
// picks the kept file's extension with it.
bool IsJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}
bool IsPng(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }



std::vector<std::uint8_t> EncodeJpeg(const Picture& picture) {
    std::vector<std::uint8_t> out;
    // The encoder hands its output over in pieces, so each call appends to the vector passed as
    // context. JPEG has no alpha: the fourth channel is dropped.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes->insert(bytes->end(), p, p + size);
        },
        &out, picture.width, picture.height, 4, picture.rgba.data(), kDeckFileJpegQuality);
    return out;
}

struct FaceText {
    std::string words, label;
};

// What each pair of a deck of pairs shows, from its pairs.json; empty where
// it is missing or unreadable (the faces are in the sheets all the same).
std::vector<std::array<FaceText, 2>> PairsText(const std::string& folder) {
    // The words and labels are returned as they stand in the file; DeckFileOf cleans them before
    // use.
    std::vector<std::array<FaceText, 2>> out;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(folder + "/" + kPairsListName, bytes, 1u << 20)) return out;
    // With exceptions turned off, broken JSON comes back as a discarded value, tested on the next
    // line.
    const Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("pairs") || !j["pairs"].is_array()) return out;
    // Sized by the file's own list, which need not match the deck's picture count, so the caller
    // checks its index against it.
    out = std::vector<std::array<FaceText, 2>>(j["pairs"].size());
    for (std::size_t i = 0; i < j["pairs"].size(); ++i) {
        const Json& pair = j["pairs"][i];
        for (int side = 0; side < 2; ++side) {
            const char* key = side ? "b" : "a";
            // A malformed side keeps empty texts instead of being dropped, so that entry i still
            // belongs to value i.
            if (!pair.is_object() || !pair.contains(key) || !pair[key].is_object()) continue;
            const Json& face = pair[key];
            if (face.contains("words") && face["words"].is_string()) out[i][side].words = face["words"];
            if (face.contains("picture") && face["picture"].is_string()) out[i][side].label = face["picture"];
        }
    }
    return out;
}

}  // namespace

// An empty picture means failure. tooLarge is only ever set to true, so the caller must start it
// at false.
Picture DecodeDeckFace(const std::vector<std::uint8_t>& bytes, int maxSide, bool* tooLarge) {
    Picture out;
    if ((!IsJpeg(bytes) && !IsPng(bytes)) || bytes.size() > kDeckFileMaxEntryBytes) return out;
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0;
    // The size is read from the header first, so a picture with too long a side is turned away
    // before its pixels are decoded.
    if (!velkin_face_info(bytes.data(), size, &w, &h) || w <= 0 || h <= 0) return out;
    if (w > maxSide || h > maxSide) {
        if (tooLarge) *tooLarge = true;
        return out;
    }
    unsigned char* pixels = velkin_face_load(bytes.data(), size, &w, &h);
    if (!pixels) return out;
    out.width = w;
    out.height = h;
    // Four bytes a pixel. The width is widened before multiplying so that the product is not
    // worked out in int.
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    velkin_face_free(pixels);
    return out;
}


// Value 0, side A, as JPEG gives "Face-01a.jpg". ChoiceFromDeckFile stores faces under these names
// and DeckFileOf looks for them again, so both depend on the pattern.
std::string GivenFaceName(int value, bool sideB, bool jpeg) {
    return "Face-" + TwoDigits(value + 1) + (sideB ? "b" : "a") + (jpeg ? ".jpg" : ".png");
}

std::string DeckFileName(const std::string& deckName) { return SafeFolderName(deckName) + kDeckFileExtension; }

// Builds the manifest and the entries it names side by side. When problem is set, the parts may be
// half filled and are not for use.
DeckFileParts DeckFileOf(const std::string& folder) {
    DeckFileParts out;
    const DeckInfo info = LoadDeckInfo(folder);
    if (!info.ok) {
        out.problem = info.problem;
        return out;
    }
    DeckFileManifest& m = out.manifest;
    m.id = DeckIdentity(folder);
    m.name = info.name;
    m.faces = info.faces;
    m.tint = info.tint;
    m.thumbnail = kThumbnailEntry;
    if (!ReadWholeFile(folder + "/" + kThumbnailName + LevelSuffix(2) + ".png", out.entries[kThumbnailEntry])) {
        out.problem = "its pictures cannot be read";
        return out;
    }
    const std::vector<std::array<FaceText, 2>> text = info.faces == 2 ? PairsText(folder) : std::vector<std::array<FaceText, 2>>{};
    // Each side's sheet is decoded when a face first needs it, then held for the values after it.
    Picture sheets[2];
    // Only the player's own pictures go into the file; built-in faces that fill up a short deck
    // come after them in the sheets and are left out.
    for (int v = 0; v < info.pictures && v < kFaceCount; ++v) {
        DeckFilePair pair;
        for (int side = 0; side < info.faces; ++side) {
            const bool sideB = side == 1;
            DeckFileFace& face = sideB ? pair.b : pair.a;
            // The list is empty for a deck of single pictures and may be shorter than the deck;
            // such faces go without words or label.
            if (static_cast<std::size_t>(v) < text.size()) {
                face.words = CleanName(text[v][side].words, 200);
                // A face has words or a label, not both.
                if (face.words.empty()) face.label = CleanName(text[v][side].label);
            }
            // Bytes kept from a deck file pass through unchanged, so a deck opened and saved again
            // does not lose quality to another JPEG encoding.
            std::vector<std::uint8_t> bytes;
            // As the deck file gave it; else the kept photo; else the sheet.
            bool jpeg = ReadWholeFile(folder + "/" + GivenFaceName(v, sideB, true), bytes, kDeckFileMaxEntryBytes);
            if (!jpeg && !ReadWholeFile(folder + "/" + GivenFaceName(v, sideB, false), bytes, kDeckFileMaxEntryBytes)) {
                Picture photo;
                std::vector<std::uint8_t> kept;
                // A face of words has no use for a photo and goes straight to the sheet. So does a
                // photo file that is missing or does not decode.
                if (face.words.empty() && ReadWholeFile(folder + "/" + PhotoFileName(v, sideB), kept, kDeckFileMaxEntryBytes))
                    photo = DecodeDeckFace(kept);
                if (photo.Empty()) {
                    Picture& sheet = sheets[side];
                    if (sheet.Empty()) {
                        std::vector<std::uint8_t> png;
                        if (ReadWholeFile(folder + "/" + LargestName(sideB ? kFacesBName : kSheetName), png))
                            sheet = DecodeDeckFace(png, kSheetMaxSide);
                    }
                    // The card's frame is taken off, because PreparePicture sets the face in a
                    // frame again when the file is opened.
                    if (!sheet.Empty()) photo = UnframePhoto(FrameOf(sheet, v, 4), 4);
                }
                if (photo.Empty()) {
                    out.problem = "its pictures cannot be read";
                    return out;
                }
                // Photos are encoded as JPEG; words as PNG, which is lossless and keeps the edges
                // of the letters sharp.
                jpeg = face.words.empty();
                bytes = jpeg ? EncodeJpeg(photo) : EncodePng(photo);
            }
            // The third pair's face B made of words becomes "faces/03b.png". The extension follows
            // the bytes actually stored.
            face.entry = "faces/" + TwoDigits(v + 1) + (sideB ? "b" : "a") + (jpeg ? ".jpg" : ".png");
            out.entries[face.entry] = std::move(bytes);
        }
        m.pairs.push_back(std::move(pair));
    }
    return out;
}

// One face that is missing or cannot be used gives up the whole deck, with a problem worded to fit
// inside MakeDeckFromFile's sentence.
DeckFromFile ChoiceFromDeckFile(const DeckFileRead& read) {
    DeckFromFile out;
    if (!read.problem.empty()) {
        out.problem = read.problem;
        return out;
    }
    const DeckFileManifest& m = read.manifest;
    out.name = m.name;
    out.id = m.id;
    out.choice.pairs = m.faces == 2;
    int line = 0;
    for (const DeckFilePair& pair : m.pairs) {
        ++line;
        PreparedPicture faces[2];
        // These point into read.entries, so the bytes are copied only for a pair that is kept.
        const std::vector<std::uint8_t>* given[2] = {nullptr, nullptr};
        for (int side = 0; side < m.faces; ++side) {
            const DeckFileFace& face = side ? pair.b : pair.a;
            const auto it = read.entries.find(face.entry);
            bool tooLarge = false;
            // A face whose entry is not in the file gets an empty picture and is reported like one
            // that does not decode.
            Picture picture = it == read.entries.end() ? Picture{} : DecodeDeckFace(it->second, kDeckFaceMaxSide, &tooLarge);
            if (picture.Empty()) {
                out.problem = "\"" + CleanName(face.entry) + "\" in it is " +
                              (tooLarge ? "larger than a card's picture may be (" + std::to_string(kDeckFaceMaxSide) +
                                              " pixels a side at most)"
                                        : std::string("not a PNG or JPEG picture that can be used"));
                return out;
            }
            // The words name the face if it has any, then its label, then the entry's name, so
            // notes have something to call it.
            picture.label = !face.words.empty() ? face.words : !face.label.empty() ? face.label : face.entry;
            faces[side] = PreparePicture(picture);
            // Set after PreparePicture, whose result replaces the whole struct.
            faces[side].words = !face.words.empty();
            given[side] = &it->second;
        }
        // The size before adding is the value the new pair would get. With 3 kept, a new pair
        // becomes value 3 and its files "Face-04...". A duplicate leaves the size at 3, keeps no
        // files, and the next pair takes that value, so the numbers match the new deck and not the
        // deck file.
        const std::size_t before = out.choice.kept.size();
        if (m.faces == 2)
            out.choice.AddPair(std::move(faces[0]), std::move(faces[1]), line);
        else
            out.choice.Add(std::move(faces[0]));
        // Kept under the value it has in the new deck: a face given twice
        // is used once.
        if (out.choice.kept.size() == before) continue;
        for (int side = 0; side < m.faces; ++side)
            out.keep.push_back({GivenFaceName(static_cast<int>(before), side == 1, IsJpeg(*given[side])), *given[side]});
    }
    // The identity travels as deck.id, so the deck made here is known by the one in the file.
    // KeptId takes the newline off again.
    const std::string id = m.id + "\n";
    out.keep.push_back({kDeckIdName, std::vector<std::uint8_t>(id.begin(), id.end())});
    return out;
}

// The request's own name and keep are overwritten by the file's; its other fields reach WriteDeck
// as the caller set them. A file that cannot be used returns before WriteDeck, so nothing is
// written.
DeckReport MakeDeckFromFile(const DeckFileRead& read, DeckRequest request) {
    DeckFromFile from = ChoiceFromDeckFile(read);
    if (!from.problem.empty()) {
        DeckReport report;
        report.problem = "The deck file cannot be opened: " + from.problem + ".";
        return report;
    }
    request.name = from.name;
    request.keep = std::move(from.keep);
    return WriteDeck(std::move(from.choice), request);
}
