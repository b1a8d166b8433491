// The state file against crashes and full disks: a child process saves over
// and over and is killed with SIGKILL at random moments; after every kill the
// file must load with every block valid and hold either the last finished
// save or the one in progress. A disk that fills up (a file-size limit, and a
// tiny tmpfs where this system lets us mount one) must leave the old file as
// it was. Also state "files" that are not files at all.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "framework/files/state_file.h"
#include "harness.h"

namespace {

// Save number k: every block holds values that depend on k and differ from
// what a reset block falls back to, so a block whose checksum failed would
// show. Settings[3] carries k itself.
void FillSave(MyApp& app, long k) {
    for (int i = 0; i < 25; ++i) app.Settings[i] = static_cast<int>(k * 31 + i * 7 + 1);
    app.Settings[1] = static_cast<int>(1 + k % 8);
    app.Settings[3] = static_cast<int>(k);
    app.Settings[10] = 64 + static_cast<int>(k % 50);
    app.Settings[11] = 64 + static_cast<int>(k % 70);
    app.Settings[12] = 8 + static_cast<int>(k % 9);
    for (int b = 0; b < 256; ++b) app.Badges[b] = b == 0 || ((k >> (b % 20)) & 1) != 0;
    for (int i = 0; i < 60; ++i) app.Scores[i] = static_cast<int>(k * 1000 + i + 1);
    app.Deck = app.Settings[1];
}

// The game's own save, with no state line on stdout.
void SaveInto(const std::string& dir, long k) {
    HeadlessPlatform hl;
    hl.stateDir = dir;
    SetPlatform(&hl);
    auto app = std::make_unique<MyApp>();
    FillSave(*app, k);
    const int debug = DebugMode;
    DebugMode = 0;
    app->Save();
    DebugMode = debug;
    SetPlatform(nullptr);
}

// Loads the state file in `dir` as a start-up would and returns the save
// number it holds, or -1 when any block failed its checksum or any value is
// not what that save wrote.
long LoadedSave(const std::string& dir) {
    HeadlessPlatform hl;
    hl.stateDir = dir;
    SetPlatform(&hl);
    auto app = std::make_unique<MyApp>();
    app->Settings[1] = app->Settings[5] = 1;
    const int debug = DebugMode;
    DebugMode = 0;
    app->Load();
    DebugMode = debug;
    SetPlatform(nullptr);

    const long k = app->Settings[3];
    auto expected = std::make_unique<MyApp>();
    FillSave(*expected, k);
    const bool same = app->Settings == expected->Settings && app->Badges == expected->Badges &&
                      app->Scores == expected->Scores && app->Deck == expected->Deck;
    return same ? k : -1;
}

// What the saving child and the test share: the save it has started and the
// last one it has finished.
struct Progress {
    std::atomic<long> started;
    std::atomic<long> finished;
};

// Forks a child that saves numbers first, first + 1, ... until killed.
pid_t StartSaver(const std::string& dir, Progress* progress, long first) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    HeadlessPlatform hl;
    hl.stateDir = dir;
    SetPlatform(&hl);
    auto app = std::make_unique<MyApp>();
    DebugMode = 0;
    for (long k = first;; ++k) {
        FillSave(*app, k);
        progress->started = k;
        app->Save();
        progress->finished = k;
    }
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(StateFileCrash, KilledMidSaveLeavesTheOldOrTheNewSaveWhole) {
    TempDir dir;
    // How long one save takes here, to spread the kills over whole saves.
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < 5; ++k) SaveInto(dir.path(), 0);
    const auto saveUs = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - t0)
                            .count() / 5;
    ASSERT_EQ(LoadedSave(dir.path()), 0);

    auto* progress = static_cast<Progress*>(mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE,
                                                 MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);
    new (progress) Progress{};

    std::mt19937 rng(20240917);
    // Half the kills fall within the first 300 us of a save (opening and
    // writing the file), half anywhere in the next two saves (syncing,
    // renaming, and between saves).
    std::uniform_int_distribution<long> early(0, 300);
    std::uniform_int_distribution<long> late(0, 2 * std::max<long>(saveUs, 1000));
    constexpr int kKills = 250;
    long saves = 0;
    int midSave = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const long last = progress->finished;
        progress->started = last;
        pid_t pid = StartSaver(dir.path(), progress, last + 1);
        ASSERT_GT(pid, 0);
        // Wait for its first save to begin (a forked copy of a big test
        // process takes a while to get going).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (progress->started == last && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        const auto delay = std::chrono::microseconds(kill % 2 == 0 ? early(rng) : late(rng));
        const auto at = std::chrono::steady_clock::now() + delay;
        while (std::chrono::steady_clock::now() < at) {
            if (kill % 2 == 1) std::this_thread::sleep_until(at);
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const long started = progress->started, finished = progress->finished;
        if (started != finished) ++midSave;
        const long found = LoadedSave(dir.path());
        ASSERT_TRUE(found == finished || found == started)
            << "kill " << kill << ": the file holds save " << found << " (-1: damaged), after save "
            << finished << " finished and " << started << " started";
        // A kill between the rename and the store of `finished`: that save
        // is the one on disk now.
        progress->finished = found;
        saves = found;
    }
    munmap(progress, sizeof(Progress));
    std::printf("[ robust  ] %d kills, %d in the middle of a save, %ld saves made, none lost "
                "(one save takes %ld us)\n",
                kKills, midSave, saves, static_cast<long>(saveUs));
    EXPECT_GT(midSave, kKills / 4) << "few kills landed inside a save: the test proved little";
}

