// The game on data folders that a player's disk or hands have damaged:
// truncated and corrupt pictures, pictures too small for their frames or
// claiming absurd sizes, empty and lying sound files, folders, pipes and
// devices where files should be, and no usable folder at all. Each time the
// game must load what it can, leave the rest empty, and still start and run
// a game from the keyboard and the mouse.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "loader_data.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    fs::remove_all(path);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (bigEndian ? 24 - 8 * i : 8 * i));
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A 16-bit mono PCM header followed by `samples` bytes of sound; the sizes in
// the header are given separately so that they can lie.
std::vector<std::uint8_t> Wav(std::uint32_t riffSize, std::uint16_t channels, std::uint32_t rate,
                              std::uint16_t bits, std::uint32_t dataSize, std::size_t samples) {
    std::vector<std::uint8_t> b(44 + samples, 0);
    auto tag = [&](std::size_t at, const char* s) { std::copy(s, s + 4, b.begin() + at); };
    tag(0, "RIFF");
    Put32(b, 4, riffSize, false);
    tag(8, "WAVE");
    tag(12, "fmt ");
    Put32(b, 16, 16, false);
    b[20] = 1;  // PCM
    b[22] = static_cast<std::uint8_t>(channels);
    Put32(b, 24, rate, false);
    Put32(b, 28, rate * channels * (bits / 8), false);
    b[32] = static_cast<std::uint8_t>(channels * (bits / 8));
    b[34] = static_cast<std::uint8_t>(bits);
    tag(36, "data");
    Put32(b, 40, dataSize, false);
    for (std::size_t i = 0; i < samples; ++i) b[44 + i] = static_cast<std::uint8_t>(i * 37);
    return b;
}

// Ways to damage the file at a path.
using Harm = std::function<void(const std::string& path)>;

Harm Truncate(std::size_t bytes) {
    return [bytes](const std::string& p) { fs::resize_file(p, bytes); };
}
Harm Replace(std::vector<std::uint8_t> bytes) {
    return [bytes](const std::string& p) { WriteBytes(p, bytes); };
}
// Bytes of the middle of the file flipped: the compressed pixels of a PNG.
Harm Scramble() {
    return [](const std::string& p) {
        auto b = ReadBytes(p);
        for (std::size_t i = b.size() / 3; i < b.size() * 2 / 3; i += 3) b[i] ^= 0x5a;
        WriteBytes(p, b);
    };
}
// The PNG signature and then noise.
Harm Junk() {
    return [](const std::string& p) {
        std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        std::mt19937 rng(7);
        for (int i = 0; i < 3000; ++i) b.push_back(static_cast<std::uint8_t>(rng()));
        WriteBytes(p, b);
    };
}
// The header claims a picture of w by h pixels (with a correct checksum);
// the pixel data is what it was.
Harm ClaimSize(std::uint32_t w, std::uint32_t h) {
    return [w, h](const std::string& p) {
        auto b = ReadBytes(p);
        Put32(b, 16, w, true);
        Put32(b, 20, h, true);
        Put32(b, 29, Crc32(&b[12], 17), true);
        WriteBytes(p, b);
    };
}
// The same picture at the lowest level: half as wide and high as its frames
// need at level 2.
Harm TooSmall() {
    return [](const std::string& p) {
        std::string low = p;
        low.replace(low.rfind("-hd.png"), 7, ".png");
        fs::copy_file(low, p, fs::copy_options::overwrite_existing);
    };
}
Harm Folder() {
    return [](const std::string& p) {
        fs::remove(p);
        fs::create_directory(p);
        std::ofstream(p + "/inside.png") << "x";
    };
}
Harm Fifo() {
    return [](const std::string& p) {
        fs::remove(p);
        ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
    };
}
Harm LinkTo(const std::string& target) {
    return [target](const std::string& p) {
        fs::remove(p);
        fs::create_symlink(target, p);
    };
}

// The loader's data folder at level 1 and level 2 (640 by 480 loads level 2;
// level 1 gives the pictures too small for level-2 frames), written once.
const std::string& PristineData() {
    static TempDir dir;
    static const std::string root = [] {
        std::string r = dir.path() + "/";
        WriteDataFolder(r, 1);
        WriteDataFolder(r, 2);
        return r;
    }();
    return root;
}

