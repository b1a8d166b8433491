// Making a deck of your own from pictures: every step after decoding.
// Each upright picture is cropped about its centre to the photo window's
// 3:4 shape, scaled to the three resolution levels and set in a card face
// (PreparePicture); the same picture twice is kept once; at most 20 are
// used, and when there are fewer the other values take a built-in deck's
// faces; then the sheets, thumbnails and manifest are written whole, or
// nothing is. Platform-neutral: the desktop's file importer and the browser
// (which decodes by itself) both end here.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deck_store.h"
#include "../framework/pictures/picture.h"
#include "sheets.h"

// A decoder may shrink a picture on the way in as long as the centred 3:4
// crop of the upright picture stays at least this big: the photo window of
// the largest level.
void LargestPhoto(int& width, int& height);

struct PreparedPicture {
    std::string label;  // the picture's file name, or the words
    Picture faces[3];   // card frames at levels 1, 2, 4
    Picture photo;      // a picture's crop at the largest level, before its frame
    std::uint64_t hash = 0;
    bool words = false;  // words set on the card, not a picture
};
PreparedPicture PreparePicture(const Picture& upright);

// Pictures taken in order: the same picture twice is kept once, with a
// note; past kFaceCount the rest are only counted. Labels in notes are
// cleaned (CleanName), so a file's name cannot smuggle control characters
// into a terminal. Notes are whole sentences, for a player to read.
class PictureChoice {
public:
    bool Full() const;
    void Add(PreparedPicture picture);
    // `problem` completes "<label> is ...": "damaged or cut short".
    void Skip(const std::string& label, const std::string& problem);
    void LeaveOut(int count) { leftOut_ += count; }
    int LeftOut() const { return leftOut_; }
    // A pair of different faces, from line `line` of a pairs file: a deck
    // of two faces a pair (a choice holds pairs or single pictures, never
    // both). A pair showing a face that a kept pair shows already is left
    // out, with a note: the player could not tell which card is its twin.
    void AddPair(PreparedPicture a, PreparedPicture b, int line);
    bool Pairs() const { return pairs; }

    bool pairs = false;                  // a deck of pairs: set by AddPair, or before any

    std::vector<PreparedPicture> kept;   // faces A
    std::vector<PreparedPicture> keptB;  // with pairs, each kept value's face B
    std::vector<int> lines;              // with pairs, each one's line
    std::vector<std::string> notes;

private:
    int leftOut_ = 0;
};

// Bytes deflated elsewhere, later: the zlib stream once done, or done with
// nothing when the compressor failed (the deck maker then encodes itself).
struct Deflation {
    std::vector<std::uint8_t> zlib;
    bool done = false;
};
// Starts deflating `bytes` into `into`, off the calling thread (the
// browser's own compressor); `into` is filled on the calling thread.
using DeflateElsewhere = std::function<void(std::vector<std::uint8_t> bytes, std::shared_ptr<Deflation> into)>;

struct DeckRequest {
    std::string name;         // "" gives "My pictures N"
    std::string decksFolder;  // where decks of your own live
    std::string dataRoot;     // the game's data folder, with its trailing '/'
    int fillDeck = 1;         // the built-in deck whose faces fill a short deck
    int threads = 1;          // for encoding the sheets; 1 where there are none
    FileWriter* writer = nullptr;  // null: the real files
    const std::atomic<bool>* cancel = nullptr;  // set: stop, and leave nothing
    // Set: DeckWriting's PNGs are deflated there while its steps wait.
    DeflateElsewhere deflate;
    // Files the new deck's folder keeps beside its own, as they are.
    std::vector<DeckFile> keep;
    // A deck the new one takes the place of as it is written (its name,
    // identity and place in play); none when its folder is "".
    DeckReplacement replaces;
};

// DeckReport::problem of a deck given up by DeckRequest::cancel, which is
// looked at as soon as the work in hand allows: between pictures, within a
// long decode, before the deck's folder appears.
inline constexpr const char* kDeckCancelled = "No deck was made: it was cancelled.";

struct DeckReport {
    bool ok = false;
    std::string name;                // the deck made
    std::string folder;              // its folder
    std::string id;                  // its identity in the library (DeckIdentity)
    int pictures = 0;                // the player's pictures (or pairs) in it
    int faces = 1;                   // 2: a deck of pairs of different faces
    std::vector<std::string> notes;  // skipped files, duplicates, pictures left out: sentences
    std::string problem;             // "No deck was made: ..."
    std::string wanted;              // the name asked for, where another deck had it
    // It took the place of request.replaces, whose name it has now; it was
    // made under firstName.
    bool replaced = false;
    std::string firstName;

    // "New deck "Été 2024" with 14 of your pictures. The other 6 cards show
    // built-in pictures."
    std::string Summary() const;
};

// The note of a deck named `given` because another had the name `wanted`.
std::string NameTakenNote(const std::string& wanted, const std::string& given);

// From decoded, upright pictures (the browser's way in).
DeckReport MakeDeck(const std::vector<Picture>& upright, const DeckRequest& request);
// From pictures already chosen (the file importer's way in).
DeckReport WriteDeck(PictureChoice choice, const DeckRequest& request);

// WriteDeck a piece at a time, for a thread that must keep drawing frames
// (the browser's): a built-in sheet read, or one of the six pictures (nine
// with faces B) drawn and encoded, a step. With request.threads > 1 the largest sheet is made on
// a second thread meanwhile.
class DeckWriting {
public:
    DeckWriting(PictureChoice choice, DeckRequest request);
    ~DeckWriting();
    DeckWriting(const DeckWriting&) = delete;
    DeckWriting& operator=(const DeckWriting&) = delete;

    // Does the next piece; false once the deck is written or given up.
    bool Step();
    // Only waiting for streams deflated elsewhere: a Step now does nothing.
    bool Waiting() const;
    // The outcome, once Step is false.
    DeckReport Take();

private:
    enum class Stage { Check, Fill, Encode, Await, Store, Done };
    int Files() const { return (choice_.Pairs() ? 9 : 6) + static_cast<int>(photos_.size()); }
    std::string FileName(int file) const;
    struct Helper;
    bool Next();
    bool EncodeElsewhere();
    bool Collect();
    bool Give(std::string problem);
    Picture Draw(int file) const;
    void Store();

    PictureChoice choice_;
    // A deck of pairs keeps each picture's crop as it was given, for an
    // editor to open it again: its file's name and the picture.
    std::vector<std::pair<std::string, const Picture*>> photos_;
    DeckRequest request_;
    Stage stage_ = Stage::Check;
    int item_ = 0;       // the level being filled, or the file being made
    int fillDeck_ = 1;
    std::vector<Picture> fill_[3];
    std::vector<DeckFile> files_;
    // Where the PNGs are deflated elsewhere: each file's picture, its rows
    // filtered so far, and its stream to come.
    int row_ = 0;
    std::vector<Picture> drawn_;
    std::vector<std::uint8_t> rows_;
    std::vector<std::shared_ptr<Deflation>> deflated_;
    std::unique_ptr<Helper> helper_;
    DeckReport report_;
};
// What a cancelled deck reports.
DeckReport CancelledDeck();
