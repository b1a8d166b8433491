// The keys outside the board (see key_focus.h): the tick's sampling of
// pointer use and Tab; the main menu's ring over its four small buttons and
// the difficulty; the pause panel's entries and its Tab order, which reaches
// its deck button; the deck box's selection by keys and the questions over
// it.
#include "key_focus.h"

#include "../core/myapp.h"
#include "../owndecks/own_decks.h"

namespace {

constexpr int kActionKeys[] = {PlayAction, PlayAction2, PlayAction3, PlayAction4};
constexpr int kForward = 1;  // bits of tabHeld
constexpr int kBackward = 2;
constexpr int kMenuStops = 5;  // off, then the four small buttons in Tab order
constexpr int kPauseStops = 4; // quit, resume, sound, deck

}  // namespace

void KeyFocus::Tick() {
    s.tabStep = 0;
    if (app_.MDown != 0 || app_.MX != app_.OldMX || app_.MY != app_.OldMY) {
        s.cursorOn = 0;
        s.menuStop = FocusOff;
        s.deckSel = -1;
    }

    // Tab has no logical key (KeyLatch does not see it): one step per press.
    const int held = ((KeyDown(KeyTab) || KeyDown(KeyPadRightShoulder)) ? kForward : 0) |
                     (KeyDown(KeyPadLeftShoulder) ? kBackward : 0);
    if ((held & kForward) && !(s.tabHeld & kForward))
        s.tabStep = 1;
    else if ((held & kBackward) && !(s.tabHeld & kBackward))
        s.tabStep = -1;
    s.tabHeld = held;
}

// Also while the remove question shows, however it was opened: it has
// every key then.
bool KeyFocus::DeckBoxByKeys() const {
    return app_.DeckOpen == 1 && (s.deckSel >= 0 || (app_.Own && app_.Own->TakesKeys()));
}

// ------------------------------------------------------------ main menu

// Arrows choose the difficulty, any action key starts it; one action per
// press, tested in this order. The focus ring, while on, has them.
void KeyFocus::MenuKeys() {
    const bool ringKeys = RingKeys();
    const bool dialogOpen = app_.CreditsOpen != 0 || app_.BadgesOpen != 0;
    if (!ringKeys && app_.KeyLatch == 0 && !dialogOpen && (app_.PlayKey(PlayUp) || app_.PlayKey(PlayLeft)) &&
        app_.Difficulty > 1) {
        app_.KeyLatch = 1;
        app_.StepDifficulty(-1);
    }
    if (!ringKeys && app_.KeyLatch == 0 && !dialogOpen && (app_.PlayKey(PlayDown) || app_.PlayKey(PlayRight)) &&
        app_.Difficulty < 3) {
        app_.KeyLatch = 1;
        app_.StepDifficulty(1);
    }
    if (!ringKeys && app_.KeyLatch == 0 && !dialogOpen) {
        bool action = false;
        for (const int key : kActionKeys) action = action || app_.PlayKey(key);
        if (action) {
            app_.KeyLatch = 1;
            app_.StartSelectedGame();
        }
    }
}

// Tab (or a shoulder button) steps the ring over the sound switch, badge
// list, deck and credits buttons and back to off. While it is on, the arrows
// move it (but scroll an open badge list, as always), the first action key
// presses its button and back turns it off once no box is left to close.
bool KeyFocus::RingKeys() {
    if (DeckBoxByKeys()) return true;  // DeckBoxKeys reads them
    if (s.tabStep != 0) {
        s.menuStop = (s.menuStop + s.tabStep + kMenuStops) % kMenuStops;
        app_.PlaySFX(SfxClick, s.tabStep > 0 ? 1.2f : 0.8f, 0.5f, 0);
    }
    if (s.menuStop == FocusOff) return false;

    if (app_.TakeKey(PlayBack)) {
        s.menuStop = FocusOff;
        app_.PlaySFX(SfxClick, 0.8f, 0.5f, 0);
    } else if (app_.TakeKey(PlayAction)) {
        // The pointer's guards and actions; a box the keys open has them.
        if (app_.PressMenuButton(s.menuStop) && s.menuStop == FocusDeck) SelectCurrentDeck();
    } else if (app_.BadgesOpen == 0) {
        if (app_.TakeKey(PlayUp) || app_.TakeKey(PlayLeft)) {
            if (s.menuStop > FocusSound) {
                --s.menuStop;
                app_.PlaySFX(SfxClick, 0.8f, 0.5f, 0);
            }
        } else if (app_.TakeKey(PlayDown) || app_.TakeKey(PlayRight)) {
            if (s.menuStop < FocusCredits) {
                ++s.menuStop;
                app_.PlaySFX(SfxClick, 1.2f, 0.5f, 0);
            }
        }
    }
    return true;
}