// A copy of the pristine folder to damage.
std::string CopyData(const TempDir& into) {
    const std::string root = into / "data/";
    fs::copy(PristineData(), root, fs::copy_options::recursive);
    return root;
}

enum class Slot { Image, Sound };

struct Case {
    const char* what;
    std::string file;  // relative to the data folder
    Slot kind;
    int slot;          // image slot or sound number
    Harm harm;
    bool empties;      // the slot must end up empty
};

std::vector<Case> Cases() {
    const std::uint32_t kHuge = 0x7fffff00u;
    return {
        {"PNG cut in half", "fonts/editundo-hd.png", Slot::Image, ImgFont, [](const std::string& p) {
             fs::resize_file(p, fs::file_size(p) / 2);
         }, true},
        {"PNG cut inside its header", "menu-hd.png", Slot::Image, ImgMenu, Truncate(20), true},
        {"PNG signature only", "logo-hd.png", Slot::Image, ImgLogo, Truncate(8), true},
        {"zero-byte PNG", "heart-hd.png", Slot::Image, ImgHeart, Truncate(0), true},
        {"PNG with scrambled pixel data", "Deck_01-hd.png", Slot::Image, ImgDeck, Scramble(), false},
        {"PNG signature then noise", "BadgesA-hd.png", Slot::Image, ImgBadges, Junk(), true},
        {"PNG claiming 65535 by 65535 pixels", "parts-hd.png", Slot::Image, ImgParts,
         ClaimSize(65535, 65535), true},
        {"PNG claiming 1 by 1 pixels", "Pick-hd.png", Slot::Image, ImgPick, ClaimSize(1, 1), true},
        {"picture too small for its frames", "common/Buttons-hd.png", Slot::Image, ImgButtons,
         TooSmall(), true},
        {"font too small for its 128 cells", "fonts/editundo-hd.png", Slot::Image, ImgFont,
         TooSmall(), true},
        {"folder where a picture should be", "common/icons-hd.png", Slot::Image, ImgIcons, Folder(),
         true},
        {"FIFO where a picture should be", "BG_01-hd.png", Slot::Image, ImgBackground, Fifo(), true},
        {"link to /dev/zero as a picture", "common/dpad-hd.png", Slot::Image, ImgDpad,
         LinkTo("/dev/zero"), true},
        {"dangling link as a picture", "common/icade-hd.png", Slot::Image, ImgIcade,
         LinkTo("/nonexistent/velkin"), true},

        {"zero-byte WAV", "sfx/003.wav", Slot::Sound, 3, Truncate(0), true},
        {"WAV cut inside its header", "sfx/004.wav", Slot::Sound, 4, Truncate(30), true},
        {"WAV whose sizes reach far beyond the file", "sfx/005.wav", Slot::Sound, 5,
         Replace(Wav(kHuge, 1, 22050, 16, kHuge, 16)), false},
        {"WAV whose data size is 4 GB and holds nothing", "sfx/006.wav", Slot::Sound, 6,
         Replace(Wav(36, 1, 22050, 16, 0xffffffffu, 0)), true},
        {"WAV with no channels", "sfx/007.wav", Slot::Sound, 7,
         Replace(Wav(52, 0, 22050, 16, 8, 8)), true},
        {"WAV at a rate of 0", "sfx/010.wav", Slot::Sound, 10, Replace(Wav(52, 1, 0, 16, 8, 8)),
         true},
        {"WAV of 24-bit samples", "sfx/011.wav", Slot::Sound, 11,
         Replace(Wav(54, 1, 22050, 24, 9, 9)), true},
        {"PNG where a WAV should be", "sfx/012.wav", Slot::Sound, 12,
         [](const std::string& p) { fs::copy_file(p.substr(0, p.find("sfx/")) + "heart.png", p,
                                                   fs::copy_options::overwrite_existing); },
         true},
        {"folder where a WAV should be", "sfx/013.wav", Slot::Sound, 13, Folder(), true},
        {"FIFO where a WAV should be", "sfx/014.wav", Slot::Sound, 14, Fifo(), true},
        {"link to /dev/urandom as a WAV", "sfx/015.wav", Slot::Sound, 15, LinkTo("/dev/urandom"),
         true},
    };
}

