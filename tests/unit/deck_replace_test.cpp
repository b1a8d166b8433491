// Putting one deck in another's place is one step: a program killed at any
// moment of it leaves, once the library opens the decks again, the old deck
// or the new one, whole, with the old one's name, identity and place as the
// chosen deck; never both, never neither, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "decklib/deck_library.h"
#include "decklib/deck_maker.h"
#include "decklib/deck_travel.h"
#include "framework/files/state_file.h"
#include "harness.h"
#include "picture_samples.h"

namespace {

namespace fs = std::filesystem;

// Every file of a deck folder with its bytes, by its name in the folder.
std::map<std::string, Bytes> FilesOf(const std::string& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = ReadFile(e.path().string());
    return files;
}

// Writes through the real files, and says on a pipe when the first file
// of the deck's folder is written: from then on the step can be cut short.
class Signalling : public FileWriter {
public:
    explicit Signalling(int fd) : fd_(fd) {}
    bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& problem) override {
        if (fd_ >= 0) {
            const char go = 'w';
            [[maybe_unused]] const ssize_t n = ::write(fd_, &go, 1);
            fd_ = -1;
        }
        return FileWriter::WriteNewFile(path, bytes, problem);
    }

private:
    int fd_;
};

struct Scene {
    TempDir dir;
    std::string decks = dir / "decks";
    DeckRequest Request() const {
        DeckRequest r;
        r.decksFolder = decks;
        r.dataRoot = SourcePath("data/");
        return r;
    }
};

std::vector<Picture> Photos(int seed) { return {NoisePhoto(90, 120, seed), NoisePhoto(90, 120, seed + 1)}; }

TEST(DeckReplace, AKillAtAnyMomentLeavesTheOldDeckOrTheNewOneWhole) {
    // The deck in play, and what the new one looks like made whole.
    Scene before;
    DeckRequest request = before.Request();
    request.name = "Farm";
    ASSERT_TRUE(MakeDeck(Photos(1), request).ok);
    WriteStateFileAtomically(before.decks + "/" + kChoiceFileName, "Farm\n");
    const std::string identity = DeckIdentity(before.decks + "/Farm");
    const auto oldFiles = FilesOf(before.decks + "/Farm");

    std::map<std::string, Bytes> newFiles;
    std::chrono::duration<double> longest{};
    {
        Scene whole;
        fs::copy(before.decks, whole.decks, fs::copy_options::recursive);
        DeckLibrary library(whole.decks, nullptr, InlineRunner());
        library.Start();
        DeckRequest r = whole.Request();
        r.name = "Farm";
        r.replaces = library.ReplacementFor(DeckIdentity(whole.decks + "/Farm"));
        const auto start = std::chrono::steady_clock::now();
        const DeckReport report = MakeDeck(Photos(7), r);
        longest = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(report.ok && report.replaced) << report.problem;
        EXPECT_EQ(report.name, "Farm");
        library.Refresh();
        ASSERT_EQ(library.Count(), 1);
        ASSERT_NE(library.Decks()[0].folderName, "Farm");
        newFiles = FilesOf(library.Decks()[0].folder);
        EXPECT_EQ(library.ChosenId(), identity);
    }

    std::mt19937 random(20261218);
    int oldSeen = 0, newSeen = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Scene scene;
        fs::copy(before.decks, scene.decks, fs::copy_options::recursive);
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFd[0]);
            DeckLibrary library(scene.decks, nullptr, InlineRunner());
            library.Start();
            Signalling writer(pipeFd[1]);
            DeckRequest r = scene.Request();
            r.name = "Farm";
            r.writer = &writer;
            r.replaces = library.ReplacementFor(DeckIdentity(scene.decks + "/Farm"));
            MakeDeck(Photos(7), r);
            ::_exit(0);
        }
        ::close(pipeFd[1]);
        char go = 0;
        const bool writing = ::read(pipeFd[0], &go, 1) == 1;
        ::close(pipeFd[0]);
        // Anywhere from the first file written to past the end.
        const auto writeTime = std::chrono::duration_cast<std::chrono::microseconds>(longest).count() / 4 + 1;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % writeTime));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(writing);

        DeckLibrary library(scene.decks, nullptr, InlineRunner());
        library.Start();
        ASSERT_EQ(library.Count(), 1) << "both decks, or neither";
        const DeckInfo& deck = library.Decks()[0];
        EXPECT_EQ(deck.name, "Farm");
        EXPECT_EQ(DeckIdentity(deck.folder), identity);
        EXPECT_EQ(library.ChosenId(), identity);
        const auto files = FilesOf(deck.folder);
        if (deck.folderName == "Farm") {
            EXPECT_TRUE(files == oldFiles) << "the old deck changed";
            ++oldSeen;
        } else {
            EXPECT_TRUE(files == newFiles) << "the new deck is not whole";
            ++newSeen;
        }
        // Nothing hidden is left over either.
        for (const auto& e : fs::directory_iterator(scene.decks)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name[0] != '.' || name == kChoiceFileName || name.rfind(".new-", 0) == 0) << name;
        }
    }
    std::printf("killed while replacing: the old deck stood %d times, the new one %d times\n", oldSeen, newSeen);
}

}  // namespace
