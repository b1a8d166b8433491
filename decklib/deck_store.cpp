// The decks folder on disk: its decks listed, and the terminal's way of
// naming one (see deck_store.h). One deck's folder read is deck_read.cpp;
// what changes the decks is deck_writes.cpp.
#include "deck_store.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "../framework/files/folders.h"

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

bool ReplacingCutShort(const std::string& decksFolder) {
    // Its temporary file too: one cut short while it was written.
    struct stat st;
    const std::string journal = decksFolder + "/" + kReplacingJournal;
    return ::lstat(journal.c_str(), &st) == 0 || ::lstat((journal + ".tmp").c_str(), &st) == 0;
}
