// The saved state: settings, badges and the three score tables as one string
// of "|"-terminated integers, each block followed by its own checksum so a
// damaged block falls back to its defaults alone. Save and Load walk the same
// block description below; the checksum weights are frozen forever, because
// every state file ever written depends on them.
#include "../core/myapp.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kSettingsCount = 25;
constexpr int kBadgeWords = 8;
constexpr int kTableRows = 10;
constexpr int kLastTen = 30;  // the last-ten lists follow the three top-ten lists

// Checksum weights. All odd, so any change to a single value changes its
// block's checksum (an odd number is invertible modulo 2^32); distinct within
// a block, so swapped values are caught too. Never change these.
constexpr std::uint32_t SettingWeight(int i) { return 3u + 2u * static_cast<std::uint32_t>(i); }
constexpr std::uint32_t kBadgeWeight = 1;  // a plain sum
constexpr std::uint32_t TopWeight(int rank) { return 3u + 2u * static_cast<std::uint32_t>(rank); }
constexpr std::uint32_t LastWeight(int table, int r) {
    return 21u + 2u * static_cast<std::uint32_t>(10 * (table + 1) + r);
}

enum class Block { Settings, Badges, Table0, Table1, Table2 };
constexpr Block kBlocks[] = {Block::Settings, Block::Badges, Block::Table0, Block::Table1,
                             Block::Table2};

constexpr int BlockSize(Block b) {
    return b == Block::Settings ? kSettingsCount : b == Block::Badges ? kBadgeWords : 2 * kTableRows;
}

// The one description of the file: calls io(value, weight) for every value of
// a block, in file order. io may change the value: Save only reads it, Load
// and the reset store into it. Badge words are packed for the call and
// unpacked after it.
template <class Io>
void EachValue(MyApp& app, Block b, Io&& io) {
    switch (b) {
    case Block::Settings:
        for (int i = 0; i < kSettingsCount; ++i) io(app.Settings[i], SettingWeight(i));
        break;
    case Block::Badges:
        for (int w = 0; w < kBadgeWords; ++w) {
            std::uint32_t bits = 0;
            for (int j = 0; j < 32; ++j)
                if (app.Badges[32 * w + j]) bits |= 1u << j;
            int word = static_cast<int>(bits);  // bit 31 makes it negative
            io(word, kBadgeWeight);
            bits = static_cast<std::uint32_t>(word);
            for (int j = 0; j < 32; ++j) app.Badges[32 * w + j] = ((bits >> j) & 1u) != 0;
        }
        break;
    default: {
        int t = static_cast<int>(b) - static_cast<int>(Block::Table0);
        int base = kTableRows * t;
        for (int r = 0; r < kTableRows; ++r) {
            io(app.Scores[base + r], TopWeight(r));
            io(app.Scores[kLastTen + base + r], LastWeight(t, r));
        }
        break;
    }
    }
}

// What a bad block falls back to.
void ResetBlock(MyApp& app, Block b) {
    EachValue(app, b, [](int& v, std::uint32_t) { v = 0; });
    if (b == Block::Settings) {
        app.Settings[5] = 1;  // sound on
        app.Settings[1] = 1;  // first deck
    }
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string LoadedLine(Block b) {
    if (b == Block::Settings) return "Settings Loaded";
    if (b == Block::Badges) return "Badges Loaded";
    return "Highscore " + std::to_string(static_cast<int>(b) - static_cast<int>(Block::Table0)) +
           " Loaded";
}

std::string InvalidLine(Block b) {
    if (b == Block::Settings) return "Settings Checksum Invalid";
    if (b == Block::Badges) return "Badge Checksum Invalid";
    return "Highscore " + std::to_string(static_cast<int>(b) - static_cast<int>(Block::Table0)) +
           " Checksum Invalid";
}

std::vector<std::string_view> SplitParts(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = s.find('|', start);
        if (bar == std::string_view::npos) break;
        parts.push_back(s.substr(start, bar - start));
        start = bar + 1;
    }
    parts.push_back(s.substr(start));  // after the last "|": usually empty
    return parts;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Optional blanks and sign, then digits up to the first other character; no
// digits gives 0. Too many digits wrap around modulo 2^32, the same 32-bit
// arithmetic the checksums use, so any input has one defined value.
int ParseStatePart(std::string_view part) {
    std::size_t i = 0;
    while (i < part.size() && IsBlank(part[i])) ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '-' || part[i] == '+')) negative = part[i++] == '-';
    std::uint32_t value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(part[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

}  // namespace

int MyApp::Save() {
    std::string s;
    for (Block b : kBlocks) {
        std::uint32_t sum = 0;
        EachValue(*this, b, [&](int& v, std::uint32_t weight) {
            s += std::to_string(v) + "|";
            sum += static_cast<std::uint32_t>(v) * weight;
        });
        s += std::to_string(static_cast<int>(sum)) + "|";
    }
    SaveState(s);  // a failed write is retried by the next save
    if (DebugMode == 1) Say(s);
    return 0;
}

int MyApp::Load() {
    std::string s = LoadState();
    if (DebugMode == 1) Say(s);
    std::vector<std::string_view> parts = SplitParts(s);
    const std::size_t n = parts.size();
    std::size_t p = 0;

    for (Block b : kBlocks) {
        // Only a block whose values and checksum are all there is read.
        // A block that is not read leaves p where it was.
        std::size_t size = static_cast<std::size_t>(BlockSize(b));
        if (p + size >= n) continue;
        std::uint32_t sum = 0;
        std::size_t at = p;
        EachValue(*this, b, [&](int& v, std::uint32_t weight) {
            v = ParseStatePart(parts[at++]);
            sum += static_cast<std::uint32_t>(v) * weight;
        });
        p += size;
        int stored = ParseStatePart(parts[p++]);
        if (stored == static_cast<int>(sum)) {
            if (DebugMode == 1) Say(LoadedLine(b));
        } else {
            if (DebugMode == 1) Say(InvalidLine(b));
            ResetBlock(*this, b);
        }
    }

    if (Settings[10] < 64) Settings[10] = 64;
    if (Settings[11] < 64) Settings[11] = 64;
    if (Settings[12] < 8) Settings[12] = 10;
    if (Settings[1] < 1 || Settings[1] > 8) Settings[1] = 1;
    Deck = Settings[1];
    return 0;
}
