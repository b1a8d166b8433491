// Where the desktop game looks for its data folder, where it keeps the state
// file by the XDG rules, and a state folder that cannot be written: real
// folders in a temporary tree, the real password database.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "framework/files/paths.h"
#include "framework/files/state_file.h"
#include "harness.h"

namespace {

const char* FromName(DataFrom from) {
    switch (from) {
    case DataFrom::Option: return "option";
    case DataFrom::Installed: return "installed";
    case DataFrom::WorkingFolder: return "working folder";
    case DataFrom::Nowhere: return "nowhere";
    }
    return "?";
}

TEST(FilesPaths, DataFolderSearchOrder) {
    // A prefix with the executable in games/ and its data in
    // share/games/velkin/, a working folder, and a folder to name.
    TempDir tree;
    const std::string installed = tree / "prefix/share/games/velkin";
    const std::string work = tree / "work/data";
    const std::string given = tree / "given";
    std::filesystem::create_directories(tree / "prefix/games");
    std::ofstream(tree / "not-a-folder") << "x";

    struct Case {
        const char* what;
        std::string option;
        bool withInstalled, withWork, knowsExe;
        DataFrom from;
        std::string root;
        std::vector<std::string> named;  // in the problem line, when there is one
    } cases[] = {
        {"installed wins over ./data", "", true, true, true, DataFrom::Installed, installed + "/", {}},
        {"a checkout: ./data", "", false, true, true, DataFrom::WorkingFolder, work + "/", {}},
        {"--data wins over both", given, true, true, true, DataFrom::Option, given + "/", {}},
        {"--data with a trailing slash", given + "/", false, false, true, DataFrom::Option, given + "/", {}},
        {"--data that does not exist", tree / "missing", true, true, true, DataFrom::Nowhere, "",
         {tree / "missing", "--data"}},
        {"--data naming a file", tree / "not-a-folder", false, true, true, DataFrom::Nowhere, "",
         {tree / "not-a-folder"}},
        {"no data anywhere", "", false, false, true, DataFrom::Nowhere, work + "/",
         {installed, work, "--data DIR"}},
        {"executable unknown", "", false, false, false, DataFrom::Nowhere, work + "/", {work}},
        {"executable unknown, ./data there", "", true, true, false, DataFrom::WorkingFolder, work + "/", {}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(installed);
        std::filesystem::remove_all(work);
        std::filesystem::remove_all(given);
        std::filesystem::create_directories(given);
        if (c.withInstalled) std::filesystem::create_directories(installed);
        if (c.withWork) std::filesystem::create_directories(work);

        DataSearch search;
        search.option = c.option;
        search.executable = c.knowsExe ? tree / "prefix/games/velkin" : "";
        search.installedRelative = "../share/games/velkin";
        search.workingData = work;
        const DataFolder got = FindDataFolder(search);
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(FromName(got.from), FromName(c.from));
        if (!c.root.empty()) {
            EXPECT_EQ(std::filesystem::path(got.root).lexically_normal(), c.root);
        }
        EXPECT_EQ(got.problem.empty(), c.named.empty()) << got.problem;
        for (const std::string& name : c.named) EXPECT_NE(got.problem.find(name), std::string::npos) << got.problem;
        EXPECT_EQ(got.problem.find('\n'), std::string::npos) << "one line";
    }
}

TEST(FilesPaths, StateFolderFollowsXdgRules) {
    struct Case {
        const char *xdg, *home, *passwd, *expected;
    } cases[] = {
        {"/xdg", "/home/ann", "/home/pw", "/xdg/velkin"},
        {"/xdg/", "/home/ann", "", "/xdg/velkin"},
        {"", "/home/ann", "/home/pw", "/home/ann/.local/share/velkin"},        // empty: ignored
        {"rel/xdg", "/home/ann", "/home/pw", "/home/ann/.local/share/velkin"}, // relative: ignored
        {nullptr, "/home/ann/", "/home/pw", "/home/ann/.local/share/velkin"},
        {nullptr, nullptr, "/home/pw", "/home/pw/.local/share/velkin"},        // HOME unset
        {nullptr, "", "/home/pw", "/home/pw/.local/share/velkin"},
        {nullptr, "relative", "/home/pw", "/home/pw/.local/share/velkin"},
        {"rel", nullptr, "", ""},                                              // no home at all
        {nullptr, "/", "", "/.local/share/velkin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StateFolderFor(c.xdg, c.home, c.passwd), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)")
            << " passwd home=" << c.passwd;
}

// Sets or unsets an environment variable for the test's length.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FilesPaths, WithoutHomeThePasswordDatabaseNamesIt) {
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->pw_dir[0], '/');
    ScopedEnv xdg("XDG_DATA_HOME", nullptr), home("HOME", nullptr);
    EXPECT_EQ(PlayerStateFolder(), std::string(entry->pw_dir) + "/.local/share/velkin");
    ScopedEnv xdgSet("XDG_DATA_HOME", "/elsewhere");
    EXPECT_EQ(PlayerStateFolder(), "/elsewhere/velkin");
}

TEST(FilesPaths, FirstSaveMakesAPrivateFolder) {
    TempDir home;
    const StatePlace place{home / ".local/share/velkin"};
    EXPECT_EQ(place.Load(), "");
    ASSERT_TRUE(place.Save("first"));
    for (const char* folder : {".local", ".local/share", ".local/share/velkin"}) {
        struct stat st;
        ASSERT_EQ(stat((home / folder).c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_EQ(place.Load(), "first");
    EXPECT_TRUE(std::filesystem::exists(home / ".local/share/velkin/.velkinstate"));
    ASSERT_TRUE(place.Save("second"));
    EXPECT_EQ(place.Load(), "second");
}

// Saves as the given user: in this process when that is who we are,
// otherwise in a child that has become that user.
bool SaveAs(uid_t user, const StatePlace& place, const std::string& content) {
    if (user == geteuid()) return place.Save(content);
    pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(user) != 0) _exit(2);
        _exit(place.Save(content) ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not become user " << user;
    return WEXITSTATUS(status) == 0;
}

TEST(FilesPaths, UnwritableStateFolderFailsQuietlyAndTheNextSaveTriesAgain) {
    TempDir home;
    const std::string folder = home / "state";
    const StatePlace place{folder};

    // A file where the folder should be: nothing can be made there.
    std::ofstream(folder) << "in the way";
    EXPECT_FALSE(place.Save("lost"));
    EXPECT_EQ(place.Load(), "");
    std::filesystem::remove(folder);
    ASSERT_TRUE(place.Save("kept"));
    EXPECT_EQ(place.Load(), "kept");

    // A folder in place of the file: the save fails, the next one after it
    // is gone works.
    std::filesystem::remove(folder + "/.velkinstate");
    std::filesystem::create_directory(folder + "/.velkinstate");
    EXPECT_FALSE(place.Save("lost"));
    std::filesystem::remove(folder + "/.velkinstate");
    ASSERT_TRUE(place.Save("kept"));

    // A folder without write permission keeps the old file. Root writes
    // anywhere, so as root the saves run in a child as an ordinary user.
    const uid_t saver = geteuid() == 0 ? 65534 : geteuid();
    ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), saver, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    EXPECT_FALSE(SaveAs(saver, place, "refused"));
    EXPECT_EQ(place.Load(), "kept");
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_TRUE(SaveAs(saver, place, "again"));
    EXPECT_EQ(place.Load(), "again");
}

TEST(FilesPaths, OnlyACheckoutKeepsItsStateInTheWorkingFolder) {
    struct Case {
        DataFrom from;
        const char* player;
        const char* folder;
        bool nowhere;
    } cases[] = {
        {DataFrom::WorkingFolder, "/home/p/.local/share/velkin", "", false},
        {DataFrom::Installed, "/home/p/.local/share/velkin", "/home/p/.local/share/velkin", false},
        {DataFrom::Option, "/home/p/.local/share/velkin", "/home/p/.local/share/velkin", false},
        // A lone copy of the executable, or an installed game whose data went.
        {DataFrom::Nowhere, "/home/p/.local/share/velkin", "/home/p/.local/share/velkin", false},
        {DataFrom::Nowhere, "", "", true},
        {DataFrom::WorkingFolder, "", "", false},
    };
    for (const Case& c : cases) {
        DataFolder data;
        data.from = c.from;
        const StatePlace place = StatePlaceFor(data, c.player);
        EXPECT_EQ(place.folder, c.folder) << "from " << static_cast<int>(c.from) << ", player folder " << c.player;
        EXPECT_EQ(place.nowhere, c.nowhere) << "from " << static_cast<int>(c.from) << ", player folder " << c.player;
    }
}

TEST(FilesPaths, WithNoHomeNothingIsSavedAndNothingInTheWorkingFolder) {
    TempDir work;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    StatePlace nowhere;
    nowhere.nowhere = true;
    EXPECT_FALSE(nowhere.Save("x"));
    EXPECT_EQ(nowhere.Load(), "");
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
    std::filesystem::current_path(before);
}

}  // namespace
