// The data folder search and the state file's place (see paths.h): plain
// POSIX calls, no display.
#include "paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "folders.h"
#include "state_file.h"

namespace {

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Keeps the last remaining character, so the root stays "/" instead of becoming an empty, relative
// path.
std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool Absolute(const char* path) { return path && path[0] == '/'; }

// Joins the two parts as text and normalises them without touching the disk: "/opt/bin/velkin"
// with "../share/velkin" gives "/opt/share/velkin". The result is empty when either part is
// missing, and IsFolder then turns it down.
std::string InstalledFolder(const DataSearch& search) {
    if (search.executable.empty() || search.installedRelative.empty()) return std::string();
    auto slash = search.executable.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    // The executable's path has its links resolved, so "games/../share" is
    // the same folder as "share".
    const std::filesystem::path folder = search.executable.substr(0, slash + 1) + search.installedRelative;
    return WithoutSlash(folder.lexically_normal().string());
}

}  // namespace

DataFolder FindDataFolder(const DataSearch& search) {
    DataFolder found;
    // A given option ends the search either way, so a mistyped folder is reported instead of being
    // quietly replaced by the installed data.
    if (!search.option.empty()) {
        if (IsFolder(search.option)) {
            found.from = DataFrom::Option;
            found.root = WithSlash(search.option);
        } else {
            found.problem = "velkin: no data folder at " + search.option +
                            " (--data): name the folder that holds the game's pictures and sounds";
        }
        return found;
    }
    const std::string installed = InstalledFolder(search);
    if (IsFolder(installed)) {
        found.from = DataFrom::Installed;
        found.root = WithSlash(installed);
        return found;
    }
    // Set before the check, so the caller gets a root to build paths from even when the search
    // fails; only `from` and `problem` tell the difference.
    found.root = WithSlash(search.workingData);
    if (IsFolder(search.workingData)) {
        found.from = DataFrom::WorkingFolder;
        return found;
    }
    std::string looked = installed.empty() ? search.workingData : installed + " or " + search.workingData;
    found.problem = "velkin: no data folder at " + looked +
                    ", so no pictures or sounds: start the game from the folder that holds data/, "
                    "install it, or name the folder with --data DIR";
    return found;
}

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator and cuts a long path without an error. A completely filled
    // buffer may therefore hold a truncated path and counts as a failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::string();
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string StateFolderFor(const char* xdgDataHome, const char* home, const std::string& passwdHome) {
    if (Absolute(xdgDataHome)) return WithoutSlash(xdgDataHome) + "/velkin";
    std::string base;
    if (Absolute(home))
        base = home;
    else if (Absolute(passwdHome.c_str()))
        base = passwdHome;
    else
        return std::string();
    base = WithoutSlash(base);
    // A home of "/" would otherwise give "//.local/share/velkin".
    if (base == "/") base.clear();
    return base + "/.local/share/velkin";
}

std::string PlayerStateFolder() {
    std::string passwdHome;
    const char* home = std::getenv("HOME");
    if (!Absolute(home)) {
        struct passwd entry;
        struct passwd* result = nullptr;
        std::vector<char> buffer(16384);
        // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested.
        // The entry's strings live in `buffer`, so the folder is copied out before this block
        // ends.
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
            result->pw_dir)
            passwdHome = result->pw_dir;
    }
    return StateFolderFor(std::getenv("XDG_DATA_HOME"), home, passwdHome);
}

// An empty folder gives the bare file name, which resolves against the working folder.
std::string StatePlace::FilePath() const {
    return folder.empty() ? std::string(kStateFileName) : WithoutSlash(folder) + "/" + kStateFileName;
}

bool StatePlace::Save(const std::string& content) const {
    if (nowhere) return false;
    if (!folder.empty() && !MakeFolders(WithoutSlash(folder))) return false;
    return WriteStateFileAtomically(FilePath(), content);
}

std::string StatePlace::Load() const { return nowhere ? std::string() : ReadStateFile(FilePath()); }

StatePlace StatePlaceFor(const DataFolder& data, const std::string& playerFolder) {
    StatePlace place;
    // The default place has an empty folder and `nowhere` false, which means the working folder.
    if (data.from == DataFrom::WorkingFolder) return place;
    place.folder = playerFolder;
    // Without this flag an empty player folder would read as the working folder, and state would
    // be written there.
    place.nowhere = playerFolder.empty();
    return place;
}

std::string DecksFolderFor(const StatePlace& state) {
    if (state.nowhere) return std::string();
    std::string base = WithoutSlash(state.folder);
    // A relative folder is anchored to the working folder of this moment, so a later change of
    // directory does not move the decks. If that folder cannot be read, the error code leads to ""
    // rather than an exception.
    if (base.empty() || base[0] != '/') {
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        if (ec) return std::string();
        base = base.empty() ? here.string() : (here / base).string();
    }
    return (base == "/" ? std::string() : base) + "/decks";
}

std::string DocumentsFolder() {
    const char* home = std::getenv("HOME");
    const std::string fallback = Absolute(home) ? WithoutSlash(home) + "/Documents" : std::string();
    // Fixed arguments, no shell: nothing from outside reaches a command line.
    int out[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 puts on
    // its standard output does not carry the flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0) return fallback;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "xdg-user-dir";
    char which[] = "DOCUMENTS";
    char* argv[] = {program, which, nullptr};
    pid_t child = 0;
    const bool started = posix_spawnp(&child, program, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string said;
    char buffer[4096];
    // Our write end had to be closed first, or read would never report the end of the output. The
    // loop is skipped when nothing was started, and stops once more than 65536 bytes have come in.
    for (ssize_t n; started && (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || said.size() > 65536) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // The read end is closed before waiting, so a child with more to say gets a write error
    // instead of blocking on a full pipe while we wait for it.
    int status = 0;
    if (started) while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    while (!said.empty() && (said.back() == '\n' || said.back() == '/')) said.pop_back();
    // Its answer when DOCUMENTS is not set is the home itself: the documents
    // are then the usual folder in it.
    if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Absolute(said.c_str()) ||
        said.find('\n') != std::string::npos || (home && said == WithoutSlash(home)))
        return fallback;
    return said;
}
