// The deck commands of the terminal (see deck_commands.h).
#include "deck_commands.h"

#include <algorithm>

#include "../decks/deck_store.h"
#include "../decks/deck_travel.h"
#include "../framework/files/paths.h"
#include "../decks/import.h"
#include "../decks/deck_zip.h"

namespace {

// A thousand files can give a thousand notes: the terminal shows the first.
constexpr std::size_t kNotesShown = 20;

void Notes(const std::vector<std::string>& notes, std::string& err) {
    for (std::size_t i = 0; i < notes.size() && i < kNotesShown; ++i) err += "velkin: " + notes[i] + "\n";
    if (notes.size() > kNotesShown)
        err += "velkin: ... and " + std::to_string(notes.size() - kNotesShown) + " more like these.\n";
}

int AddCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err) {
    DeckRequest request;
    request.decksFolder = places.decksFolder;
    request.dataRoot = places.dataRoot;
    // A deck file of a deck that is here: both are kept, and the player told.
    std::string same;
    if (line.deckPaths.size() == 1 && IsDeckFileName(line.deckPaths[0])) {
        const DeckFileRead read = PeekDeckFile(line.deckPaths[0]);
        for (const DeckInfo& d : ListDecks(places.decksFolder))
            if (read.problem.empty() && DeckIdentity(d.folder) == read.manifest.id) same = d.name;
    }
    const DeckReport report = ImportDeck(line.deckPaths, request);
    Notes(report.notes, err);
    if (report.ok && !same.empty())
        err += "velkin: you had this deck already, as \"" + same + "\"; both are kept (velkin --remove-deck removes one)\n";
    if (!report.ok) {
        err += "velkin: " + report.problem + "\n";
        return 1;
    }
    out += report.Summary() + "\n";
    out += "It is in " + report.folder + "\n";
    return 0;
}

int ListCommand(const DeckPlaces& places, std::string& out) {
    const std::vector<DeckInfo> decks = ListDecks(places.decksFolder);
    if (decks.empty()) {
        out += "No decks of your own yet (they go in " + places.decksFolder +
               "). Make one with: velkin --add-deck FOLDER\n";
        return 0;
    }
    out += "Your decks, in " + places.decksFolder + ":\n";
    for (const DeckInfo& d : decks) {
        if (d.ok)
            out += "  " + d.name + ": " + std::to_string(d.pictures) + (d.pictures == 1 ? " picture\n" : " pictures\n");
        else
            out += "  " + d.name + ": cannot be played (" + d.problem + ")\n";
    }
    return 0;
}

int RemoveCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err) {
    const RemoveResult result = RemoveDeck(places.decksFolder, line.deckName);
    if (!result.ok) {
        err += "velkin: " + result.problem + " (velkin --list-decks shows your decks)\n";
        return 1;
    }
    out += "Removed the deck \"" + result.name + "\"\n";
    return 0;
}

int RenameCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err) {
    const RenameResult result = RenameDeck(places.decksFolder, line.deckName, line.newName);
    if (!result.ok) {
        err += "velkin: " + result.problem + " (velkin --list-decks shows your decks)\n";
        return 1;
    }
    out += "The deck \"" + CleanName(line.deckName) + "\" is named \"" + result.name + "\" now\n";
    return 0;
}

int ExportCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err) {
    const std::vector<DeckInfo> decks = ListDecks(places.decksFolder);
    const std::string folderName = DeckNamed(decks, line.deckName);
    const auto deck = std::find_if(decks.begin(), decks.end(), [&](const DeckInfo& d) { return d.folderName == folderName; });
    if (folderName.empty() || deck == decks.end()) {
        err += "velkin: " + NoDeckNamed(line.deckName) + " (velkin --list-decks shows your decks)\n";
        return 1;
    }
    ExportResult result;
    if (!line.exportPath.empty()) {
        std::string path = line.exportPath;
        if (!IsDeckFileName(path)) path += kDeckFileExtension;
        result = ExportDeckFile(deck->folder, path);
    } else {
        const std::string documents = DocumentsFolder();
        if (documents.empty()) {
            err += "velkin: there is no documents folder: give the file to write, velkin --export-deck NAME FILE\n";
            return 1;
        }
        result = ExportDeckInto(deck->folder, documents + "/" + kShareFolder);
    }
    if (!result.ok) {
        err += "velkin: " + result.problem + "\n";
        return 1;
    }
    out += "The deck \"" + deck->name + "\" is in " + result.path + " (" + std::to_string((result.bytes + 1023) / 1024) +
           " kB): give this file to anyone who plays Velkin Game\n";
    return 0;
}

}  // namespace

int RunDeckCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err) {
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
    default: return 2;
    }
}
