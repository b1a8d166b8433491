// The decks folder changed: decks written whole, removed, renamed, moved
// and put in another's place, each so that a kill at any moment leaves
// every deck whole (see deck_store.h). Apart from the listing, as the page
// fetches this code only once decks change.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "../framework/files/assets.h"
#include "../framework/files/folders.h"
#include "../framework/files/state_file.h"
#include "deck_store.h"

namespace {

// Changes to the decks folder happen under dot-names and show with a single rename: a new deck is
// filled in a ".new-" folder and then given its name, and a removed one is renamed to ".gone-"
// before its files are deleted. Putting one deck in another's place takes several steps, so a
// journal of five lines is written first. CompleteReplacing then runs the steps, and
// FinishReplacing runs them again from the journal if they were cut short. WriteDeckFolder and
// ReplaceDeckFolder call FinishReplacing before they write a journal of their own, since there is
// room for one only.
constexpr const char* kNewPrefix = ".new-";    // a deck being written
constexpr const char* kGonePrefix = ".gone-";  // a deck being removed

std::string ErrnoText() { return std::strerror(errno); }

// lstat looks at the name itself, so a link whose target is missing still counts as taken.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A rename or a new file is sure to outlast a power cut only once the folder holding it is synced
// too. This is best effort: a folder that cannot be opened or synced is passed over, and callers
// are not told.
void SyncFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string RandomTag() {
    // random_device gives 32 bits, so the process id goes in the upper half of the seed; the cast
    // must come before the shift, or the id would be shifted out of an int. One generator for each
    // thread needs no lock.
    static thread_local std::mt19937_64 gen(std::random_device{}() ^
                                            static_cast<std::uint64_t>(::getpid()) << 32);
    // Sixteen hex digits and the closing zero: 255 becomes "00000000000000ff".
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(gen()));
    return tag;
}

void RemoveTree(const std::string& path) {
    // With an error code remove_all does not throw. What it could not delete keeps its dot-name,
    // for a later sweep to find.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);  // never follows links
}

// What a crash or a cut-short removal left: removed decks at once, and decks
// that were being written once they are an hour old (another maker may still
// be at work on a younger one).
void SweepLeftovers(const std::string& decksFolder) {
    DIR* dir = ::opendir(decksFolder.c_str());
    if (!dir) return;
    // Paths are gathered first and removed after closedir, so the folder does not change under
    // readdir.
    std::vector<std::string> stale;
    const std::time_t now = std::time(nullptr);
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        const std::string path = decksFolder + "/" + name;
        if (name.rfind(kGonePrefix, 0) == 0) {
            stale.push_back(path);
        } else if (name.rfind(kNewPrefix, 0) == 0) {
            struct stat st;
            // The age is that of the folder's own last change, which adding a file to it renews.
            // At 3600 seconds it stays, at 3601 it goes.
            if (::lstat(path.c_str(), &st) == 0 && now - st.st_mtime > 3600) stale.push_back(path);
        }
    }
    ::closedir(dir);
    for (const std::string& path : stale) RemoveTree(path);
}


// The line end is dropped so that the choice can be compared with a folder name or an identity:
// "Cats\r\n" reads as "Cats".
std::string Chosen(const std::string& decksFolder) {
    std::string chosen = ReadStateFile(decksFolder + "/" + kChoiceFileName);
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    return chosen;
}

// Keeps a name inside the decks folder: no slash, and no leading dot, which rules out "." and ".."
// as well as the ".new-" and ".gone-" folders.
bool PlainFolderName(const std::string& folderName) {
    return !folderName.empty() && folderName[0] != '.' && folderName.find('/') == std::string::npos;
}

}  // namespace