// A child that saves `k` with the file size limited to `limit` bytes, as a
// full disk would stop it; returns the child's exit status.
int SaveUnderSizeLimit(const std::string& dir, long k, rlim_t limit) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        rlimit rl{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(3);
        SaveInto(dir, k);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(StateFileCrash, AFileSizeLimitKeepsTheOldFile) {
    TempDir dir;
    SaveInto(dir.path(), 7);
    const std::string before = Slurp(dir / kStateFileName);
    ASSERT_FALSE(before.empty());

    // Room for part of the new file only, and for none of it.
    for (rlim_t limit : {rlim_t{100}, rlim_t{0}}) {
        ASSERT_EQ(SaveUnderSizeLimit(dir.path(), 8, limit), 0) << "limit " << limit;
        EXPECT_EQ(Slurp(dir / kStateFileName), before) << "limit " << limit;
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string(kStateFileName) + ".tmp")));
        EXPECT_EQ(LoadedSave(dir.path()), 7);
    }
    // With room again the next save goes through.
    SaveInto(dir.path(), 8);
    EXPECT_EQ(LoadedSave(dir.path()), 8);
}

// A tmpfs mounted for the test, unmounted with the object.
class TinyDisk {
public:
    explicit TinyDisk(const std::string& where) : path_(where) {
        std::filesystem::create_directory(path_);
        mounted_ = mount("velkin-test", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                         "size=16k,mode=0700") == 0;
    }
    ~TinyDisk() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_ = false;
};

TEST(StateFileCrash, AFullDiskKeepsTheOldFile) {
    TempDir dir;
    TinyDisk disk(dir / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const std::string root = dir / "disk";
    SaveInto(root, 3);
    const std::string before = Slurp(root + "/" + kStateFileName);

    // Fill every block that is left.
    const std::string filler = root + "/filler";
    {
        int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }
    ASSERT_FALSE(WriteStateFileAtomically(root + "/probe", "1|")) << "the disk is not full";

    SaveInto(root, 4);
    EXPECT_EQ(Slurp(root + "/" + kStateFileName), before);
    EXPECT_FALSE(std::filesystem::exists(root + "/" + kStateFileName + ".tmp"));
    EXPECT_EQ(LoadedSave(root), 3);

    std::filesystem::remove(filler);
    SaveInto(root, 4);
    EXPECT_EQ(LoadedSave(root), 4);
}

// Things that can stand where the state file should be. None may block or
// crash the start; each reads as no state, so the game starts with defaults.
TEST(StateFileCrash, AStateFileThatIsNoFileStartsWithDefaults) {
    const std::vector<std::pair<const char*, void (*)(const std::string&)>> cases = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"a dangling link",
         [](const std::string& p) { std::filesystem::create_symlink(p + ".gone", p); }},
        {"2 MB of digits", [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << std::string(2u << 20, '7');
         }},
        {"binary junk", [](const std::string& p) {
             std::string junk;
             std::mt19937 rng(5);
             for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>(rng()));
             std::ofstream(p, std::ios::binary) << junk;
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        Harness h(SourcePath("tests/unit/no-data/"));
        make(h.dir / kStateFileName);
        testing::internal::CaptureStdout();
        h.loop->Create();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(h.app->Deck, 1);
        EXPECT_EQ(h.app->Settings[5], 1);
        EXPECT_EQ(h.app->Scores[0], 0);
        h.Tick(3);
    }
}

}  // namespace
