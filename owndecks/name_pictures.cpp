// Names in any script as pictures among the font's letters (see
// name_pictures.h).
#include "name_pictures.h"

#include <algorithm>
#include <cmath>

#include "font_text.h"

namespace {

// In text for the font, a run of one of these bytes stands for the quoted
// name in text slot ImgOwnQuoted + (byte - kNameMark): the font's own codes
// stop well below them.
constexpr unsigned char kNameMark = 0xF0;
static_assert(kNameMark + kQuotedSlots - 1 <= 0xFF);

bool IsNameMark(char c) { return static_cast<unsigned char>(c) >= kNameMark; }

}  // namespace

std::string ForFont(const std::string& utf8) {
    std::string text = FontText(utf8);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

float NamePictures::Picture(DeckBoxHost& host, int slot, const std::string& text, float height, float maxWidth) {
    const int level = std::max(1, host.ArtLevel());
    const int pixels = static_cast<int>(std::lround(height * static_cast<float>(level)));
    const int widest = static_cast<int>(std::lround(maxWidth * static_cast<float>(level)));
    TextSlot& held = slots_[static_cast<std::size_t>(slot - ImgOwnName)];
    if (held.text != text || held.pixels != pixels || held.maxWidth != widest) {
        held = {text, pixels, widest, 0};
        const ImageRef image = TextImage(text, pixels, widest);
        host.PutImage(slot, image);
        int w = 0, h = 0;
        ImageSize(image, w, h);
        held.width = static_cast<float>(w) / static_cast<float>(level);
    }
    return held.width;
}

// The game's own words stay in its font.
std::string NamePictures::WithNames(DeckBoxHost& host, const std::string& utf8, int& nextSlot, float height,
                                    std::size_t maxChars, float advance) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = utf8.find('"', at);
        const std::size_t close = open == std::string::npos ? open : utf8.find('"', open + 1);
        if (close == std::string::npos) {
            out += ForFont(utf8.substr(at));
            return out;
        }
        out += ForFont(utf8.substr(at, open + 1 - at));
        const std::string name = utf8.substr(open + 1, close - open - 1);
        const std::string plain = ForFont(name);
        float width = 0;
        if (plain != name && nextSlot < ImgOwnQuoted + kQuotedSlots && maxChars > 6)
            width = Picture(host, nextSlot, name, height, static_cast<float>(maxChars - 4) * advance);
        if (width > 0) {
            const auto run = static_cast<std::size_t>(std::max(1.0f, std::ceil(width / advance)));
            out.append(run, static_cast<char>(kNameMark + (nextSlot - ImgOwnQuoted)));
            ++nextSlot;
        } else {
            out += plain;
        }
        out += '"';
        at = close + 1;
    }
}

// The font's letters, and each run of a name mark as its picture, at the
// run's start.
void NamePictures::Line(DeckBoxHost& host, float x, float y, const std::string& line, float advance, float lineH) {
    const float size = host.DrawSize();
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t j = i;
        const bool mark = IsNameMark(line[i]);
        while (j < line.size() && IsNameMark(line[j]) == mark && (!mark || line[j] == line[i])) ++j;
        const float left = x + static_cast<float>(i) * advance;
        if (mark) {
            const int slot = ImgOwnQuoted + (static_cast<unsigned char>(line[i]) - kNameMark);
            host.SetSize(1);
            const float width = slots_[static_cast<std::size_t>(slot - ImgOwnName)].width;
            // The font's quote mark stands at the left of its cell: the name
            // moves a little toward it, and away from the closing one.
            host.DrawImg(slot, std::round(left - 0.3f * advance + width / 2), y + lineH / 2, 0);
            host.SetSize(size);
        } else {
            host.Text(left, y, line.substr(i, j - i), 0, 0);
        }
        i = j;
    }
}