// The deck counts as removed once the rename to its ".gone-" name succeeds. Deleting the files
// comes after and may be cut short without changing the answer, as the next sweep takes the rest.
RemoveResult RemoveDeckFolder(const std::string& decksFolder, const std::string& folderName) {
    RemoveResult result;
    if (!PlainFolderName(folderName)) {
        result.problem = "no such deck";
        return result;
    }
    const std::string folder = decksFolder + "/" + folderName;
    if (!IsFolder(folder)) {
        result.problem = "the deck is already gone";
        return result;
    }
    // Read before the rename, while the manifest is still at this path. A deck without a readable
    // name is reported by its folder's name.
    result.name = LoadDeckInfo(folder).name;
    if (result.name.empty()) result.name = CleanName(folderName);
    const std::string gone = decksFolder + "/" + kGonePrefix + RandomTag();
    if (::rename(folder.c_str(), gone.c_str()) != 0) {
        result.problem = "cannot remove the deck " + QuotedName(result.name) + ": " + ErrnoText();
        return result;
    }
    // The new name should reach the disk before any file is deleted, or a power cut could bring
    // back the old name with half a deck in it.
    SyncFolder(decksFolder);
    RemoveTree(gone);
    SweepLeftovers(decksFolder);
    result.ok = true;
    return result;
}

RemoveResult RemoveDeck(const std::string& decksFolder, const std::string& name) {
    const std::string folder = DeckNamed(ListDecks(decksFolder), name);
    if (folder.empty()) {
        RemoveResult result;
        result.problem = NoDeckNamed(name);
        return result;
    }
    return RemoveDeckFolder(decksFolder, folder);
}

// Only the name in the manifest changes; the folder keeps its own. The name that was really given
// is in result.name, which can differ from the one wanted.
RenameResult RenameDeckFolder(const std::string& decksFolder, const std::string& folderName,
                              const std::string& wanted) {
    RenameResult result;
    const std::string folder = decksFolder + "/" + folderName;
    if (!PlainFolderName(folderName) || !IsFolder(folder)) {
        result.problem = "the deck is gone";
        return result;
    }
    DeckInfo info = LoadDeckInfo(folder);
    if (!info.ok) {
        result.problem = "the deck cannot be read (" + info.problem + ")";
        return result;
    }
    const std::string name = CleanName(wanted);
    if (name.empty()) {
        result.problem = "a deck needs a name";
        return result;
    }
    std::vector<DeckInfo> others = ListDecks(decksFolder);
    // The deck itself must not count among the others, or a change back to a form of its own name
    // would find that name taken.
    std::erase_if(others, [&](const DeckInfo& d) { return d.folderName == folderName; });
    result.name = name == info.name ? name : UniqueDeckName(name, others);
    // An unchanged name writes nothing and is still a success, so renaming again after a cut does
    // no harm.
    if (result.name != info.name) {
        info.name = result.name;
        if (!WriteStateFileAtomically(folder + "/" + kManifestName, ManifestText(info))) {
            result.problem = "cannot write its name: " + ErrnoText();
            return result;
        }
    }
    result.ok = true;
    return result;
}

RenameResult MoveDeckFolder(const std::string& decksFolder, const std::string& from, const std::string& to,
                            const std::string& suffix) {
    RenameResult result;
    const std::string folder = decksFolder + "/" + to;
    // The target must not exist in any form, since a plain rename would silently take the place of
    // an empty folder.
    if (!PlainFolderName(from) || !PlainFolderName(to) || !IsFolder(decksFolder + "/" + from) || Exists(folder)) {
        result.problem = "the deck is gone";
        return result;
    }
    if (::rename((decksFolder + "/" + from).c_str(), folder.c_str()) != 0) {
        result.problem = "cannot move it: " + ErrnoText();
        return result;
    }
    // A choice an older game remembered by the folder's name follows it.
    if (Chosen(decksFolder) == from)
        WriteStateFileAtomically(decksFolder + "/" + kChoiceFileName, DeckIdentity(folder) + "\n");
    // The folder has moved by now, so what is returned from here on tells of the name alone.
    const DeckInfo info = LoadDeckInfo(folder);
    if (info.name.empty()) {  // a broken deck: moved, its name unread
        result.ok = true;
        return result;
    }
    return RenameDeckFolder(decksFolder, to, info.name + suffix);
}

RenameResult RenameDeck(const std::string& decksFolder, const std::string& name, const std::string& wanted) {
    const std::string folder = DeckNamed(ListDecks(decksFolder), name);
    if (folder.empty()) {
        RenameResult result;
        result.problem = NoDeckNamed(name);
        return result;
    }
    return RenameDeckFolder(decksFolder, folder, wanted);
}