void KeyFocus::DrawMenuRing() {
    if (s.menuStop == FocusOff) return;
    // An open deck box hides its button; a box opened by keys shows its own
    // selection instead.
    if (app_.DeckOpen == 1 && (DeckBoxByKeys() || s.menuStop == FocusDeck)) return;
    const Spot button = app_.MenuButtonAt(s.menuStop);
    app_.ResetDraw();
    app_.DrawRing(button.x, button.y, button.ring);
    app_.ResetDraw();
}

// ----------------------------------------------------------- pause panel

// Tab steps through every entry in reading order, the deck button last: the
// arrows alone never reach it.
void KeyFocus::PauseTab() {
    if (s.tabStep == 0 || DeckBoxByKeys()) return;
    const int order = (app_.PauseSel - PauseSelQuit + s.tabStep + kPauseStops) % kPauseStops;
    app_.SelectPauseEntry(order + PauseSelQuit, s.tabStep > 0 ? 1.2f : 0.8f);
}

// An entry's keys while it is selected, right after it is drawn: the action
// key presses it, the arrows move the selection on. A deck box opened by
// keys has them.
void KeyFocus::PauseEntryKeys(int sel) {
    if (app_.PauseSel != sel) return;
    auto key = [this](int code) { return !DeckBoxByKeys() && app_.TakeKey(code) != 0; };
    switch (sel) {
    case PauseSelResume:
        if (key(PlayAction)) {
            app_.ResumeGame();
        } else if (key(PlayLeft) || key(PlayUp)) {
            app_.SelectPauseEntry(PauseSelQuit, 0.8f);
        } else if (key(PlayRight)) {
            app_.SelectPauseEntry(PauseSelSound, 1.2f);
        }
        break;
    case PauseSelQuit:
        if (key(PlayAction)) {
            app_.QuitGame();
        } else if (key(PlayRight) || key(PlayDown)) {
            app_.SelectPauseEntry(PauseSelResume, 0.8f);
        }
        break;
    case PauseSelSound:
        if (key(PlayAction)) {
            app_.ToggleSound();
        } else if (key(PlayLeft) || key(PlayDown)) {
            app_.SelectPauseEntry(PauseSelResume, 0.8f);
        }
        break;
    default:
        break;
    }
}

// Back, last: the panel closes.
void KeyFocus::PauseBack() {
    if (!DeckBoxByKeys() && app_.TakeKey(PlayBack)) app_.ResumeGame();
}

void KeyFocus::PauseDeckStop(float x, float y) {
    if (app_.PauseSel != PauseSelDeck) return;
    // Under an open deck box the ring would be a second selection.
    if (app_.DeckOpen == 0) app_.DrawRing(x, y, kRingSize);
    if (!DeckBoxByKeys()) {
        if (app_.DeckOpen == 0 && app_.TakeKey(PlayAction))
            OpenDeckBox();
        else if (app_.TakeKey(PlayDown) || app_.TakeKey(PlayLeft))
            app_.SelectPauseEntry(PauseSelSound, 0.8f);
    }
    app_.ResetDraw();
}

// ------------------------------------------------------------- deck box

void KeyFocus::OpenDeckBox() {
    app_.OpenDeckBox();
    SelectCurrentDeck();
}

void KeyFocus::SelectCurrentDeck() {
    if (app_.Own && app_.Own->Chosen())
        s.deckSel = kDeckCount + app_.Own->ChosenIndex();
    else
        s.deckSel = app_.Deck >= 1 && app_.Deck <= kDeckCount ? app_.Deck - 1 : 0;
}

