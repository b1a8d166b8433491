// The panel of decks of your own: its layout, its drawing and what the
// pointer presses on it (see own_panel.h).
#include "own_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kIconCross = 1;  // frames of the icon sheet
constexpr int kIconPlay = 3;
constexpr float kCellW = 64, kCellH = 72;  // a thumbnail's room at scale 1
// A thumbnail's marks, from its centre at scale 1: the name tag on its top
// left corner, the remove mark on its top right, the share mark below it.
constexpr float kTagDX = -17, kRemoveDX = 18, kMarkDY = -26, kShareDY = -6;

bool Inside(float px, float py, float x, float y, float w, float h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

// A mark's plate: a box of its colour, `halfW` by `halfH` units either side
// of (x, y) at scale `s`, in a thin light frame; left white for what goes on it.
void Plate(DeckBoxHost& host, float x, float y, int halfW, int halfH, float s, float r, float g, float b) {
    host.SetCol(255, 255, 255, 0.9f);
    host.Rect(x - (halfW + 1) * s, y - (halfH + 1) * s, 2 * (halfW + 1) * s, 2 * (halfH + 1) * s);
    host.SetCol(r, g, b, 1);
    host.Rect(x - halfW * s, y - halfH * s, 2 * halfW * s, 2 * halfH * s);
    host.SetCol(255, 255, 255, 1);
}

}  // namespace

OwnPanel LayOutOwnPanel(float W, float H, int items) {
    OwnPanel p;
    const bool landscape = H <= W;
    // Right of the difficulty buttons (96 units wide), and in portrait right
    // of the pause panel's resume button too; below the built-in box; above
    // the credits button (128 units tall at the bottom right).
    const float beside = landscape ? 0.6f * W + 52 : std::max(0.3f * W + 52, 0.5f * W + 36);
    p.x = std::max({W - 256, beside, 4.0f});
    p.y = 148;
    p.w = W - 4 - p.x;
    p.h = H - 108 - p.y;
    if (p.w <= 0 || p.h <= 0 || items <= 0) return p;
    // The largest scale at which a page holds a few entries.
    const int wanted = std::min(items, 3);
    for (float s : {1.0f, 0.875f, 0.75f, 0.625f, 0.5f}) {
        const int rows = static_cast<int>(p.h / (kCellH * s));
        int cols = static_cast<int>(p.w / (kCellW * s));
        if (rows < 1 || cols < 1) continue;
        float gridX = p.x, gridW = p.w;
        if (cols * rows < items) {  // pages, with their arrows at the sides
            gridX += OwnPanel::kArrowW;
            gridW -= 2 * OwnPanel::kArrowW;
            cols = static_cast<int>(gridW / (kCellW * s));
            if (cols < 1) continue;
        }
        const int perPage = std::min(cols * rows, kOwnSlots);
        p.scale = s;
        p.cols = cols;
        p.rows = rows;
        p.perPage = perPage;
        p.pages = (items + perPage - 1) / perPage;
        p.gridX = gridX;
        p.pitchX = gridW / static_cast<float>(cols);
        p.pitchY = kCellH * s;
        if (perPage >= wanted) break;
    }
    return p;
}

Spot OwnPanel::At(int item) const {
    if (perPage <= 0 || item < 0) return Spot{};
    const int j = item % perPage;
    const float col = static_cast<float>(j % cols), row = static_cast<float>(j / cols);
    return Spot{std::round(gridX + pitchX * (col + 0.5f)), std::round(y + pitchY * (row + 0.5f)), scale};
}

Spot OwnPanel::NameTagAt(int item) const {
    Spot at = At(item);
    at.x += kTagDX * at.ring;
    at.y += kMarkDY * at.ring;
    return at;
}

Spot OwnPanel::ShareMarkAt(int item) const {
    Spot at = At(item);
    at.x += kRemoveDX * at.ring;
    at.y += kShareDY * at.ring;
    return at;
}

bool OwnPanel::Holds(float px, float py) const { return perPage > 0 && Inside(px, py, x, y, w, h); }

void LoadThumbnails(DeckBoxHost& host, const OwnPanel& p, int page, const std::vector<DeckInfo>& decks) {
    const int count = static_cast<int>(decks.size());
    for (int j = 0; j < kOwnSlots; ++j) {
        const int i = page * p.perPage + j;
        if (j < p.perPage && i < count)
            host.LoadImg(ImgOwnPick + j, decks[i].folder + "/" + kThumbnailName, 48, 64, 1, 1);
        else
            host.DropImage(ImgOwnPick + j);
    }
}

