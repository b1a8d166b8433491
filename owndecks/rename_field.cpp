// The field for a deck's new name (see rename_field.h).
#include "rename_field.h"

#include "../decklib/names.h"
#include "question_box.h"

void RenameField::Type(const std::string& typed) {
    if (id_.empty()) return;
    for (const char c : typed) {
        if (c == kTypedEnter || c == kTypedEscape) {
            typedAnswer_ = c == kTypedEnter ? 1 : 0;
            break;
        }
        // The first key typed replaces the selected old name, or Backspace
        // clears it.
        if (std::exchange(whole_, false) && (c == kTypedBackspace || static_cast<unsigned char>(c) >= 0x20)) {
            text_.clear();
            if (c == kTypedBackspace) continue;
        }
        if (c == kTypedBackspace) {
            // One character back, however many bytes it took.
            while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xc0) == 0x80) text_.pop_back();
            if (!text_.empty()) text_.pop_back();
        } else if (text_.size() < kMaxNameBytes) {
            text_ += c;
        }
    }
    // A character cut at the limit would leave half of it.
    text_ = text_.size() > kMaxNameBytes ? CleanName(text_) : text_;
}

int RenameField::Draw(DeckBoxHost& host, NamePictures& names) {
    const float x0 = DrawQuestionBox(host, 0, 30, 90);
    host.Text(x0 + 128, 16, "Name of the deck", 1, 0);
    host.SetCol(0, 0, 0, 0.6f);
    host.Rect(x0 + 16, 34, 224, 22);
    // The end of the name, where the typing is, when it is too long to show.
    std::string shown = ForFont(text_);
    float pictureW = 0;
    if (shown != text_) {
        // In its own script: the last characters when it is long.
        std::size_t from = 0;
        for (std::size_t i = text_.size(), chars = 0; i > 0; --i)
            if ((static_cast<unsigned char>(text_[i - 1]) & 0xC0) != 0x80 && ++chars == 20) {
                from = i - 1;
                break;
            }
        pictureW = names.Picture(host, ImgOwnQuoted,
                                 (from > 0 ? "…" : "") + text_.substr(from) + (whole_ ? "" : "_"), 18, 216);
    }
    if (!whole_) shown += "_";
    if (shown.size() > 20) shown = "~" + shown.substr(shown.size() - 19);
    float glyphW = 0, glyphH = 0;
    host.GlyphSize(glyphW, glyphH);
    const float w = pictureW > 0 ? pictureW : static_cast<float>(shown.size()) * glyphW * kQuestionText;
    if (whole_ && !shown.empty()) {
        host.SetCol(60, 110, 220, 1);
        host.Rect(x0 + 128 - w / 2 - 2, 36, w + 4, 18);
    }
    host.SetCol(255, 255, 255, 1);
    if (pictureW > 0) {
        host.SetSize(1);
        host.DrawImg(ImgOwnQuoted, x0 + 128, 45, 0);
        host.SetSize(kQuestionText);
    } else {
        host.Text(x0 + 128, 37, shown, 1, 0);
    }

    // Cancel on the left, keep the name on the right, as the remove question.
    const QuestionPress press = DrawAnswers(host, x0, -1);
    int answer = std::exchange(typedAnswer_, -1);
    if (answer < 0) {
        const int pressed = PointerAnswer(host, press);  // 1: the left one
        if (pressed != kNoAnswer) answer = pressed == 1 ? 0 : 1;
    }
    return answer;
}
