// Playing by keys and gamepad alone: the card cursor (placement, moves over
// holes and edges, repeat, picks that take the pointer's path), the menu's
// focus ring and its guards, the deck box by keys (menu and pause panel), a
// pause on losing the window's focus, and the same through the headless
// joystick. Also the rule they share: a game played with the pointer alone
// records the same pictures and sounds with these aids switched off.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game_player.h"
#include "focus/key_focus.h"
#include "harness.h"

namespace {

using board::Cell;
using Record = Harness::Record;

constexpr int kShoulderL = KeyJoy0Button0 + 4;
constexpr int kShoulderR = KeyJoy0Button0 + 5;
constexpr int kPadA = KeyJoy0Button0 + 0;
constexpr int kPadBack = KeyJoy0Button0 + 7;
constexpr int kPadRight = KeyJoy0Button0 + 10;

// ---------------------------------------------------------------- moves

// A board drawn as rows of text: '#' a card, '.' an empty cell.
void SetBoard(MyApp& app, const std::vector<const char*>& rows) {
    app.Board.fill(0);
    app.BoardH = static_cast<int>(rows.size());
    app.BoardW = static_cast<int>(std::strlen(rows[0]));
    for (int y = 0; y < app.BoardH; ++y)
        for (int x = 0; x < app.BoardW; ++x)
            if (rows[y][x] == '#') app.Board[PlaneValue + Cell(x, y)] = 1;
}

TEST(CardCursor, MovesToTheNearestCardInADirection) {
    const std::vector<const char*> full = {"###", "###"};
    const std::vector<const char*> holes = {
        "#.#..#",
        "......",
        "#..#..",
        "...#.#",
    };
    struct Case {
        const char* what;
        const std::vector<const char*>* board;
        int x, y, dx, dy, wantX, wantY;
    } cases[] = {
        {"next cell", &full, 0, 0, 1, 0, 1, 0},
        {"right edge stays", &full, 2, 1, 1, 0, 2, 1},
        {"top edge stays", &full, 1, 0, 0, -1, 1, 0},
        {"bottom edge stays", &full, 1, 1, 0, 1, 1, 1},
        {"over a hole in the row", &holes, 0, 0, 1, 0, 2, 0},
        {"over two holes", &holes, 2, 0, 1, 0, 5, 0},
        {"down a column over an empty row", &holes, 0, 0, 0, 1, 0, 2},
        {"the same row beats a nearer diagonal", &holes, 0, 2, 1, 0, 3, 2},
        {"no card in the row: the nearest within 45 degrees", &holes, 3, 2, 1, 0, 5, 3},
        {"down over two empty rows", &holes, 5, 0, 0, 1, 5, 3},
        {"nothing within 45 degrees stays", &holes, 0, 2, 0, 1, 0, 2},
        {"left to the diagonal", &holes, 3, 3, -1, 0, 0, 2},
        {"up the column", &holes, 3, 3, 0, -1, 3, 2},
        {"last card of the left column stays", &holes, 0, 2, -1, 0, 0, 2},
    };
    MyApp app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBoard(app, *c.board);
        app.Keys->s.cursorX = c.x;
        app.Keys->s.cursorY = c.y;
        app.Keys->MoveCursor(c.dx, c.dy);
        EXPECT_EQ(app.Keys->s.cursorX, c.wantX);
        EXPECT_EQ(app.Keys->s.cursorY, c.wantY);
    }
}

