// What the deck box's questions share: a box over the built-in decks in the
// question's colour, its two answers (the cross on the left, the arrow on
// the right) and the pointer's answer. The keys' choice between the two is
// each question's own; the keys themselves are the keys' focus's.
#pragma once

#include "deck_box_host.h"

// The size of a question's words.
constexpr float kQuestionText = 1.5f;

// Answers as a question gives them this tick: none yet, or no question any
// more (its deck went meanwhile); else the question's own numbers.
constexpr int kNoAnswer = -1;
constexpr int kQuestionGone = -2;

// The box, in its colour; its left edge.
float DrawQuestionBox(DeckBoxHost& host, int r, int g, int b);

struct QuestionPress {
    bool left = false, right = false;
};
// The two answers, with a ring on the one `ring` names (0 left, 1 right,
// -1 none).
QuestionPress DrawAnswers(DeckBoxHost& host, float x0, int ring);
// 1 the left answer, 0 the right one, kNoAnswer: the press is taken.
int PointerAnswer(DeckBoxHost& host, const QuestionPress& press);
