// The deck maker's steps after decoding (see deck_maker.h).
#include "deck_maker.h"

#include <algorithm>
#include <new>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "card_art.h"
#include "sheets.h"
#include "start_thread.h"

namespace {

// Runs `work`; false when it ran out of memory. Where exceptions are off (the
// browser build) there is nothing to catch: memory grows or the page stops.
template <typename Work>
bool UnlessOutOfMemory(Work&& work) {
#if defined(__cpp_exceptions)
    try {
        work();
    } catch (const std::bad_alloc&) {
        return false;
    }
#else
    work();
#endif
    return true;
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// The store's writer, refusing once the deck is cancelled: after each file,
// so also after the last one, just before the folder is renamed into place;
// the store then removes what it wrote.
class CancellableWriter : public FileWriter {
public:
    CancellableWriter(FileWriter& inner, const std::atomic<bool>* cancel) : inner_(inner), cancel_(cancel) {}
    bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& problem) override {
        if (!inner_.WriteNewFile(path, bytes, problem)) return false;
        if (!Cancelled(cancel_)) return true;
        problem = kDeckCancelled;
        return false;
    }

private:
    FileWriter& inner_;
    const std::atomic<bool>* cancel_;
};

}  // namespace

std::atomic<bool> gRefuseThreadsForTests{false};

DeckReport CancelledDeck() {
    DeckReport report;
    report.problem = kDeckCancelled;
    return report;
}

void LargestPhoto(int& width, int& height) {
    const PhotoWindow w = PhotoWindowAt(4);
    width = w.w;
    height = w.h;
}

PreparedPicture PreparePicture(const Picture& upright) {
    PreparedPicture out;
    out.label = upright.label;
    if (upright.Empty()) return out;
    // The largest level from the picture; the smaller ones from that, which
    // costs a fraction and looks the same.
    const PhotoWindow top = PhotoWindowAt(4);
    // A picture handed over whole (as the browser's may be) is first shrunk
    // by a whole factor, cheaply, as long as its crop stays at least twice
    // the largest photo; the fine filter does the rest.
    const int factor = ReductionFor(upright.width, upright.height, top.w, top.h, 2 * top.w, 2 * top.h);
    const Picture cropped = CropToAspect(factor > 1 ? Reduce(upright, factor) : upright, top.w, top.h);
    Picture largest = Scale(cropped, top.w, top.h);
    for (int i = 0; i < 3; ++i) {
        const PhotoWindow w = PhotoWindowAt(kLevels[i]);
        out.faces[i] = FramePhoto(i == 2 ? largest : Scale(CropToAspect(largest, w.w, w.h), w.w, w.h), kLevels[i]);
    }
    out.hash = PixelHash(out.faces[2]);
    out.photo = std::move(largest);
    return out;
}

bool PictureChoice::Full() const { return static_cast<int>(kept.size()) >= kFaceCount; }

void PictureChoice::Add(PreparedPicture picture) {
    picture.photo = Picture{};  // only a deck of pairs keeps it
    if (Full()) {
        ++leftOut_;
        return;
    }
    for (const PreparedPicture& k : kept)
        if (k.hash == picture.hash && SamePixels(k.faces[2], picture.faces[2])) {
            notes.push_back(QuotedName(picture.label) + " is the same picture as " + QuotedName(k.label) +
                            ", so it is used once.");
            return;
        }
    kept.push_back(std::move(picture));
}

void PictureChoice::AddPair(PreparedPicture a, PreparedPicture b, int line) {
    pairs = true;
    if (Full()) {
        ++leftOut_;
        return;
    }
    auto same = [](const PreparedPicture& x, const PreparedPicture& y) {
        return x.hash == y.hash && SamePixels(x.faces[2], y.faces[2]);
    };
    for (std::size_t k = 0; k < kept.size(); ++k)
        for (const PreparedPicture* face : {&a, &b})
            if (same(*face, kept[k]) || same(*face, keptB[k])) {
                notes.push_back("Line " + std::to_string(line) + " shows " + QuotedName(face->label) +
                                ", as line " + std::to_string(lines[k]) +
                                " does, so it is left out: each card needs one twin.");
                return;
            }
    kept.push_back(std::move(a));
    keptB.push_back(std::move(b));
    lines.push_back(line);
}

void PictureChoice::Skip(const std::string& label, const std::string& problem) {
    notes.push_back(QuotedName(label) + " is " + problem + ".");
}

std::string NameTakenNote(const std::string& wanted, const std::string& given) {
    return "A deck named \"" + wanted + "\" exists already, so this one is \"" + given + "\".";
}