TEST(CardCursor, KeepsItsCellWhileItHoldsACardElseTakesTheNearest) {
    MyApp app;
    struct Case {
        const char* what;
        std::vector<const char*> board;
        float x, y;
        int wantX, wantY;
    } cases[] = {
        // The middle of the opening block lies between four cards: the
        // first in column order wins.
        {"mid-board on the opening block", {"......", ".##...", ".##...", "......"}, 1.5f, 1.5f, 1, 1},
        {"its own card", {"##.", "##."}, 1, 1, 1, 1},
        // A new game, or a smaller window, left its cell empty.
        {"an empty cell: the nearest card", {"##....", "##...#"}, 4, 0, 5, 1},
        {"cells are wider than high apart", {"#...", "....", "...#"}, 1, 1, 0, 0},
        {"beyond the board", {"##", "##"}, 9, 9, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBoard(app, c.board);
        app.Keys->PlaceCursor(c.x, c.y);
        EXPECT_EQ(app.Keys->s.cursorX, c.wantX);
        EXPECT_EQ(app.Keys->s.cursorY, c.wantY);
    }
}

// ----------------------------------------------------------- in a game

// The cursor's frame in the last tick's list, or none.
std::vector<Record> Frames(const Harness& h) { return h.ImagesOf(ImgCursor); }

// Holds a key for one tick and releases it for one.
void Tap(Player& p, int code) {
    p.h.hl.SetKey(code, true);
    p.Step();
    p.h.hl.SetKey(code, false);
    p.Step();
}

// A Normal game waiting for its first picks, on a board of four cards.
struct Picking : Player {
    Picking() : Player(2) { EXPECT_TRUE(StepUntil([&] { return ReadyToPick(); })); }
    int CursorCell() const { return Cell(app.Keys->s.cursorX, app.Keys->s.cursorY); }
};

TEST(CardCursor, ShowsOnlyWhilePickingAndHidesOnThePointer) {
    Player p(2);
    // Before the picking starts a direction shows nothing.
    p.Steps(30);
    Tap(p, KeyArrowRight);
    EXPECT_EQ(p.app.Keys->s.cursorOn, 0);
    EXPECT_TRUE(Frames(p.h).empty());

    ASSERT_TRUE(p.StepUntil([&] { return p.ReadyToPick(); }));
    Tap(p, KeyArrowRight);
    // The first press shows it, unmoved, on the card nearest the middle
    // that can be picked: here the middle card (5, 2) is the one the game
    // turned up, so the card beside it.
    ASSERT_EQ(p.app.Keys->s.cursorOn, 1);
    const int sx = p.app.Keys->s.cursorX, sy = p.app.Keys->s.cursorY;
    EXPECT_EQ(p.app.Board[PlaneFlip + Cell(sx, sy)], board::kFaceDown);
    EXPECT_EQ(std::abs(sx - 5) + std::abs(sy - 2), 1);
    auto frames = Frames(p.h);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].x, p.ScreenX(Cell(sx, sy)));
    EXPECT_EQ(frames[0].y, p.ScreenY(Cell(sx, sy)));
    EXPECT_EQ(frames[0].w, 1.0f);
    EXPECT_EQ(frames[0].alpha, 1.0f);
    Tap(p, KeyArrowRight);
    const int moved = Cell(sx + 1, sy);
    EXPECT_EQ(Cell(p.app.Keys->s.cursorX, p.app.Keys->s.cursorY), moved);

    // Paused: hidden, and back where it was after the resume.
    Tap(p, KeyEscape);
    EXPECT_TRUE(Frames(p.h).empty());
    Tap(p, KeyEscape);
    p.Steps(15);
    ASSERT_EQ(p.app.Paused, 0);
    ASSERT_EQ(Frames(p.h).size(), 1u);
    EXPECT_EQ(Frames(p.h)[0].x, p.ScreenX(moved));

    // The pointer moves: gone until the next direction.
    p.h.MoveTo(10, 400);
    p.Step();
    EXPECT_EQ(p.app.Keys->s.cursorOn, 0);
    EXPECT_TRUE(Frames(p.h).empty());
    Tap(p, KeyArrowDown);
    EXPECT_EQ(Cell(p.app.Keys->s.cursorX, p.app.Keys->s.cursorY), moved);
    EXPECT_EQ(Frames(p.h).size(), 1u);
}

TEST(CardCursor, AHeldDirectionRepeatsAfterADelay) {
    Player p(2);
    ASSERT_TRUE(p.StepUntil([&] { return p.ReadyToPick(); }));
    // A wider row to travel: the rest of row 2 holds cards too.
    for (int x = 0; x < 11; ++x) p.app.Board[PlaneValue + Cell(x, 2)] = 1 + x % 2;
    Tap(p, KeyArrowLeft);  // shows it on (5, 2)
    p.h.hl.SetKey(KeyArrowRight, true);
    std::vector<int> movedAt;
    int last = p.app.Keys->s.cursorX;
    for (int t = 1; t <= 30; ++t) {
        p.Step();
        if (p.app.Keys->s.cursorX != last) movedAt.push_back(t);
        last = p.app.Keys->s.cursorX;
    }
    p.h.hl.SetKey(KeyArrowRight, false);
    // At once, after 18 ticks (0.3 s), then every 5 until the edge.
    EXPECT_EQ(movedAt, (std::vector<int>{1, 18, 23, 28}));
    EXPECT_EQ(p.app.Keys->s.cursorX, 9);
}