bool FileWriter::WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                              std::string& problem) {
    // O_EXCL makes an existing file an error, so two files of one name in a deck fail instead of
    // the second overwriting the first.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        problem = ErrnoText();
        return false;
    }
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    // write may take less than it was given: of 100000 bytes it may take 65536, and the next round
    // offers the other 34464. A call broken off by a signal is tried again, and an empty file
    // skips the loop.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The bytes must be on disk before the deck gets its name, or a power cut could leave a named
    // deck with empty files.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Taken before close, which may change errno. An error from close itself is told only when
    // nothing failed earlier.
    if (!ok) problem = ErrnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        problem = ErrnoText();
    }
    return ok;
}

namespace {

// Five lines, each closed by a newline, so no field may hold one. The first is empty when the new
// deck is already in place, as from ReplaceDeckFolder: "\nCats\nDogs\n" and then the old identity
// and name.
std::string Journal(const std::string& staged, const std::string& newFolder, const DeckReplacement& old) {
    return staged + "\n" + newFolder + "\n" + old.folder + "\n" + old.identity + "\n" + old.name + "\n";
}

// The steps after the new deck is in place, each of which may be done
// again: its identity, the choice, the old deck gone, the old name.
void CompleteReplacing(const std::string& decksFolder, const std::string& newFolder, const DeckReplacement& old) {
    const std::string folder = decksFolder + "/" + newFolder;
    // Written only when it differs, so a second run leaves it alone. An old deck without a proper
    // identity leaves the new one with its own.
    if (IsDeckId(old.identity) && ReadStateFile(folder + "/" + kDeckIdName) != old.identity + "\n")
        WriteStateFileAtomically(folder + "/" + kDeckIdName, old.identity + "\n");
    // The choice names the deck by its identity, which the new one takes; one
    // an older game remembered by the old deck's folder follows it too.
    if (!old.folder.empty() && Chosen(decksFolder) == old.folder)
        WriteStateFileAtomically(decksFolder + "/" + kChoiceFileName,
                                 (IsDeckId(old.identity) ? old.identity : newFolder) + "\n");
    // On a second run the old folder may be gone already, and the step is skipped. The test
    // against newFolder keeps the new deck from being removed as the old one.
    if (PlainFolderName(old.folder) && old.folder != newFolder && IsFolder(decksFolder + "/" + old.folder))
        RemoveDeckFolder(decksFolder, old.folder);
    // Comes after the removal: while the old deck is listed, its name counts as another deck's,
    // and the new one could not simply take it.
    if (!old.name.empty()) RenameDeckFolder(decksFolder, newFolder, old.name);
    ::unlink((decksFolder + "/" + kReplacingJournal).c_str());
    // The journal goes last, so a cut before that runs all the steps again, each passing over what
    // is done.
    SyncFolder(decksFolder);
}

}  // namespace

void FinishReplacing(const std::string& decksFolder) {
    const std::string text = ReadStateFile(decksFolder + "/" + kReplacingJournal);
    if (text.empty()) {
        ::unlink((decksFolder + "/" + kReplacingJournal + ".tmp").c_str());  // cut short while it was written
        return;
    }
    SweepLeftovers(decksFolder);  // the old deck, if its removal was cut short
    std::vector<std::string> lines;
    // Only lines closed by a newline count. A text cut off in its last line gives four instead of
    // five, and the journal is dropped below.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const std::string journal = decksFolder + "/" + kReplacingJournal;
    if (lines.size() != 5 || !PlainFolderName(lines[1])) {
        ::unlink(journal.c_str());
        return;
    }
    const std::string& staged = lines[0];
    if (!staged.empty() && PlainFolderName(staged) && Exists(decksFolder + "/" + staged)) {
        // Cut short before the new deck appeared: the old one stays.
        RemoveTree(decksFolder + "/" + staged);
        ::unlink(journal.c_str());
        return;
    }
    // No deck under the new name means that it never appeared. There is nothing to finish, and the
    // old one stays as it was.
    if (!IsFolder(decksFolder + "/" + lines[1])) {
        ::unlink(journal.c_str());
        return;
    }
    CompleteReplacing(decksFolder, lines[1], DeckReplacement{lines[2], lines[3], lines[4]});
}

