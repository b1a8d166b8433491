// The deck commands of the terminal (see deck_commands.h).
#include "deck_commands.h"

#include "../decklib/deck_library.h"
#include "../decklib/deck_store.h"
#include "../decklib/deck_travel.h"
#include "../decklib/deck_zip.h"
#include "../decklib/import.h"
#include "../framework/files/paths.h"

namespace {

// A thousand files can give a thousand notes: the terminal shows the first.
constexpr std::size_t kNotesShown = 20;

// With 25 notes this writes 20 lines and then "... and 5 more"; with exactly 20 there is no
// closing line. The size test also keeps the unsigned subtraction from wrapping.
void Notes(const std::vector<std::string>& notes, std::string& err) {
    for (std::size_t i = 0; i < notes.size() && i < kNotesShown; ++i) err += "velkin: " + notes[i] + "\n";
    if (notes.size() > kNotesShown)
        err += "velkin: ... and " + std::to_string(notes.size() - kNotesShown) + " more like these.\n";
}

// The library as the terminal uses it: the decks as they are on disk, its
// jobs run here and now. The remembered choice is the game's to read: the
// terminal leaves it, and a removed deck it named is said gone at the next
// start.
DeckLibrary Library(const DeckPlaces& places) { return DeckLibrary(places.decksFolder, ImportDeck, InlineRunner()); }

// A single deck file and a set of pictures start different jobs but share the reporting below. The
// library's inline runner does the work during the start call, which is why the outcome can be
// taken straight afterwards.
int AddCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err) {
    DeckLibrary library = Library(places);
    library.Refresh();
    DeckRequest request;
    request.dataRoot = places.dataRoot;
    std::string problem;
    // A deck file is read once: asked whether its deck is here, then made.
    std::string same;
    bool started = false;
    // Only a lone deck file takes this path; two of them, or one among pictures, go to StartImport
    // like any other paths.
    if (line.deckPaths.size() == 1 && IsDeckFileName(line.deckPaths[0])) {
        // Shared ownership lets the job's lambda hold what was read without copying the contents
        // or depending on this block's scope.
        auto read = std::make_shared<const DeckFileRead>(PeekDeckFile(line.deckPaths[0]));
        if (!read->problem.empty()) {
            err += "velkin: The deck file cannot be opened: " + read->problem + ".\n";
            return 1;
        }
        // Asked before the job makes the new deck, so a match can only be one that was here
        // already.
        same = library.SameDeck(read->manifest.id);
        started = library.StartJob([read](const DeckRequest& r) { return MakeDeckFromFile(*read, r); },
                                   std::move(request), problem);
    } else {
        started = library.StartImport(line.deckPaths, std::move(request), problem);
    }
    // A refused start leaves its reason in problem, and there is no job whose outcome could be
    // taken.
    if (!started) {
        err += "velkin: " + problem + "\n";
        return 1;
    }
    // If there is no outcome, a default DeckReport stands in, so the code below can read the
    // report without a further test.
    const DeckReport report = library.TakeOutcome().value_or(DeckReport{});
    // Written before the result is tested, so the notes of a failed job are shown too.
    Notes(report.notes, err);
    if (!report.ok) {
        err += "velkin: " + report.problem + "\n";
        return 1;
    }
    // A deck file of a deck that is here: both are kept, and the player told.
    if (const int at = library.Find(same); at >= 0)
        err += "velkin: you had this deck already, as \"" + library.Decks()[static_cast<std::size_t>(at)].name +
               "\"; both are kept (velkin --remove-deck removes one)\n";
    // Already having the deck is only a remark on err: the summary still follows and the status is
    // 0.
    out += report.Summary() + "\n";
    out += "It is in " + report.folder + "\n";
    return 0;
}

int ListCommand(const DeckPlaces& places, std::string& out) {
    // The list is kept in a vector of its own, as the temporary library is gone at the end of this
    // statement.
    const std::vector<DeckInfo> decks = Library(places).ListAll();  // the unplayable too
    if (decks.empty()) {
        out += "No decks of your own yet (they go in " + places.decksFolder +
               "). Make one with: velkin --add-deck FOLDER\n";
        return 0;
    }
    out += "Your decks, in " + places.decksFolder + ":\n";
    for (const DeckInfo& d : decks) {
        // The count is worded by faces and number: faces 2 with pictures 1 gives "1 pair", while
        // another face count with 12 gives "12 pictures". An unplayable deck shows its problem
        // instead and does not change the status.
        if (d.ok)  // a deck of two faces a pair counts its pairs, as its making said
            out += "  " + d.name + ": " + std::to_string(d.pictures) +
                   (d.faces == 2 ? (d.pictures == 1 ? " pair\n" : " pairs\n")
                                 : (d.pictures == 1 ? " picture\n" : " pictures\n"));
        else
            out += "  " + d.name + ": cannot be played (" + d.problem + ")\n";
    }
    return 0;
}

int RemoveCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err) {
    DeckLibrary library = Library(places);
    library.Refresh();
    const std::string id = library.Named(line.deckName);
    RemoveResult result;
    // An unknown name fills only the problem and shares the error path of a failed removal, so
    // this relies on a new RemoveResult having ok false.
    if (id.empty()) result.problem = NoDeckNamed(line.deckName);
    else result = library.Remove(id);
    if (!result.ok) {
        err += "velkin: " + result.problem + " (velkin --list-decks shows your decks)\n";
        return 1;
    }
    out += "Removed the deck \"" + result.name + "\"\n";
    return 0;
}

int RenameCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err) {
    DeckLibrary library = Library(places);
    library.Refresh();
    const std::string id = library.Named(line.deckName);
    RenameResult result;
    if (id.empty()) result.problem = NoDeckNamed(line.deckName);
    else result = library.Rename(id, line.newName);
    // Covers both an unknown old name and a new name that Rename turned down.
    if (!result.ok) {
        err += "velkin: " + result.problem + " (velkin --list-decks shows your decks)\n";
        return 1;
    }
    // The new name comes from the result rather than the command line, so the message shows the
    // name Rename reports.
    out += "The deck \"" + CleanName(line.deckName) + "\" is named \"" + result.name + "\" now\n";
    return 0;
}

int ExportCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err) {
    DeckLibrary library = Library(places);
    library.Refresh();
    // The typed name becomes an id and the id an index, so one test for a negative index stands
    // for a missing deck.
    const int at = library.Find(library.Named(line.deckName));
    if (at < 0) {
        err += "velkin: " + NoDeckNamed(line.deckName) + " (velkin --list-decks shows your decks)\n";
        return 1;
    }
    // This is a reference into the library's list and is used until the last message, so nothing
    // in between may refresh or change the library.
    const DeckInfo& deck = library.Decks()[static_cast<std::size_t>(at)];
    ExportResult result;
    if (!line.exportPath.empty()) {
        std::string path = line.exportPath;
        // The ending is added, not swapped: a path that lacks it keeps its whole name and gets the
        // extension after it.
        if (!IsDeckFileName(path)) path += kDeckFileExtension;
        result = ExportDeckFile(deck.folder, path);
    } else {
        const std::string documents = DocumentsFolder();
        // Without this stop, the empty folder would turn the target below into "/" plus the share
        // folder, at the root of the file system.
        if (documents.empty()) {
            err += "velkin: there is no documents folder: give the file to write, velkin --export-deck NAME FILE\n";
            return 1;
        }
        result = ExportDeckInto(deck.folder, documents + "/" + kShareFolder);
    }
    if (!result.ok) {
        err += "velkin: " + result.problem + "\n";
        return 1;
    }
    // Adding 1023 rounds the size up to whole kB: 1 byte and 1024 bytes both show 1, and 1025
    // shows 2.
    out += "The deck \"" + deck.name + "\" is in " + result.path + " (" + std::to_string((result.bytes + 1023) / 1024) +
           " kB): give this file to anyone who plays Velkin Game\n";
    return 0;
}

}  // namespace

// Runs the one command the parser chose and returns main's exit status: 0 when done, 1 when it
// failed. Messages are only appended to out and err, which main prints afterwards.
int RunDeckCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err) {
    // Tested once for all the commands, since each builds its library on this folder.
    if (places.decksFolder.empty()) {
        err += "velkin: no place for decks of your own: neither XDG_DATA_HOME nor a home folder is known\n";
        return 1;
    }
    switch (line.action) {
    case CommandLine::Action::AddDeck: return AddCommand(line, places, out, err);
    case CommandLine::Action::ListDecks: return ListCommand(places, out);
    case CommandLine::Action::RemoveDeck: return RemoveCommand(line, places, out, err);
    case CommandLine::Action::ExportDeck: return ExportCommand(line, places, out, err);
    case CommandLine::Action::RenameDeck: return RenameCommand(line, places, out, err);
    // Returns 2 without a message for an action that is no deck command. A new deck action needs a
    // case here as well as a place in IsDeckCommand, or it ends up here.
    default: return 2;
    }
}