// Everything a pick can change, for comparing two games.
struct Snapshot {
    std::vector<int> board;
    std::vector<int> picked;
    std::vector<float> particles;
    int score, combo, comboGoal, hints, pickCount, lives, phase, seed;
    std::vector<std::pair<long, int>> sounds;  // tick, slot
    bool operator==(const Snapshot&) const = default;
};
Snapshot Take(const Player& p) {
    Snapshot s;
    s.board.assign(p.app.Board.begin(), p.app.Board.end());
    s.picked.assign(p.app.Picked.begin(), p.app.Picked.end());
    s.particles.assign(p.app.Particles.begin(), p.app.Particles.end());
    s.score = p.app.Score;
    s.combo = p.app.Combo;
    s.comboGoal = p.app.ComboGoal;
    s.hints = p.app.Hints;
    s.pickCount = p.app.PickCount;
    s.lives = p.app.Lives;
    s.phase = p.app.Phase;
    s.seed = Seed;
    for (const SoundAt& a : p.sounds) s.sounds.push_back({a.tick, a.slot});
    return s;
}

TEST(CardCursor, AKeyPickTakesThePointersPath) {
    // The same deal twice: once every card is picked by the pointer, once by
    // the cursor (placed on the card in a tick of its own in both games).
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right picks" : "wrong picks");
        std::vector<Snapshot> runs;
        for (bool byKey : {false, true}) {
            Picking p;
            std::vector<int> seen;
            for (int c : p.shown) seen.push_back(p.Value(c));
            for (int v : seen) {
                const int c = p.FaceDown(v, right);
                ASSERT_GE(c, 0);
                if (byKey) {
                    p.app.Keys->s.cursorOn = 1;
                    p.app.Keys->s.cursorX = c % 15;
                    p.app.Keys->s.cursorY = c / 15;
                    p.Step();
                    Tap(p, KeySpace);
                } else {
                    p.Step();
                    p.Pick(c);
                }
            }
            p.Steps(40);  // judged, the sparks flying
            runs.push_back(Take(p));
        }
        EXPECT_TRUE(runs[0] == runs[1]);
        EXPECT_EQ(runs[0].score, right ? 1 + 2 + 5 : 0);
        EXPECT_EQ(runs[1].lives, right ? 3 : 2);
    }
}

// Every card of the board is reached from the cursor's card by the arrows.
bool AllCardsReachable(MyApp& app) {
    const int startX = app.Keys->s.cursorX, startY = app.Keys->s.cursorY;
    std::vector<int> seen = {Cell(startX, startY)}, todo = seen;
    while (!todo.empty()) {
        const int c = todo.back();
        todo.pop_back();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            app.Keys->s.cursorX = c % 15;
            app.Keys->s.cursorY = c / 15;
            app.Keys->MoveCursor(dx, dy);
            const int to = Cell(app.Keys->s.cursorX, app.Keys->s.cursorY);
            if (app.Board[PlaneValue + to] == 0) return false;  // never onto a hole
            if (std::find(seen.begin(), seen.end(), to) == seen.end()) {
                seen.push_back(to);
                todo.push_back(to);
            }
        }
    }
    app.Keys->s.cursorX = startX;
    app.Keys->s.cursorY = startY;
    int cards = 0;
    for (int c = 0; c < 225; ++c) cards += app.Board[PlaneValue + c] != 0 ? 1 : 0;
    return static_cast<int>(seen.size()) == cards;
}

