// Where the desktop game finds its data folder and keeps its state file.
// A checkout runs from its own folder (./data, state file beside it); an
// installed game finds the data installed beside its executable and keeps
// its state in the player's XDG data folder. No display is needed here.
#pragma once

#include <string>

// What the data search looks at. Empty strings mean "not given".
struct DataSearch {
    std::string option;             // --data DIR
    std::string executable;         // the running program (/proc/self/exe)
    std::string installedRelative;  // from the executable's folder to the installed data
    std::string workingData = "./data";
};

enum class DataFrom { Option, Installed, WorkingFolder, Nowhere };

struct DataFolder {
    DataFrom from = DataFrom::Nowhere;
    std::string root;     // with a trailing '/'; "./data/" when found nowhere
    std::string problem;  // one line for stderr when the search failed
};

// --data wins and must exist; then the installed folder, then ./data.
DataFolder FindDataFolder(const DataSearch& search);

// The running program's own path, "" when the system does not say.
std::string ExecutablePath();

// The player's state folder by the XDG rules: $XDG_DATA_HOME/velkin when
// that is an absolute path, else HOME/.local/share/velkin, HOME from the
// environment or, when unset or not absolute, from the password database.
// "" when there is no home at all. Null pointers mean unset.
std::string StateFolderFor(const char* xdgDataHome, const char* home, const std::string& passwdHome);
// The same for this process.
std::string PlayerStateFolder();

// The player's documents folder, as `xdg-user-dir DOCUMENTS` names it;
// HOME/Documents where that program is missing or says nothing useful; ""
// when there is no home at all.
std::string DocumentsFolder();

// The state file's home: the working folder when `folder` is empty,
// otherwise that folder, made (mode 0700) on the first save that needs it.
// A failed save says nothing and leaves the old file; the next one tries
// again from the start. With `nowhere` (no home at all) nothing is saved or
// loaded.
struct StatePlace {
    std::string folder;
    bool nowhere = false;

    std::string FilePath() const;
    bool Save(const std::string& content) const;
    std::string Load() const;
};

// Where a game with this data keeps its state: beside ./data found in the
// working folder (a checkout), else in `playerFolder` (PlayerStateFolder()):
// installed, named with --data, or with no data at all, the game never
// writes into the folder it was started from.
StatePlace StatePlaceFor(const DataFolder& data, const std::string& playerFolder);

// Where decks of the player's own pictures live: "decks" inside the state
// folder (the working folder when that is empty), as an absolute path; ""
// when nothing is saved anywhere.
std::string DecksFolderFor(const StatePlace& state);