PanelPress DrawOwnPanel(DeckBoxHost& host, NamePictures& names, const OwnPanel& p, int page,
                        const std::vector<DeckInfo>& decks, bool canShare) {
    const int count = static_cast<int>(decks.size());
    const int items = count + 1;
    const float s = p.scale;
    PanelPress press;

    host.ResetDraw();
    host.SetCol(0, 0, 0, 0.9f);  // the score lists run behind it
    host.Rect(p.x, p.y, p.w, p.h);
    const int first = page * p.perPage;
    for (int item = first; item < std::min(items, first + p.perPage); ++item) {
        const Spot at = p.At(item);  // the layout once a tick, not once an entry
        host.ResetDraw();
        if (item == count) {
            // The add tile: a card-sized frame with a plus and a word.
            host.SetCol(255, 255, 255, 0.25f);
            host.Rect(at.x - 22 * s, at.y - 30 * s, 44 * s, 60 * s);
            host.SetCol(20, 20, 40, 0.9f);
            host.Rect(at.x - 20 * s, at.y - 28 * s, 40 * s, 56 * s);
            host.SetCol(120, 255, 120, 1);
            host.Rect(at.x - 12 * s, at.y - 12 * s, 24 * s, 6 * s);
            host.Rect(at.x - 3 * s, at.y - 21 * s, 6 * s, 24 * s);
            host.SetCol(255, 255, 255, 1);
            host.SetSize(s);
            host.Text(at.x, at.y + 8 * s, "Add", 1, 0);
            const bool on = host.MouseIn_Centered(at.x, at.y, 48 * s, 64 * s) != 0;
            if (on) press.item = item;
            continue;
        }
        const int slot = ImgOwnPick + (item - first);
        host.SetSize(s);
        if (host.Button(slot, at.x, at.y, 0)) press.item = item;
        // Its name, in any script, on a strip across the foot of the thumbnail.
        const float nameW = names.Picture(host, ImgOwnName + (item - first), decks[item].name, 10 * s, 60 * s);
        if (nameW > 0) {
            host.ResetDraw();
            host.SetCol(0, 0, 0, 0.75f);
            host.Rect(std::round(at.x - nameW / 2 - 2 * s), at.y + 21 * s, std::round(nameW + 4 * s), 12 * s);
            host.SetCol(255, 255, 255, 1);
            host.DrawImg(ImgOwnName + (item - first), at.x, at.y + 27 * s, 0);
        }
        // The marks win over the thumbnail under them.
        host.SetSize(0.6f * s);
        host.SetCol(255, 80, 80, 1);
        if (host.Button(ImgIcons, at.x + kRemoveDX * s, at.y + kMarkDY * s, kIconCross)) press.remove = item;
        host.ResetDraw();
        const float tagX = at.x + kTagDX * s, tagY = at.y + kMarkDY * s;
        Plate(host, tagX, tagY, 11, 6, s, 30, 40, 90);
        host.SetSize(s);
        host.Text(tagX, tagY - 4 * s, "Aa", 1, 0);
        if (host.MouseIn_Centered(tagX, tagY, 26 * s, 18 * s)) press.rename = item;
        if (canShare) {
            // An arrow out of a tray: send the deck on.
            const float shareX = at.x + kRemoveDX * s, shareY = at.y + kShareDY * s;
            Plate(host, shareX, shareY, 8, 8, s, 20, 110, 70);
            host.Rect(shareX - 6 * s, shareY + 4 * s, 12 * s, 2 * s);  // the tray
            host.Rect(shareX - 6 * s, shareY + 1 * s, 2 * s, 3 * s);
            host.Rect(shareX + 4 * s, shareY + 1 * s, 2 * s, 3 * s);
            host.Rect(shareX - 1 * s, shareY - 4 * s, 2 * s, 7 * s);   // the arrow's shaft
            for (int row = 0; row < 4; ++row)                           // and its head
                host.Rect(shareX - (1 + row) * s, shareY - (7 - row) * s, (2 + 2 * row) * s, 1 * s);
            if (host.MouseIn_Centered(shareX, shareY, 22 * s, 22 * s)) press.share = item;
        }
    }
    if (p.pages > 1) {
        // Dim at either end; the page, of how many, under the next arrow where there is room.
        const float y = p.ArrowY();
        host.ResetDraw();
        host.SetSize(0.7f);
        host.SetCol(255, 255, 255, page > 0 ? 1.0f : 0.3f);
        host.SetRot(180);
        if (host.Button(ImgIcons, p.PrevX(), y, kIconPlay)) press.turn = -1;
        host.SetRot(0);
        host.SetCol(255, 255, 255, page + 1 < p.pages ? 1.0f : 0.3f);
        if (host.Button(ImgIcons, p.NextX(), y, kIconPlay)) press.turn = 1;
        if (p.h >= 80) {
            host.SetCol(255, 255, 255, 1);
            host.SetSize(1);
            host.Text(p.NextX(), y + 16, std::to_string(page + 1) + "/" + std::to_string(p.pages), 1, 0);
        }
    }
    host.ResetDraw();
    return press;
}
