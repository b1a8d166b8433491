// The question before a removal (see remove_question.h).
#include "remove_question.h"

#include <cmath>

#include "question_box.h"

int RemoveQuestion::Draw(DeckBoxHost& host, NamePictures& names, const std::string& full) {
    const float x0 = DrawQuestionBox(host, 100, 0, 0);
    host.Text(x0 + 128, 16, "Remove deck", 1, 0);
    std::string name = ForFont(full);
    if (name != full) {
        // In its own script, as the player wrote it.
        float glyphW = 0, glyphH = 0;
        host.GlyphSize(glyphW, glyphH);
        const float advance = glyphW * kQuestionText, lineH = glyphH * kQuestionText;
        int slot = ImgOwnQuoted;
        const std::string line = names.WithNames(host, "\"" + full + "\"?", slot, lineH, 26, advance);
        names.Line(host, std::round(x0 + 128 - static_cast<float>(line.size()) * advance / 2), 34, line, advance,
                   lineH);
    } else {
        if (name.size() > 20) name = name.substr(0, 19) + "~";
        host.Text(x0 + 128, 34, "\"" + name + "\"?", 1, 0);
    }
    // Remove on the left, keep on the right; the ring shows the keys' choice.
    return PointerAnswer(host, DrawAnswers(host, x0, choice_ == 1 ? 0 : 1));
}