bool ReplaceDeckFolder(const std::string& decksFolder, const std::string& newFolder, const DeckReplacement& old,
                       std::string& problem) {
    // Comes before the checks, because finishing an earlier replacement can remove or rename the
    // very folders they look at, and before the new journal, which would overwrite the earlier
    // one.
    FinishReplacing(decksFolder);
    if (!PlainFolderName(newFolder) || !IsFolder(decksFolder + "/" + newFolder) || !PlainFolderName(old.folder) ||
        !IsFolder(decksFolder + "/" + old.folder) || old.folder == newFolder) {
        problem = "the deck is gone";
        return false;
    }
    // On disk before the first step, so that a cut anywhere after it can be picked up by
    // FinishReplacing.
    if (!WriteStateFileAtomically(decksFolder + "/" + kReplacingJournal, Journal("", newFolder, old))) {
        problem = "cannot write in " + decksFolder + ": " + ErrnoText();
        return false;
    }
    CompleteReplacing(decksFolder, newFolder, old);
    return true;
}

// Fills a hidden folder, syncs it, writes the journal if a deck is replaced, and only then renames
// the folder to its name. A failure up to the rename leaves no new deck, and the one to be
// replaced untouched.
bool WriteDeckFolder(const std::string& decksFolder, const std::string& folderName,
                     const std::vector<DeckFile>& files, FileWriter& writer, std::string& problem,
                     const DeckReplacement* replaces) {
    if (folderName.empty() || folderName[0] == '.' || folderName.find('/') != std::string::npos) {
        problem = "a bad folder name for a deck";
        return false;
    }
    if (!MakeFolders(decksFolder)) {
        problem = "cannot make the folder " + decksFolder + ": " + ErrnoText();
        return false;
    }
    FinishReplacing(decksFolder);
    SweepLeftovers(decksFolder);
    // mkdtemp puts a unique ending over the six X in this very string and makes the folder, so the
    // string must be writable.
    std::string tmpl = decksFolder + "/" + kNewPrefix + "XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        problem = "cannot write in " + decksFolder + ": " + ErrnoText();
        return false;
    }
    const std::string tmp = tmpl;
    const std::string journal = decksFolder + "/" + kReplacingJournal;
    // The message comes in by value, complete before the clean-up can change errno. Removing a
    // journal that was not written yet does nothing.
    auto fail = [&](std::string why) {
        RemoveTree(tmp);
        if (replaces) ::unlink(journal.c_str());
        problem = std::move(why);
        return false;
    };
    for (const DeckFile& f : files) {
        std::string why;
        if (!writer.WriteNewFile(tmp + "/" + f.name, f.bytes, why))
            return fail("cannot write the deck in " + decksFolder + ": " + why);
    }
    SyncFolder(tmp);
    // Said before the new deck appears: from then on a step cut short is
    // finished, not undone.
    if (replaces && !WriteStateFileAtomically(journal, Journal(tmp.substr(decksFolder.size() + 1), folderName, *replaces)))
        return fail("cannot write in " + decksFolder + ": " + ErrnoText());
    const std::string target = decksFolder + "/" + folderName;
    // Never over an existing folder, not even an empty one; where the
    // system cannot promise that, a look first.
    int moved = -1;
    // Set beforehand for systems without renameat2: moved stays -1, and the test below sends them
    // to the fallback.
    errno = ENOSYS;
#ifdef RENAME_NOREPLACE
    moved = ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
#endif
    // The kernel or the file system does not know the flag. Other errors, such as a taken name,
    // skip the fallback and fail.
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // Gives the fallback the same error for a taken name as renameat2 would.
        if (Exists(target)) errno = EEXIST;
        else moved = ::rename(tmp.c_str(), target.c_str());
    }
    if (moved != 0) return fail("cannot make the deck folder " + target + ": " + ErrnoText());
    // The new deck's name should be on disk before CompleteReplacing removes the old deck.
    SyncFolder(decksFolder);
    if (replaces) CompleteReplacing(decksFolder, folderName, *replaces);
    return true;
}