// The arrows move the selection over the decks (in rows of four, then your
// decks' panel, whose page follows it) and the first action key chooses;
// the second asks to remove a deck of your own, the third for its new name,
// the fourth shares it. Back is the tick's
// (MyApp::BackClosesBoxes).
void KeyFocus::DeckBoxKeys() {
    const int count = app_.DeckBoxCount();
    if (s.deckSel >= count) s.deckSel = count - 1;  // a deck of yours was removed
    OwnDecks* own = count > kDeckCount ? app_.Own.get() : nullptr;
    auto select = [this, count, own](int sel, float rate) {
        if (sel < 0 || sel >= count || sel == s.deckSel) return;
        s.deckSel = sel;
        if (own && sel >= kDeckCount) own->ShowItem(sel - kDeckCount);
        app_.PlaySFX(SfxClick, rate, 0.5f, 0);
    };
    if (app_.TakeKey(PlayAction)) {
        if (s.deckSel < kDeckCount)
            app_.ChooseDeck(s.deckSel + 1);
        else if (own)
            own->PressItem(s.deckSel - kDeckCount);
        return;
    }
    if (own && s.deckSel >= kDeckCount && s.deckSel - kDeckCount < own->Count() &&
        app_.TakeKey(PlayAction2)) {
        own->AskRemove(s.deckSel - kDeckCount);
        return;
    }
    if (own && s.deckSel >= kDeckCount && s.deckSel - kDeckCount < own->Count() &&
        app_.TakeKey(PlayAction3)) {
        own->AskRename(s.deckSel - kDeckCount);
        return;
    }
    if (own && own->CanShare() && s.deckSel >= kDeckCount && s.deckSel - kDeckCount < own->Count() &&
        app_.TakeKey(PlayAction4)) {
        own->ShareDeck(s.deckSel - kDeckCount);
        return;
    }
    const int item = s.deckSel - kDeckCount;  // on your decks' panel when >= 0
    auto vertical = [&](int dy, float rate) {
        if (item < 0) {
            const int to = s.deckSel + dy * kDecksPerRow;
            if (to >= kDeckCount && own) {
                select(kDeckCount + own->FirstOnPage(), rate);  // the page shown
            } else {
                select(to, rate);
            }
        } else {
            const int to = own->StepItem(item, 0, dy);
            select(to < 0 ? kDeckCount - kDecksPerRow : kDeckCount + to, rate);
        }
    };
    if (app_.TakeKey(PlayLeft)) {
        select(s.deckSel - 1, 0.8f);
    } else if (app_.TakeKey(PlayRight)) {
        select(s.deckSel + 1, 1.2f);
    } else if (app_.TakeKey(PlayUp)) {
        vertical(-1, 0.8f);
    } else if (app_.TakeKey(PlayDown)) {
        vertical(1, 1.2f);
    }
    CursorArt();
    app_.ResetDraw();
    const Spot deck = app_.DeckPreviewAt(s.deckSel);
    app_.DrawImg(ImgCursor, deck.x, deck.y, 0);
}

// Left and Right move the keys' choice between a question's two answers,
// the first action key gives it, Back gives the question's own answer. The
// name field has the typing; a pad, which cannot type, has its Back.
int KeyFocus::QuestionKeys() {
    OwnDecks& own = *app_.Own;
    if (own.Renaming()) return app_.KeyLatch == 0 && KeyDown(KeyPadBack) ? 0 : kNoAnswer;
    if (app_.TakeKey(PlayAction)) return own.KeysChoice();
    if (app_.TakeKey(PlayLeft)) {
        own.SetKeysChoice(1);
        app_.PlaySFX(SfxClick, 0.8f, 0.5f, 0);
    } else if (app_.TakeKey(PlayRight)) {
        own.SetKeysChoice(0);
        app_.PlaySFX(SfxClick, 1.2f, 0.5f, 0);
    } else if (app_.TakeKey(PlayBack)) {
        return own.BackAnswer();
    }
    return kNoAnswer;
}
