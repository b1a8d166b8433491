// The desktop game's command line: what to do, and the options for a run.
// Pure parsing, no output; the executable prints and exits.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Run, Help, Version, Usage, AddDeck, ListDecks, RemoveDeck, RenameDeck, ExportDeck };
    Action action = Action::Run;
    std::string dataFolder;  // --data DIR
    bool fullscreen = false;
    std::vector<std::string> deckPaths;  // --add-deck: one folder, or picture files
    std::string deckName;                // --remove-deck NAME, --rename-deck NAME NEW
    std::string newName;                 // --rename-deck NAME NEW
    std::string exportPath;              // --export-deck NAME [FILE]; "" for the documents folder
    std::string openFile;                // a deck file to open once the game stands
    std::string problem;     // what was wrong, for Action::Usage

    // The deck commands work in the terminal and never open the window.
    bool IsDeckCommand() const {
        return action == Action::AddDeck || action == Action::ListDecks || action == Action::RemoveDeck ||
               action == Action::RenameDeck || action == Action::ExportDeck;
    }
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage text, for --help on stdout and after a bad option on stderr.
std::string UsageText(const std::string& program);