TEST(CardCursor, KeepsItsCellThroughShufflesAndNewPairs) {
    // Hard: a shuffle after every odd win, a new pair after every even one.
    Player p(3);
    ASSERT_TRUE(p.StepUntil([&] { return p.ReadyToPick(); }));
    Tap(p, KeyArrowDown);  // shown on (5, 2)
    const int home = Cell(6, 3);
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(p.StepUntil([&] { return p.ReadyToPick(); }));
        if (round > 1) {
            // Still on its cell, shown without a new key.
            EXPECT_EQ(Cell(p.app.Keys->s.cursorX, p.app.Keys->s.cursorY), home);
            ASSERT_EQ(Frames(p.h).size(), 1u);
            EXPECT_EQ(Frames(p.h)[0].x, p.ScreenX(home));
            EXPECT_EQ(Frames(p.h)[0].y, p.ScreenY(home));
            EXPECT_TRUE(AllCardsReachable(p.app));
        }
        std::vector<int> seen;
        for (int c : p.shown) seen.push_back(p.Value(c));
        p.shown.clear();
        for (int v : seen) {
            const int c = p.FaceDown(v);
            p.app.Keys->s.cursorX = c % 15;
            p.app.Keys->s.cursorY = c / 15;
            Tap(p, KeySpace);
        }
        p.app.Keys->s.cursorX = home % 15;
        p.app.Keys->s.cursorY = home / 15;
        ASSERT_TRUE(p.AwaitJudging());
        EXPECT_EQ(p.app.Lives, 3);
    }
    EXPECT_EQ(p.app.PairCount, 4);

    // A new game leaves its cell empty: the first press finds the nearest card.
    p.app.Keys->s.cursorX = 0;
    p.app.Keys->s.cursorY = 0;
    p.app.Keys->s.cursorOn = 0;
    p.app.Mode = ModeLoadGame;
    ASSERT_TRUE(p.StepUntil([&] { return p.app.Mode == ModeGame && p.ReadyToPick(); }));
    Tap(p, KeyArrowUp);
    EXPECT_EQ(Cell(p.app.Keys->s.cursorX, p.app.Keys->s.cursorY), Cell(5, 2));
}

TEST(CardCursor, OnePickPerPressAndNoneOnACardAlreadyUp) {
    Picking p;
    const int first = p.FaceDown(p.Value(p.shown[0]));
    p.app.Keys->s.cursorOn = 1;
    p.app.Keys->s.cursorX = first % 15;
    p.app.Keys->s.cursorY = first / 15;
    p.h.hl.SetKey(KeySpace, true);
    p.Steps(30);  // held: one pick
    EXPECT_EQ(p.app.PickCount, 1);
    p.h.hl.SetKey(KeySpace, false);
    p.Step();
    Tap(p, KeySpace);  // the card under the cursor is already up
    EXPECT_EQ(p.app.PickCount, 1);
}

// ------------------------------------------- the pointer-only game is the same

