// The notice of what became of a deck (see deck_notice.h).
#include "deck_notice.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Lays out and draws a short-lived message over the menu, fitted to the space its controls leave
// free. Say stores the words and sets the time to show them, and Draw wraps them, paints the box
// and records where it stands. Pressed tests touches against that record, so it answers for the
// last frame drawn, and LetGo cuts the time down to the fade. Quoted names become runs of marks
// before the wrapping, so a picture takes up room in a line as characters do.
constexpr int kNoticeTicks = 300;  // five seconds, and more per line
constexpr int kTicksPerLine = 60;
constexpr int kMaxNoticeTicks = 900;
constexpr int kFadeTicks = 30;
constexpr float kTextSize = 1.5f;

// Words onto lines of at most `width` characters; a longer word is cut.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
    // Starting with one empty line keeps lines.back() valid throughout, and an empty text gives
    // one blank line.
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        start = end + 1;
        // With width 8, a word of 20 leaves two full lines of 8 and goes on with its last 4. The
        // width must be above zero, or erase takes nothing and the loop does not end.
        while (word.size() > width) {
            if (!lines.back().empty()) lines.emplace_back();
            lines.back() = word.substr(0, width);
            word.erase(0, width);
            lines.emplace_back();
        }
        // The 1 is the space between: at width 10, "a deck" takes "of" (6 + 1 + 2 = 9), but "gone"
        // would make 11 and starts a new line.
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word;
    }
    return lines;
}

// The right and bottom edges are outside, so a box of no size holds no point. Draw relies on this
// when it shows nothing.
bool Inside(float px, float py, float x, float y, float w, float h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

std::vector<std::string> NoticeLines(const std::string& outcome, const std::vector<std::string>& notes,
                                     std::size_t width, std::size_t maxLines) {
    std::vector<std::string> lines = Wrap(outcome, width);
    // The outcome comes before the notes, yet it too is cut at the limit, without a mark.
    if (lines.size() > maxLines) lines.resize(maxLines);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        std::vector<std::string> more = Wrap(notes[i], width);
        // Counts this note as well, since it is unseen too if the loop stops here.
        const std::size_t left = notes.size() - i;
        // Room for this note and, unless it is the last, the line that counts the rest.
        if (lines.size() + more.size() + (left > 1 ? 1 : 0) <= maxLines) {
            lines.insert(lines.end(), more.begin(), more.end());
            continue;
        }
        bool allFiles = true;
        // The remaining notes are counted as files only if each begins with a quote mark; one
        // other note among them turns the wording to plain notes.
        for (std::size_t k = i; k < notes.size(); ++k) allFiles = allFiles && !notes[k].empty() && notes[k][0] == '"';
        const std::string rest = "... and " + std::to_string(left) +
                                 (allFiles ? (left == 1 ? " more file passed over." : " more files passed over.")
                                           : (left == 1 ? " more note." : " more notes."));
        // Each note placed before left a line spare, so only the outcome can have filled them all.
        // Its last line then gives way to the count.
        if (lines.size() >= maxLines) lines.back() = rest.substr(0, width);
        else lines.push_back(rest.substr(0, width));
        break;
    }
    return lines;
}

void DeckNotice::Say(const std::string& text, std::vector<std::string> notes) {
    text_ = text;
    notes_ = std::move(notes);
    // Longer for more to read.
    const int lines = 1 + static_cast<int>(notes_.size());
    // An outcome of 40 characters with two notes gets 300 + 120 + 40 = 460 ticks. The length of
    // the notes themselves does not count.
    ticks_ = std::min(kNoticeTicks + kTicksPerLine * (lines - 1) + static_cast<int>(text.size()), kMaxNoticeTicks);
}

std::string DeckNotice::Text() const {
    std::string text = text_;
    for (const std::string& note : notes_) text += " " + note;
    return text;
}

bool DeckNotice::Pressed(const DeckBoxHost& host) const {
    // A notice already fading takes no press, so the press goes to what lies under it.
    if (ticks_ <= kFadeTicks || text_.empty() || !host.InMenu()) return false;
    for (int i = 0; i < 10; ++i) {
        float x = 0, y = 0;
        if (host.TouchAt(i, x, y) && Inside(x, y, box_[0], box_[1], box_[2], box_[3])) return true;
    }
    return false;
}

// The smaller of the two, so a fade under way is not started again.
void DeckNotice::LetGo() { ticks_ = std::min(ticks_, kFadeTicks); }

void DeckNotice::Draw(DeckBoxHost& host, NamePictures& names) {
    // Emptied first, so the early returns below leave nothing to press.
    box_[2] = box_[3] = 0;
    if (ticks_ <= 0 || text_.empty()) return;
    const float W = host.ScreenW(), H = host.ScreenH();
    float glyphW = 0, glyphH = 0;
    host.GlyphSize(glyphW, glyphH);
    if (glyphW <= 0 || glyphH <= 0) return;  // no font yet
    // In landscape over the logo, left of the deck box and above the
    // difficulty buttons; in portrait in the column right of them. Neither
    // covers a control of the menu.
    float x0, y0, x1, y1;
    if (H <= W) {
        x0 = 8, x1 = W - 260, y0 = 68, y1 = 0.7f * H - 52;
    } else {
        x0 = std::max(0.3f * W + 52, 4.0f), x1 = W - 4, y0 = 148, y1 = H - 108;
    }
    // A narrow column takes smaller letters before the notice spreads over
    // the whole width.
    float size = kTextSize;
    // The 24 is the margin of 12 on both sides, so this asks whether twelve letters fit on a line.
    if (x1 - x0 - 24 < 12 * glyphW * size) size = 1;
    if (x1 - x0 - 24 < 10 * glyphW * size) x0 = 4, x1 = W - 4, size = kTextSize;
    const float advance = glyphW * size, lineH = glyphH * size;
    if (y1 - y0 < 3 * lineH + 16) y0 = 4, y1 = H - 4;
    const auto width = static_cast<std::size_t>((x1 - x0 - 24) / advance);
    // At least one line, which NoticeLines needs to have a last line to write on.
    const auto maxLines = static_cast<std::size_t>(std::max(1.0f, (y1 - y0 - 16) / lineH));
    const std::size_t chars = width > 8 ? width : 8;
    // Passed on by reference, so each name pictured takes the next slot; the notes take theirs
    // before the outcome does.
    int slot = ImgOwnQuoted;
    std::vector<std::string> notes;
    for (const std::string& note : notes_) notes.push_back(names.WithNames(host, note, slot, lineH, chars, advance));
    const std::vector<std::string> lines =
        NoticeLines(names.WithNames(host, text_, slot, lineH, chars, advance), notes, chars, maxLines);
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    const float boxW = static_cast<float>(longest) * advance + 24;
    const float boxH = static_cast<float>(lines.size()) * lineH + 16;
    // With 15 ticks left of the 30, everything is drawn at half strength.
    const float alpha = ticks_ < kFadeTicks ? static_cast<float>(ticks_) / kFadeTicks : 1.0f;
    const float x = std::floor((x0 + x1 - boxW) / 2), y = y0;
    box_[0] = x, box_[1] = y, box_[2] = boxW, box_[3] = boxH;
    host.ResetDraw();
    host.SetCol(0, 0, 80, 0.85f * alpha);
    host.Rect(x, y, boxW, boxH);
    host.SetCol(255, 255, 255, alpha);
    host.SetSize(size);
    for (std::size_t i = 0; i < lines.size(); ++i)
        names.Line(host, x + 12, y + 8 + lineH * static_cast<float>(i), lines[i], advance, lineH);
    host.ResetDraw();
}
