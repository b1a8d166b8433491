// The question about a deck file of a deck that is here (see
// same_deck_question.h).
#include "same_deck_question.h"

#include <cmath>

#include "question_box.h"

// Draws the question and returns the pointer's answer; the keys' choice is only read here, to
// place the ring. The name is first tried as a line from `names`, centred by its length, and falls
// back to shortened font text when that line exceeds 26 bytes.
int SameDeckQuestion::Draw(DeckBoxHost& host, NamePictures& names, const std::string& full) {
    const float x0 = DrawQuestionBox(host, 0, 70, 60);
    host.Text(x0 + 128, 16, "You have this deck", 1, 0);
    float glyphW = 0, glyphH = 0;
    host.GlyphSize(glyphW, glyphH);
    const float advance = glyphW * kQuestionText, lineH = glyphH * kQuestionText;
    int slot = ImgOwnQuoted;
    const std::string line = names.WithNames(host, "\"" + full + "\"", slot, lineH, 26, advance);
    if (line.size() <= 26) {
        names.Line(host, std::round(x0 + 128 - static_cast<float>(line.size()) * advance / 2), 34, line, advance,
                   lineH);
    } else {
        std::string name = ForFont(full);
        // A 30-byte name becomes its first 21 bytes plus "~", 24 with the quotes.
        if (name.size() > 22) name = name.substr(0, 21) + "~";
        host.Text(x0 + 128, 34, "\"" + name + "\"", 1, 0);
    }
    // Replace is choice 1 but sits on the left, hence index 0.
    const QuestionPress press = DrawAnswers(host, x0, choice_ == 1 ? 0 : 1);
    // Text draws with the current size and colour, so the captions set their own.
    host.SetSize(1);
    host.SetCol(255, 255, 255, 1);
    host.Text(x0 + 80, 116, "Replace", 1, 0);
    host.Text(x0 + 176, 116, "Keep both", 1, 0);
    host.ResetDraw();
    return PointerAnswer(host, press);
}