std::string DeckReport::Summary() const {
    std::string text = "New deck \"" + name + "\" with " + std::to_string(pictures) +
                       (faces == 2 ? (pictures == 1 ? " pair" : " pairs") : " of your pictures") + ".";
    const int others = kFaceCount - pictures;
    if (others == 1) text += " The other card shows a built-in picture.";
    if (others > 1) text += " The other " + std::to_string(others) + " cards show built-in pictures.";
    return text;
}


// The files in the order they are made: the three thumbnails, then the
// sheets, then the faces B' sheets of a deck of pairs (a second thread takes
// the largest sheet from the start).
namespace {

constexpr int kLargestSheet = 5;
// Rows filtered a step when the PNGs are deflated elsewhere.
constexpr int kFilterBytesPerStep = 1 << 20;

bool KeepsPhoto(const PreparedPicture& p) { return !p.words && !p.photo.Empty(); }

// One pair a line, so a person can read the file too; each pair is written
// by the JSON library, keys in the order given and UTF-8 kept as it is.
std::string PairsList(const std::vector<PreparedPicture>& a, const std::vector<PreparedPicture>& b) {
    using Json = nlohmann::ordered_json;
    auto side = [](const PreparedPicture& p, int value, bool sideB) {
        Json face;
        face[p.words ? "words" : "picture"] = CleanName(p.label, 1024);
        if (KeepsPhoto(p)) face["photo"] = PhotoFileName(value, sideB);
        return face;
    };
    std::string out = "{\"pairs\":[";
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int v = static_cast<int>(i);
        Json pair;
        pair["a"] = side(a[i], v, false);
        pair["b"] = side(b[i], v, true);
        out += i ? ",\n" : "\n";
        // Labels are valid UTF-8 once cleaned; were one not, it would be
        // mended rather than stop the deck.
        out += pair.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return out + "\n]}\n";
}

}  // namespace

struct DeckWriting::Helper {
    std::thread thread;
    ~Helper() {
        if (thread.joinable()) thread.join();
    }
};

DeckWriting::DeckWriting(PictureChoice choice, DeckRequest request)
    : choice_(std::move(choice)), request_(std::move(request)) {
    if (choice_.Pairs())
        for (std::size_t v = 0; v < choice_.kept.size(); ++v)
            for (const bool sideB : {false, true}) {
                const PreparedPicture& p = sideB ? choice_.keptB[v] : choice_.kept[v];
                if (KeepsPhoto(p)) photos_.emplace_back(PhotoFileName(static_cast<int>(v), sideB), &p.photo);
            }
    files_.resize(static_cast<std::size_t>(Files()));
    drawn_.resize(static_cast<std::size_t>(Files()));
    deflated_.resize(static_cast<std::size_t>(Files()));
    fillDeck_ = request_.fillDeck;
}

std::string DeckWriting::FileName(int file) const {
    if (file >= 9) return photos_[static_cast<std::size_t>(file - 9)].first;
    const int level = kLevels[file % 3];
    return std::string(file < 3 ? kThumbnailName : file < 6 ? kSheetName : kFacesBName) + LevelSuffix(level) + ".png";
}

DeckWriting::~DeckWriting() = default;

DeckReport DeckWriting::Take() {
    if (helper_ && helper_->thread.joinable()) helper_->thread.join();
    return std::move(report_);
}

bool DeckWriting::Give(std::string problem) {
    report_.problem = std::move(problem);
    stage_ = Stage::Done;
    return false;
}

bool DeckWriting::Step() {
    if (stage_ == Stage::Done) return false;
    if (Cancelled(request_.cancel)) {
        report_ = CancelledDeck();
        stage_ = Stage::Done;
        return false;
    }
    bool more = true;
    if (!UnlessOutOfMemory([&] { more = Next(); })) return Give("No deck was made: there is not enough memory to make it.");
    return more;
}

Picture DeckWriting::Draw(int file) const {
    if (file >= 9) return *photos_[static_cast<std::size_t>(file - 9)].second;
    const int i = file % 3, level = kLevels[i];
    const std::vector<PreparedPicture>& kept = file < 6 ? choice_.kept : choice_.keptB;
    // A deck of pairs shows its first pair in the box: face B behind face A.
    if (file < 3)
        return Thumbnail(choice_.Pairs() ? choice_.keptB[0].faces[i] : UserBack(level), kept[0].faces[i], level);
    const int count = static_cast<int>(kept.size());
    Picture out = BlankSheet(level);
    for (int v = 0; v < kFaceCount; ++v) PutFrame(out, v, v < count ? kept[v].faces[i] : fill_[i][v - count]);
    PutFrame(out, kBackFrame, UserBack(level));
    return out;
}