// After loading: Enter starts a game, the board deals, turns and waits for
// picks; random clicks and a pause on the way change nothing of that.
void ExpectPlayable(Harness& h) {
    MyApp& app = *h.app;
    ASSERT_EQ(app.Loading, 0) << "the loader did not finish";
    ASSERT_EQ(app.Mode, ModeMenu);
    h.Tick(40);
    h.Tap(KeyEnter);
    h.Tick();
    ASSERT_EQ(app.Mode, ModeGame) << "Enter did not start a game";

    // Pause and resume with the keyboard.
    h.Tap(KeyEscape);
    EXPECT_EQ(app.Paused, 1);
    h.Tick(10);
    h.Tap(KeyEnter);  // resume is the entry selected when the panel opens
    h.Tick(20);
    EXPECT_EQ(app.Paused, 0) << "the pause panel did not close";

    int ticks = 0;
    while (app.Phase != PhasePick && ticks < 1500) {
        h.Tick();
        ++ticks;
    }
    EXPECT_EQ(app.Phase, PhasePick) << "the round never got to the picking";

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(0, jscrw), y(0, jscrh);
    for (int i = 0; i < 200 && app.Mode == ModeGame; ++i) h.Click(x(rng), y(rng));
    h.Tick(60);
}

int ImageDraws(const Harness& h) {
    int n = 0;
    for (const auto& d : h.hl.draws) n += d.call == HeadlessPlatform::Call::DrawImage;
    return n;
}

TEST(HostileData, EachDamagedFileEmptiesOnlyItsSlotAndTheGamePlays) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string root = CopyData(dir);
        c.harm(root + c.file);

        Harness h(root);
        testing::internal::CaptureStderr();  // refusals may say a line
        h.StartAndLoad();
        testing::internal::GetCapturedStderr();
        MyApp& app = *h.app;
        if (c.kind == Slot::Image) {
            if (c.empties) {
                EXPECT_FALSE(app.Img[c.slot]) << "image slot " << c.slot;
            }
            // The other pictures load as usual.
            for (int s : {ImgDeck, ImgHeart, ImgPick, ImgBackground, ImgBadges, ImgFont, ImgIcade,
                          ImgStudioLogo, ImgDpad, ImgButtons, ImgParts, ImgIcons, ImgLogo, ImgMenu}) {
                if (s != c.slot) {
                    EXPECT_TRUE(app.Img[s]) << "image slot " << s;
                }
            }
        } else {
            if (c.empties) {
                EXPECT_FALSE(app.Sfx[c.slot]) << "sound " << c.slot;
            }
            // A sound that decodes holds no more than the file's bytes.
            if (app.Sfx[c.slot]) {
                EXPECT_LE(app.Sfx[c.slot]->frameCount, 8);
            }
            for (int n : LoaderSounds()) {
                if (n != c.slot) {
                    EXPECT_TRUE(app.Sfx[n]) << "sound " << n;
                }
            }
        }
        h.Tick();
        EXPECT_GT(ImageDraws(h), 0) << "the menu shows no picture at all";
        ExpectPlayable(h);
    }
}

TEST(HostileData, NoUsableDataFolderStillPlays) {
    const std::vector<std::pair<const char*, std::function<std::string(const TempDir&)>>> cases = {
        {"no data folder", [](const TempDir& d) { return d / "missing/"; }},
        {"a file instead of the folder",
         [](const TempDir& d) {
             std::ofstream(d / "data") << "not a folder";
             return d / "data/";
         }},
        {"every file cut to 7 bytes",
         [](const TempDir& d) {
             const std::string root = CopyData(d);
             for (const auto& e : fs::recursive_directory_iterator(root))
                 if (e.is_regular_file()) fs::resize_file(e.path(), 7);
             return root;
         }},
        {"every file a folder",
         [](const TempDir& d) {
             const std::string root = CopyData(d);
             std::vector<fs::path> files;
             for (const auto& e : fs::recursive_directory_iterator(root))
                 if (e.is_regular_file()) files.push_back(e.path());
             for (const auto& f : files) {
                 fs::remove(f);
                 fs::create_directory(f);
             }
             return root;
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        Harness h(make(dir));
        h.StartAndLoad();
        for (const auto& img : h.app->Img) EXPECT_FALSE(img);
        for (const auto& sfx : h.app->Sfx) EXPECT_FALSE(sfx);
        // Buttons keep their hit areas without pictures.
        EXPECT_EQ(h.app->ImgInfo[3 * ImgButtons], 128);
        ExpectPlayable(h);
    }
}

}  // namespace
