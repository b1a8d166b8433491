// The platform's files: asset names to paths, cutting pictures into frames
// (and refusing a picture too small for them), and the state file that must
// never be left half-written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/files/assets.h"
#include "framework/files/state_file.h"
#include "harness.h"

namespace {

TEST(FilesAssets, AssetNamesResolveAgainstTheDataFolder) {
    struct Case {
        const char *name, *path;
    } cases[] = {
        {"common/icons-hd.png", "./data/common/icons-hd.png"},
        {"velkin://data/sfx/003.wav", "./data/sfx/003.wav"},
        {"./elsewhere.png", "./elsewhere.png"},
        {"/abs/file.png", "/abs/file.png"},
        {"c:/file.png", "c:/file.png"},
        {"http://host/x.png", "http://host/x.png"},
        {"a:b/c.png", "./data/a:b/c.png"},  // the first '/' does not follow the ':'
        {"", "./data/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveAssetPath(c.name, "./data/"), c.path) << "name \"" << c.name << "\"";
}

TEST(FilesAssets, FramesAreCutInReadingOrder) {
    std::vector<FrameRect> frames;
    // 25 wide holds two 10-wide frames per row; the third starts a new row.
    ASSERT_TRUE(CutFrames(25, 30, 10, 10, 5, frames));
    std::vector<std::pair<int, int>> got;
    for (const FrameRect& f : frames) got.emplace_back(f.x, f.y);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {0, 20}}));

    struct Case {
        int w, h, fw, fh, count;
        bool ok;
    } cases[] = {
        {20, 20, 10, 10, 4, true},  {20, 20, 10, 10, 5, false}, {20, 20, 30, 10, 1, false},
        {20, 20, 10, 10, 0, false}, {20, 20, 0, 10, 1, false},  {20, 20, 10, -1, 1, false},
        {10, 10, 10, 10, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutFrames(c.w, c.h, c.fw, c.fh, c.count, frames), c.ok)
            << c.w << "x" << c.h << ", " << c.count << " frames of " << c.fw << "x" << c.fh;
}

TEST(FilesAssets, APictureTooSmallForItsFramesFailsWithOneLineNamingIt) {
    DecodedImage pixels;
    pixels.width = 16;
    pixels.height = 16;
    pixels.rgba.assign(16 * 16 * 4, 255);
    Image image;
    testing::internal::CaptureStderr();
    bool ok = PrepareImage(image, "./data/cards.png", pixels, 16, 16, 2, 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("./data/cards.png"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(FilesStateFile, SaveReplacesTheWholeFileAndLeavesNoTemporary) {
    TempDir dir;
    std::string file = dir / ".velkinstate";
    EXPECT_EQ(ReadStateFile(file), "") << "missing file";
    ASSERT_TRUE(WriteStateFileAtomically(file, "1|2|3|long string|"));
    ASSERT_TRUE(WriteStateFileAtomically(file, "4|"));
    EXPECT_EQ(ReadStateFile(file), "4|") << "shorter content leaves no tail of the old";
    EXPECT_EQ(Slurp(file), "4|");
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST(FilesStateFile, AFailedSaveKeepsTheOldFileAndTheNextSaveWorks) {
    TempDir dir;
    std::string file = dir / ".velkinstate";
    ASSERT_TRUE(WriteStateFileAtomically(file, "old|"));

    // The temporary cannot be created (a folder stands in its place).
    std::filesystem::create_directory(file + ".tmp");
    EXPECT_FALSE(WriteStateFileAtomically(file, "new|"));
    EXPECT_EQ(Slurp(file), "old|");
    std::filesystem::remove(file + ".tmp");
    EXPECT_TRUE(WriteStateFileAtomically(file, "new|"));
    EXPECT_EQ(Slurp(file), "new|");

    // A folder that is not writable. Root writes anyway, so only check it as
    // an ordinary user.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
        EXPECT_FALSE(WriteStateFileAtomically(file, "newer|"));
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(Slurp(file), "new|");
    }

    // A folder that does not exist.
    EXPECT_FALSE(WriteStateFileAtomically(dir / "missing/.velkinstate", "x|"));
}

TEST(FilesStateFile, AnythingButARegularFileReadsAsNoState) {
    TempDir dir;
    std::filesystem::create_directory(dir / ".velkinstate");
    EXPECT_EQ(ReadStateFile(dir / ".velkinstate"), "");
}

}  // namespace
