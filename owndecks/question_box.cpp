// The box and the answers of the deck box's questions (see question_box.h).
#include "question_box.h"

namespace {

constexpr int kIconCross = 1;  // frames of the icon sheet
constexpr int kIconPlay = 3;

}  // namespace

float DrawQuestionBox(DeckBoxHost& host, int r, int g, int b) {
    // The returned x0 is the edge of a 256-unit column, 8 units left of the drawn box; DrawAnswers
    // measures from it, so pass it on unchanged.
    const float x0 = host.ScreenW() - 256, boxH = 144;
    host.ResetDraw();
    host.SetCol(r, g, b, 0.95f);
    host.Rect(x0 + 8, 8, 240, boxH - 16);
    host.SetCol(255, 255, 255, 1);
    host.SetSize(kQuestionText);
    return x0;
}

QuestionPress DrawAnswers(DeckBoxHost& host, float x0, int ring) {
    // Both stand 48 units either side of the column's middle, x0 + 128.
    const float y = 94, leftX = x0 + 80, rightX = x0 + 176;
    QuestionPress press;
    host.SetSize(2);
    host.SetCol(255, 50, 50, 1);
    press.left = host.Button(ImgIcons, leftX, y, kIconCross) != 0;
    host.SetSize(2);
    host.SetCol(50, 50, 250, 1);
    press.right = host.Button(ImgIcons, rightX, y, kIconPlay) != 0;
    // Here 0 is the left answer, the reverse of PointerAnswer, where left gives 1.
    if (ring >= 0) host.DrawRing(ring == 0 ? leftX : rightX, y, kRingSize);
    host.ResetDraw();
    return press;
}

int PointerAnswer(DeckBoxHost& host, const QuestionPress& press) {
    // A press already taken this tick answers nothing, even over a button.
    if (host.PressTaken() || !(press.left || press.right)) return kNoAnswer;
    host.TakePress();
    return press.left ? 1 : 0;
}