// One call on the sound channels: a play with its file, or a setting of
// rate, volume or pan with its value.
struct ChannelCall {
    long tick;
    HeadlessPlatform::ChannelOp op;
    int channel;
    std::string path;
    float value;
    bool operator==(const ChannelCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ChannelCall& c) {
    return out << "tick " << c.tick << " op " << static_cast<int>(c.op) << " channel " << c.channel << " "
               << c.path << " " << c.value;
}

// The display list of every tick, the sound calls and the saved state.
struct Trace {
    std::vector<std::vector<float>> lists;
    std::vector<ChannelCall> sounds;
    std::string state;
};

void Click(Player& p, float x, float y) {
    p.h.MoveTo(x, y);
    p.h.Press();
    p.Step();
    p.h.Release();
    p.Step();
}

Trace PlayWithThePointer(bool keyAids) {
    Player p(3);
    if (!keyAids) p.app.Keys.reset();
    Trace t;
    p.afterTick = [&] {
        t.lists.emplace_back(p.app.DrawList.begin(), p.app.DrawList.begin() + p.app.DrawLen);
        for (const auto& c : p.h.hl.channelLog) t.sounds.push_back({p.tick, c.op, c.channel, c.path, c.value});
    };
    // Won, lost with a wrong first pick, won, then lost twice: over.
    const std::vector<std::vector<int>> rounds = {{}, {1}, {}, {2}, {1}};
    for (const auto& wrong : rounds) {
        // A round that does not play would cut both traces short alike.
        if (!p.PlayRound(wrong) || !p.AwaitJudging()) {
            ADD_FAILURE() << "a round did not play, key aids " << (keyAids ? "on" : "off");
            break;
        }
        p.h.MoveTo(16, 16);  // wander over the pause icon, and press it once
        p.Steps(3);
    }
    Click(p, 16, 16);
    p.Steps(20);
    Click(p, 320, 240);  // resume
    p.StepUntil([&] { return p.app.Mode == ModeMenu; });
    p.Steps(40);
    Click(p, 320, 32);        // sound off
    Click(p, 640 - 38, 38);   // the deck box
    Click(p, 640 - 160, 36);  // deck 2
    p.Steps(5);
    p.app.Save();
    t.state = p.h.hl.LoadState();
    return t;
}

TEST(KeyAids, APointerOnlyGameRecordsTheSameWithThemSwitchedOff) {
    const Trace on = PlayWithThePointer(true);
    const Trace off = PlayWithThePointer(false);
    ASSERT_EQ(on.lists.size(), off.lists.size());
    ASSERT_GT(on.lists.size(), 1000u);
    for (std::size_t i = 0; i < on.lists.size(); ++i) {
        ASSERT_EQ(on.lists[i].size(), off.lists[i].size()) << "tick " << i;
        ASSERT_EQ(std::memcmp(on.lists[i].data(), off.lists[i].data(), on.lists[i].size() * sizeof(float)), 0)
            << "tick " << i;
    }
    // Every play with its rate, volume and pan, on the same channel.
    ASSERT_GT(on.sounds.size(), 100u);
    ASSERT_EQ(on.sounds.size(), off.sounds.size());
    for (std::size_t i = 0; i < on.sounds.size(); ++i) ASSERT_EQ(on.sounds[i], off.sounds[i]) << "call " << i;
    EXPECT_EQ(on.state, off.state);
    EXPECT_FALSE(on.state.empty());
}

// ------------------------------------------------------------- menu ring

class MenuRing : public ::testing::Test {
protected:
    MenuRing() : h(GameData()) {
        h.StartAndLoad();
        h.Tick(40);
    }
    // The ring's record this tick: (x, y, size), or size 0 when off.
    Record Ring() const {
        for (const Record& r : h.ImagesOf(ImgIcons))
            if (r.frame == 6) return r;
        return Record{};
    }
    void Press(int code) {
        h.hl.channelLog.clear();
        h.Tap(code);
    }
    Harness h;
    MyApp& app = *h.app;
};

TEST_F(MenuRing, TabVisitsTheFourButtonsThenTurnsOff) {
    const float W = 640, H = 480;
    struct Stop {
        float x, y, size;
    } stops[] = {{320, 32, 2.5f}, {32, 32, 2.5f}, {W - 38, 38, 2.5f}, {W - 70, H - 40, 4}};
    for (int round = 0; round < 2; ++round) {
        for (const Stop& s : stops) {
            h.hl.SetKey(round == 0 ? KeyTab : kShoulderR, true);
            h.Tick();
            EXPECT_EQ(Ring().x, s.x);
            EXPECT_EQ(Ring().y, s.y);
            EXPECT_EQ(Ring().w, s.size);
            h.Tick(3);  // held: no further step
            EXPECT_EQ(Ring().x, s.x);
            h.hl.SetKey(round == 0 ? KeyTab : kShoulderR, false);
            h.Tick();
        }
        h.Tap(round == 0 ? KeyTab : kShoulderR);
        EXPECT_EQ(app.Keys->s.menuStop, FocusOff);
        EXPECT_EQ(Ring().w, 0);
    }
    // The left shoulder goes the other way round.
    h.Tap(kShoulderL);
    EXPECT_EQ(app.Keys->s.menuStop, FocusCredits);
    h.Tap(kShoulderL);
    EXPECT_EQ(app.Keys->s.menuStop, FocusDeck);
}

TEST_F(MenuRing, ArrowsMoveItAndNoKeyStartsAGame) {
    h.Tap(KeyTab);
    for (int code : {KeyArrowRight, KeyArrowDown, KeyArrowRight, KeyArrowRight})
        h.Tap(code);
    EXPECT_EQ(app.Keys->s.menuStop, FocusCredits);  // stops at the last button
    for (int code : {KeyArrowLeft, KeyArrowUp, KeyArrowUp, KeyArrowUp})
        h.Tap(code);
    EXPECT_EQ(app.Keys->s.menuStop, FocusSound);
    EXPECT_EQ(app.Difficulty, 2);
    for (int code : {'X', 'C', 'V'}) h.Tap(code);
    EXPECT_EQ(app.Mode, ModeMenu);

    // Back turns it off, and the keys are the difficulty's again.
    h.Tap(KeyEscape);
    EXPECT_EQ(app.Keys->s.menuStop, FocusOff);
    h.Tap(KeyArrowLeft);
    EXPECT_EQ(app.Difficulty, 1);
}

TEST_F(MenuRing, TheActionKeyPressesTheButtonWithItsGuards) {
    // Sound: off silently, on with the click.
    h.Tap(KeyTab);
    Press(KeySpace);
    EXPECT_EQ(app.Settings[5], 0);
    EXPECT_TRUE(h.Played().empty());
    Press(KeySpace);
    EXPECT_EQ(app.Settings[5], 1);
    EXPECT_EQ(h.Played().size(), 1u);

    // The badge list opens and closes; open, it keeps the deck and the
    // credits shut.
    h.Tap(KeyTab);
    Press(KeySpace);
    EXPECT_EQ(app.BadgesOpen, 1);
    h.Tap(KeyTab);
    Press(KeySpace);
    EXPECT_EQ(app.DeckOpen, 0);
    h.Tap(KeyTab);
    Press(KeySpace);
    EXPECT_EQ(app.CreditsOpen, 0);
    EXPECT_TRUE(h.Played().empty());
    h.Tap(kShoulderL);
    h.Tap(kShoulderL);
    Press(KeySpace);
    EXPECT_EQ(app.BadgesOpen, 0);

    // Credits: back closes the box and keeps the ring; back again, ring off.
    h.Tap(KeyTab);
    h.Tap(KeyTab);
    Press(KeySpace);
    EXPECT_EQ(app.CreditsOpen, 1);
    h.Tap(KeyEscape);
    EXPECT_EQ(app.CreditsOpen, 0);
    EXPECT_EQ(app.Keys->s.menuStop, FocusCredits);
    h.Tap(KeyEscape);
    EXPECT_EQ(app.Keys->s.menuStop, FocusOff);
}

TEST_F(MenuRing, ThePointerTakesTheFocusBack) {
    h.Tap(KeyTab);
    ASSERT_EQ(app.Keys->s.menuStop, FocusSound);
    h.MoveTo(200, 200);
    h.Tick();
    EXPECT_EQ(app.Keys->s.menuStop, FocusOff);
    EXPECT_EQ(Ring().w, 0);
}

// ------------------------------------------------------- deck box by keys

TEST_F(MenuRing, TheDeckBoxByKeys) {
    for (int i = 0; i < 3; ++i) h.Tap(KeyTab);
    Press(KeySpace);
    ASSERT_EQ(app.DeckOpen, 1);
    EXPECT_EQ(app.Keys->s.deckSel, 0);  // on the current deck
    struct Move {
        int key, sel;
    } moves[] = {{KeyArrowLeft, 0}, {KeyArrowUp, 0},   {KeyArrowRight, 1}, {KeyArrowDown, 5},
                 {KeyArrowDown, 5}, {KeyArrowRight, 6}, {KeyArrowRight, 7}, {KeyArrowRight, 7},
                 {KeyArrowUp, 3}};
    for (const Move& m : moves) {
        h.Tap(m.key);
        EXPECT_EQ(app.Keys->s.deckSel, m.sel) << "key " << m.key;
        ASSERT_EQ(h.ImagesOf(ImgCursor).size(), 1u);
        EXPECT_EQ(h.ImagesOf(ImgCursor)[0].x, 640 - 224 + 64 * (m.sel % 4));
        EXPECT_EQ(h.ImagesOf(ImgCursor)[0].y, 36 + 72 * (m.sel / 4));
    }
    EXPECT_EQ(app.Difficulty, 2);  // the arrows were the box's
    h.hl.opened.clear();
    Press(KeySpace);
    EXPECT_EQ(app.DeckOpen, 0);
    EXPECT_EQ(app.Deck, 4);
    EXPECT_EQ(app.Settings[1], 4);
    EXPECT_EQ(h.Played().size(), 1u);
    ASSERT_EQ(h.hl.opened.size(), 1u);
    EXPECT_NE(h.hl.opened[0].find("Deck_04-hd.png"), std::string::npos);
    EXPECT_EQ(app.Mode, ModeMenu);

    // Back closes it, as every box in the menu.
    Press(KeySpace);
    ASSERT_EQ(app.DeckOpen, 1);
    h.Tap(KeyEscape);
    EXPECT_EQ(app.DeckOpen, 0);
    EXPECT_EQ(app.Deck, 4);
}

TEST_F(MenuRing, ADeckBoxOpenedByThePointerKeepsTheArrowsForTheDifficulty) {
    h.Click(640 - 38, 38);
    ASSERT_EQ(app.DeckOpen, 1);
    EXPECT_EQ(app.Keys->s.deckSel, -1);
    h.Tap(KeyArrowLeft);
    EXPECT_EQ(app.Difficulty, 1);
    EXPECT_TRUE(h.ImagesOf(ImgCursor).empty());
}

TEST(PauseDeck, TabReachesTheDeckButtonAndItsBoxTakesTheKeys) {
    Player p(2);
    p.Steps(10);
    Tap(p, KeyEscape);
    p.Steps(15);
    // resume, sound, deck; then round to quit and resume again.
    const int order[] = {1, PauseSelDeck, -1, 0};
    for (int sel : order) {
        Tap(p, KeyTab);
        EXPECT_EQ(p.app.PauseSel, sel);
    }
    Tap(p, kShoulderL);
    Tap(p, kShoulderL);
    ASSERT_EQ(p.app.PauseSel, PauseSelDeck);
    Tap(p, KeyArrowDown);
    EXPECT_EQ(p.app.PauseSel, 1);  // down to the sound entry
    Tap(p, KeyTab);

    Tap(p, KeySpace);
    ASSERT_EQ(p.app.DeckOpen, 1);
    EXPECT_EQ(p.app.Keys->s.deckSel, 0);
    Tap(p, KeyArrowRight);
    Tap(p, KeyArrowRight);
    EXPECT_EQ(p.app.PauseSel, PauseSelDeck);  // the box had the arrows
    // Back closes the box and leaves the game paused.
    Tap(p, KeyEscape);
    EXPECT_EQ(p.app.DeckOpen, 0);
    EXPECT_EQ(p.app.Paused, 1);
    EXPECT_EQ(p.app.PauseDir, 1);
    Tap(p, KeySpace);
    Tap(p, KeyArrowRight);
    Tap(p, KeySpace);
    EXPECT_EQ(p.app.Deck, 2);
    EXPECT_EQ(p.app.DeckOpen, 0);
    EXPECT_EQ(p.app.Paused, 1);
}

TEST(PauseDeck, ABoxOpenedByKeysShowsOneSelection) {
    Player p(2);
    p.Steps(10);
    Tap(p, KeyEscape);
    p.Steps(15);
    Tap(p, KeyTab);
    Tap(p, KeyTab);
    ASSERT_EQ(p.app.PauseSel, PauseSelDeck);
    auto rings = [&] {
        std::vector<Record> found;
        for (const Record& r : p.h.ImagesOf(ImgIcons))
            if (r.frame == 6) found.push_back(r);
        return found;
    };
    ASSERT_EQ(rings().size(), 1u);  // on the deck button
    EXPECT_EQ(rings()[0].x, 640 - 38);

    Tap(p, KeySpace);
    ASSERT_EQ(p.app.DeckOpen, 1);
    // The box's own frame on a deck, and no ring under the box.
    EXPECT_EQ(p.h.ImagesOf(ImgCursor).size(), 1u);
    EXPECT_TRUE(rings().empty());
    Tap(p, KeyArrowRight);
    EXPECT_TRUE(rings().empty());

    // Closed by back: the ring is back on the deck button.
    Tap(p, KeyEscape);
    ASSERT_EQ(p.app.DeckOpen, 0);
    ASSERT_EQ(rings().size(), 1u);
    EXPECT_EQ(rings()[0].x, 640 - 38);
}

// ------------------------------------------------------------ focus loss

TEST(FocusLoss, PausesARunningGameAtOnceWithoutSaving) {
    Player p(2);
    p.Steps(100);
    const int saves = p.h.hl.saves;
    p.h.hl.SetFocused(false);
    p.Step();
    EXPECT_EQ(p.app.Paused, 1);
    EXPECT_EQ(p.app.PauseDir, 1);
    EXPECT_EQ(p.app.PauseY, 240);  // fully open, as after minimising
    EXPECT_EQ(p.app.PauseSel, 0);
    EXPECT_EQ(p.h.hl.saves, saves);
    EXPECT_TRUE(std::none_of(p.sounds.begin(), p.sounds.end(),
                             [&](const SoundAt& s) { return s.tick == p.tick && s.slot == SfxClick; }));

    // Back again, resumed, then lost while the panel slides out: open again.
    p.h.hl.SetFocused(true);
    Tap(p, KeyEscape);
    ASSERT_EQ(p.app.PauseDir, -1);
    p.h.hl.SetFocused(false);
    p.Step();
    EXPECT_EQ(p.app.PauseDir, 1);
    EXPECT_EQ(p.app.PauseY, 240);
    EXPECT_EQ(p.h.hl.saves, saves);
}

TEST(FocusLoss, ChangesNothingInTheMenuOrAnEndedGame) {
    Harness h(GameData());
    h.StartAndLoad();
    h.Tick(40);
    h.hl.SetFocused(false);
    h.Tick();
    EXPECT_EQ(h.app->Mode, ModeMenu);
    EXPECT_EQ(h.app->Paused, 0);
    EXPECT_EQ(h.app->PauseY, -64);
    EXPECT_EQ(h.hl.saves, 0);

    // Lost in the menu and not found again: a game started later runs.
    h.Tap(KeySpace);
    h.Tick(5);
    EXPECT_EQ(h.app->Mode, ModeGame);
    EXPECT_EQ(h.app->Paused, 0);

    h.app->GameEnded = 1;
    h.hl.SetFocused(true);
    h.hl.SetFocused(false);
    h.Tick();
    EXPECT_EQ(h.app->Paused, 0);
}

TEST(FocusLoss, KeepsThePanelsSelectionAsMinimisingDoes) {
    // A window manager may report the lost focus a tick before the minimise:
    // either way, after the restore Enter does what it did before.
    for (bool focusFirst : {false, true}) {
        SCOPED_TRACE(focusFirst ? "focus lost, then minimised" : "minimised");
        Player p(2);
        p.Steps(10);
        Tap(p, KeyEscape);  // pause, select the sound entry, resume
        p.Steps(15);
        Tap(p, KeyArrowRight);
        ASSERT_EQ(p.app.PauseSel, PauseSelSound);
        Tap(p, KeyEscape);
        p.Steps(15);
        ASSERT_EQ(p.app.Paused, 0);

        const int saves = p.h.hl.saves;
        if (focusFirst) {
            p.h.hl.SetFocused(false);
            p.Step();
        }
        p.h.hl.minimized = true;
        p.Step();
        p.h.hl.minimized = false;
        p.h.hl.SetFocused(true);
        p.Step();
        EXPECT_EQ(p.h.hl.saves, saves + 1);  // the minimise saved, once
        EXPECT_EQ(p.app.Paused, 1);
        EXPECT_EQ(p.app.PauseY, 240);
        EXPECT_EQ(p.app.PauseSel, PauseSelSound);
        Tap(p, KeyEnter);
        EXPECT_EQ(p.app.Settings[5], 0) << "Enter switches the sound off";
        EXPECT_EQ(p.app.Paused, 1);
    }
}

// -------------------------------------------------------------- joystick

TEST(Joystick, ThePadPlaysTheSame) {
    Picking p;
    // The stick shows the cursor, the d-pad moves it, A picks.
    p.h.hl.joyX = 1;
    p.Step();
    p.h.hl.joyX = 0;
    p.Step();
    ASSERT_EQ(p.app.Keys->s.cursorOn, 1);
    const int target = p.FaceDown(p.Value(p.shown[0]));
    // Bounded: a d-pad that does not move the cursor fails here, not hangs.
    const KeyFocus::State& keys = p.app.Keys->s;
    const int targetX = target % 15, targetY = target / 15;
    for (int i = 0; i < 15 && keys.cursorX != targetX; ++i)
        Tap(p, keys.cursorX < targetX ? kPadRight : KeyJoy0Button0 + 8);
    ASSERT_EQ(keys.cursorX, targetX) << "the d-pad's left and right did not reach the column";
    for (int i = 0; i < 15 && keys.cursorY != targetY; ++i)
        Tap(p, keys.cursorY < targetY ? KeyJoy0Button0 + 11 : KeyJoy0Button0 + 9);
    ASSERT_EQ(keys.cursorY, targetY) << "the d-pad's up and down did not reach the row";
    Tap(p, kPadA);
    EXPECT_EQ(p.app.PickCount, 1);
    EXPECT_EQ(p.app.Combo, 1);

    // Start pauses; the shoulder reaches the deck button.
    Tap(p, kPadBack);
    p.Steps(12);
    ASSERT_EQ(p.app.Paused, 1);
    Tap(p, kShoulderR);
    Tap(p, kShoulderR);
    EXPECT_EQ(p.app.PauseSel, PauseSelDeck);
}

TEST_F(MenuRing, ThePadsShouldersAndButtonsWorkTheMenu) {
    h.Tap(kShoulderR);
    h.Tap(kShoulderR);
    h.Tap(kShoulderR);
    h.Tap(kPadA);
    ASSERT_EQ(app.DeckOpen, 1);
    h.Tap(kPadRight);
    h.Tap(kPadA);
    EXPECT_EQ(app.Deck, 2);
    h.Tap(kPadBack);
    EXPECT_EQ(app.Keys->s.menuStop, FocusOff);
}

}  // namespace