bool DeckWriting::Next() {
    const int count = static_cast<int>(choice_.kept.size());
    switch (stage_) {
    case Stage::Check:
        report_.notes = std::move(choice_.notes);
        if (const int leftOut = choice_.LeftOut(); leftOut > 0)
            report_.notes.push_back(std::to_string(leftOut) + (leftOut == 1 ? " more file was" : " more files were") +
                                    " left out: a deck holds " + std::to_string(kFaceCount) + " pictures.");
        if (count < kMinPictures && !choice_.Pairs())
            return Give(count == 0 ? "No deck was made: none of the files is a picture that can be used."
                                   : "No deck was made: only 1 of the files is a picture that can be used, and a "
                                     "deck needs at least " + std::to_string(kMinPictures) + ".");
        if (count < kMinPictures)
            return Give(count == 0 ? "No deck was made: no pair can be used."
                                   : "No deck was made: only 1 pair can be used, and a deck needs at least " +
                                         std::to_string(kMinPictures) + ".");
        stage_ = count < kFaceCount ? Stage::Fill : Stage::Encode;
        return true;

    case Stage::Fill: {
        // The faces of the values past the player's pictures, from a
        // built-in deck, a level a step. A deck none of whose levels is here
        // (the browser may never have fetched its pack) gives way to deck 1,
        // which every pack holds.
        std::string ignored;  // it names the game's files: not for the player
        if (!LoadBuiltinFaces(request_.dataRoot, fillDeck_, kLevels[item_], count + 1, fill_[item_], ignored))
            fill_[item_].clear();
        if (++item_ < 3) return true;
        item_ = 0;
        if (fill_[0].empty() && fill_[1].empty() && fill_[2].empty()) {
            if (fillDeck_ == 1) return Give("No deck was made: the game's own card pictures cannot be read.");
            fillDeck_ = 1;
            return true;
        }
        // A level whose sheet is not here (the browser fetches levels as it
        // needs them) is scaled from the nearest one that is, larger first.
        for (int i = 0; i < 3; ++i) {
            if (!fill_[i].empty()) continue;
            int from = -1;
            for (int d = 1; d < 3 && from < 0; ++d) {
                if (i + d < 3 && !fill_[i + d].empty())
                    from = i + d;
                else if (i - d >= 0 && !fill_[i - d].empty())
                    from = i - d;
            }
            for (const Picture& face : fill_[from])
                fill_[i].push_back(Scale(face, face.width * kLevels[i] / kLevels[from], face.height * kLevels[i] / kLevels[from]));
        }
        stage_ = Stage::Encode;
        return true;
    }

    case Stage::Encode:
        if (request_.deflate) return EncodeElsewhere();
        if (item_ == 0 && request_.threads > 1) {
            helper_ = std::make_unique<Helper>();
            // Left empty when memory runs out: the deck is then refused.
            if (!StartThread(helper_->thread, [this, largest = Draw(kLargestSheet)] {
                    UnlessOutOfMemory([&] { files_[kLargestSheet].bytes = EncodePng(largest); });
                }))
                helper_.reset();
        }
        files_[item_].name = FileName(item_);
        if (item_ != kLargestSheet || !helper_) files_[item_].bytes = EncodePng(Draw(item_));
        if (++item_ < Files()) return true;
        if (helper_ && helper_->thread.joinable()) helper_->thread.join();
        stage_ = Stage::Store;
        return true;

    case Stage::Await:
        return Collect();

    case Stage::Store:
        stage_ = Stage::Done;
        Store();
        return false;

    case Stage::Done:
        break;
    }
    return false;
}

// A file's picture drawn, then its rows filtered a piece a step, then
// handed to the compressor elsewhere.
bool DeckWriting::EncodeElsewhere() {
    if (row_ == 0 && rows_.empty()) {
        drawn_[item_] = Draw(item_);
        rows_.resize(PngRowsSize(drawn_[item_]));
        return true;
    }
    const Picture& picture = drawn_[item_];
    const int count = std::max(1, kFilterBytesPerStep / std::max(1, picture.width * 4));
    FilterPngRows(picture, row_, count, rows_.data());
    row_ += count;
    if (row_ < picture.height) return true;
    row_ = 0;
    deflated_[item_] = std::make_shared<Deflation>();
    request_.deflate(std::exchange(rows_, {}), deflated_[item_]);
    if (++item_ < Files()) return true;
    item_ = 0;
    stage_ = Stage::Await;
    return true;
}

bool DeckWriting::Waiting() const {
    return stage_ == Stage::Await && item_ < Files() && !deflated_[item_]->done;
}

// Each file as its stream comes back; one the compressor failed on is
// encoded here, a step of its own.
bool DeckWriting::Collect() {
    while (item_ < Files() && deflated_[item_]->done) {
        const Picture& picture = drawn_[item_];
        const std::vector<std::uint8_t>& zlib = deflated_[item_]->zlib;
        files_[item_].name = FileName(item_);
        const bool failed = zlib.empty();
        files_[item_].bytes = failed ? EncodePng(picture) : PngAround(picture.width, picture.height, zlib.data(), zlib.size());
        drawn_[item_] = Picture{};
        deflated_[item_].reset();
        ++item_;
        if (failed) return true;
    }
    if (item_ < Files()) return true;  // still coming
    stage_ = Stage::Store;
    return true;
}

