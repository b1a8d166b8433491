// Folders on disk, the few calls the data search, the state file and the
// decks store share: plain POSIX, no display.
#pragma once

#include <string>

// True when `path` names a folder (links followed).
bool IsFolder(const std::string& path);
// mkdir -p, mode 0700 for every folder it makes (a player's data is theirs
// alone). True when the folder is there afterwards.
bool MakeFolders(const std::string& path);
