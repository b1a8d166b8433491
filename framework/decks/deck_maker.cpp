// The deck maker's steps after decoding (see deck_maker.h).
#include "deck_maker.h"

#include <new>
#include <thread>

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
    const Picture largest = Scale(cropped, top.w, top.h);
    for (int i = 0; i < 3; ++i) {
        const PhotoWindow w = PhotoWindowAt(kLevels[i]);
        out.faces[i] = FramePhoto(i == 2 ? largest : Scale(CropToAspect(largest, w.w, w.h), w.w, w.h), kLevels[i]);
    }
    out.hash = PixelHash(out.faces[2]);
    return out;
}

bool PictureChoice::Full() const { return static_cast<int>(kept.size()) >= kFaceCount; }

void PictureChoice::Add(PreparedPicture picture) {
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

void PictureChoice::Skip(const std::string& label, const std::string& problem) {
    notes.push_back(QuotedName(label) + " is " + problem + ".");
}

std::string DeckReport::Summary() const {
    std::string text = "New deck \"" + name + "\" with " + std::to_string(pictures) + " of your pictures.";
    const int others = kFaceCount - pictures;
    if (others == 1) text += " The other card shows a built-in picture.";
    if (others > 1) text += " The other " + std::to_string(others) + " cards show built-in pictures.";
    return text;
}


namespace {

// The six pictures of a deck, drawn and encoded. With a second thread the
// largest sheet is drawn first and encoded there while the rest are made
// here. A picture that could not be encoded comes back empty.
std::vector<DeckFile> DrawAndEncode(const std::vector<PreparedPicture>& kept, const std::vector<Picture> (&fill)[3],
                                    int threads, const std::atomic<bool>* cancel) {
    const int count = static_cast<int>(kept.size());
    std::vector<DeckFile> files(6);
    auto sheet = [&](int i) {
        const int level = kLevels[i];
        Picture out = BlankSheet(level);
        for (int v = 0; v < kFaceCount; ++v) PutFrame(out, v, v < count ? kept[v].faces[i] : fill[i][v - count]);
        PutFrame(out, kBackFrame, UserBack(level));
        return out;
    };
    auto name = [](const char* base, int i) { return std::string(base) + LevelSuffix(kLevels[i]) + ".png"; };
    files[5].name = name(kSheetName, 2);
    // Joined however this function is left (std::jthread is not in every
    // standard library the game is built with).
    struct Joined {
        std::thread thread;
        ~Joined() {
            if (thread.joinable()) thread.join();
        }
    } helper;
    const bool helped = threads > 1 && StartThread(helper.thread, [&files, largest = sheet(2)] {
        // Left empty when memory runs out: the caller refuses the deck.
        UnlessOutOfMemory([&] { files[5].bytes = EncodePng(largest); });
    });
    if (!helped) files[5].bytes = EncodePng(sheet(2));
    // Given up: the files stay empty, and the caller looks at the flag.
    for (int i = 0; i < 3 && !Cancelled(cancel); ++i)
        files[i] = {name(kThumbnailName, i), EncodePng(Thumbnail(UserBack(kLevels[i]), kept[0].faces[i], kLevels[i]))};
    for (int i = 0; i < 2 && !Cancelled(cancel); ++i) files[3 + i] = {name(kSheetName, i), EncodePng(sheet(i))};
    if (helper.thread.joinable()) helper.thread.join();  // before files is moved out
    return files;
}

}  // namespace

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
    if (Cancelled(request.cancel)) return CancelledDeck();
    DeckReport report;
    report.notes = std::move(choice.notes);
    const int count = static_cast<int>(choice.kept.size());
    if (const int leftOut = choice.LeftOut(); leftOut > 0)
        report.notes.push_back(std::to_string(leftOut) + (leftOut == 1 ? " more file was" : " more files were") +
                               " left out: a deck holds " + std::to_string(kFaceCount) + " pictures.");
    if (count < kMinPictures) {
        report.problem = count == 0 ? "No deck was made: none of the files is a picture that can be used."
                                    : "No deck was made: only 1 of the files is a picture that can be used, and a "
                                      "deck needs at least " + std::to_string(kMinPictures) + ".";
        return report;
    }

    // The faces of the values past the player's pictures, from a built-in deck.
    std::vector<Picture> fill[3];
    if (count < kFaceCount) {
        // A level whose sheet is not here (the browser fetches levels as it
        // needs them) is scaled from the nearest one that is, larger first.
        // A deck none of whose levels is here (the browser may never have
        // fetched its pack) gives way to deck 1, which every pack holds.
        auto load = [&](int deck) {
            bool any = false;
            for (int i = 0; i < 3; ++i) {
                std::string ignored;  // it names the game's files: not for the player
                if (LoadBuiltinFaces(request.dataRoot, deck, kLevels[i], count + 1, fill[i], ignored))
                    any = true;
                else
                    fill[i].clear();
            }
            return any;
        };
        if (!load(request.fillDeck) && (request.fillDeck == 1 || !load(1))) {
            report.problem = "No deck was made: the game's own card pictures cannot be read.";
            return report;
        }
        for (int i = 0; i < 3; ++i) {
            if (!fill[i].empty()) continue;
            int from = -1;
            for (int d = 1; d < 3 && from < 0; ++d) {
                if (i + d < 3 && !fill[i + d].empty())
                    from = i + d;
                else if (i - d >= 0 && !fill[i - d].empty())
                    from = i - d;
            }
            for (const Picture& face : fill[from])
                fill[i].push_back(Scale(face, face.width * kLevels[i] / kLevels[from], face.height * kLevels[i] / kLevels[from]));
        }
    }

    std::vector<DeckFile> files;
    if (!UnlessOutOfMemory([&] { files = DrawAndEncode(choice.kept, fill, request.threads, request.cancel); }))
        files.clear();
    if (Cancelled(request.cancel)) return CancelledDeck();
    for (const DeckFile& f : files)
        if (f.bytes.empty()) files.clear();
    if (files.empty()) {
        report.problem = "No deck was made: there is not enough memory to make it.";
        return report;
    }

    const std::vector<DeckInfo> decks = ListDecks(request.decksFolder);
    const std::string wanted = request.name.empty() ? NextLooseName(decks) : CleanName(request.name);
    DeckInfo info;
    info.name = UniqueDeckName(wanted.empty() ? NextLooseName(decks) : wanted, decks);
    info.pictures = count;
    if (!wanted.empty() && info.name != wanted)
        report.notes.push_back("A deck named \"" + wanted + "\" exists already, so this one is \"" + info.name + "\".");
    const std::string manifest = ManifestText(info);
    files.push_back({kManifestName, std::vector<std::uint8_t>(manifest.begin(), manifest.end())});

    FileWriter realFiles;
    CancellableWriter writer(request.writer ? *request.writer : realFiles, request.cancel);
    const std::string folderName = SafeFolderName(info.name);
    std::string why;
    if (!WriteDeckFolder(request.decksFolder, folderName, files, writer, why)) {
        if (Cancelled(request.cancel)) return CancelledDeck();
        report.problem = "No deck was made: " + why + ".";
        return report;
    }
    report.ok = true;
    report.name = info.name;
    report.folder = request.decksFolder + "/" + folderName;
    report.pictures = count;
    return report;
}