void DeckWriting::Store() {
    for (const DeckFile& f : files_)
        if (f.bytes.empty()) {
            Give("No deck was made: there is not enough memory to make it.");
            return;
        }
    const std::vector<DeckInfo> decks = ListDecks(request_.decksFolder);
    const std::string wanted = request_.name.empty() ? NextLooseName(decks) : CleanName(request_.name);
    DeckInfo info;
    info.name = UniqueDeckName(wanted.empty() ? NextLooseName(decks) : wanted, decks);
    info.pictures = static_cast<int>(choice_.kept.size());
    info.faces = choice_.Pairs() ? 2 : 1;
    const std::string manifest = ManifestText(info);
    files_.push_back({kManifestName, std::vector<std::uint8_t>(manifest.begin(), manifest.end())});
    if (choice_.Pairs()) {
        const std::string list = PairsList(choice_.kept, choice_.keptB);
        files_.push_back({kPairsListName, std::vector<std::uint8_t>(list.begin(), list.end())});
    }
    for (DeckFile& file : request_.keep) files_.push_back(std::move(file));

    FileWriter realFiles;
    CancellableWriter writer(request_.writer ? *request_.writer : realFiles, request_.cancel);
    const std::string folderName = SafeFolderName(info.name);
    const DeckReplacement& replaces = request_.replaces;
    const bool replacing = !replaces.folder.empty() &&
                           std::any_of(decks.begin(), decks.end(),
                                       [&](const DeckInfo& d) { return d.folderName == replaces.folder; });
    // Its identity: the deck file's, unless a deck here has that one (both
    // are kept, and the copy is a deck of its own), else its own.
    auto file = [this](const std::string& name) {
        return std::find_if(files_.begin(), files_.end(), [&](const DeckFile& f) { return f.name == name; });
    };
    auto idFile = file(kDeckIdName);
    std::string id = idFile == files_.end() ? std::string() : std::string(idFile->bytes.begin(), idFile->bytes.end());
    while (!id.empty() && id.back() == '\n') id.pop_back();
    const bool taken = std::any_of(decks.begin(), decks.end(), [&](const DeckInfo& d) { return d.id == id; });
    if (!IsDeckId(id) || (taken && !replacing)) {
        const auto sheet = file(LargestName(kSheetName));
        id = MadeHereId(folderName, sheet == files_.end() ? std::vector<std::uint8_t>() : sheet->bytes);
        if (idFile == files_.end()) {
            files_.push_back({kDeckIdName, {}});
            idFile = std::prev(files_.end());
        }
        idFile->bytes.assign(id.begin(), id.end());
        idFile->bytes.push_back('\n');
    }
    std::string why;
    if (!WriteDeckFolder(request_.decksFolder, folderName, files_, writer, why, replacing ? &replaces : nullptr)) {
        if (Cancelled(request_.cancel))
            report_ = CancelledDeck();
        else
            report_.problem = "No deck was made: " + why + ".";
        return;
    }
    // Said only of a deck that is there: a deck that failed is no "this one",
    // and one that took another's place has that one's name.
    if (!wanted.empty() && info.name != wanted && !replacing) {
        report_.notes.push_back(NameTakenNote(wanted, info.name));
        report_.wanted = wanted;
    }
    report_.ok = true;
    report_.replaced = replacing;
    report_.firstName = info.name;
    if (replacing) info.name = LoadDeckInfo(request_.decksFolder + "/" + folderName).name;
    report_.name = info.name;
    report_.folder = request_.decksFolder + "/" + folderName;
    report_.id = replacing ? DeckIdentity(report_.folder) : id;
    report_.pictures = info.pictures;
    report_.faces = info.faces;
}

DeckReport MakeDeck(const std::vector<Picture>& upright, const DeckRequest& request) {
    PictureChoice choice;
    for (const Picture& p : upright) {
        if (choice.Full()) {
            choice.LeaveOut(1);
        } else if (p.Empty() || p.rgba.size() != static_cast<std::size_t>(p.width) * p.height * 4) {
            choice.Skip(p.label, "not a picture");
        } else {
            choice.Add(PreparePicture(p));
        }
    }
    return WriteDeck(std::move(choice), request);
}

DeckReport WriteDeck(PictureChoice choice, const DeckRequest& request) {
    DeckWriting writing(std::move(choice), request);
    while (writing.Step()) {
    }
    return writing.Take();
}
