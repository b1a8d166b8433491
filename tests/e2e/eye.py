#!/usr/bin/env python3
"""The player's eyes, ears and hands for the real-window tests.

Reads the game's window (through xwd), the sound written by the audio device
(a WAV file that grows in real time) and the state file; moves the pointer
and presses keys through xdotool. Everything is measured from what a player
could see or hear: screen regions, colours, and loudness over time windows.
Standard library only.

Usage: eye.py COMMAND [ARGS]; see the commands at the end of the file.
VELKIN_EYE_DEBUG=1 logs every look of the player (the board as it saw it).
Exit status 0 when the asked-for condition holds, 1 when not (with a line on
standard error saying what was seen), 2 on bad usage.
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import time

# ---------------------------------------------------------------- pictures


class Shot:
    """One picture of the window: 8-bit RGB pixels read from an XWD dump."""

    def __init__(self, width, height, stride, data, order):
        self.w, self.h, self.stride, self.data = width, height, stride, data
        # Byte offsets of red, green and blue within a 4-byte pixel.
        self.ro, self.go, self.bo = order
        # The virtual screen: 640 by 480 units, one side shrunk to the
        # window's aspect; s window pixels per unit.
        self.s = max(width / 640.0, height / 480.0)
        self.vw, self.vh = width / self.s, height / self.s

    def px(self, x, y):
        """The colour at window pixel (x, y), clamped to the window."""
        x = min(max(int(x), 0), self.w - 1)
        y = min(max(int(y), 0), self.h - 1)
        i = y * self.stride + 4 * x
        d = self.data
        return d[i + self.ro], d[i + self.go], d[i + self.bo]

    def v(self, x, y):
        """The colour at virtual point (x, y)."""
        return self.px(x * self.s, y * self.s)

    def region(self, x0, y0, x1, y1, step=2):
        """Colours in the virtual rectangle [x0, x1) by [y0, y1), every step
        window pixels."""
        out = []
        px0, py0 = int(x0 * self.s), int(y0 * self.s)
        px1, py1 = int(x1 * self.s), int(y1 * self.s)
        for y in range(max(py0, 0), min(py1, self.h), step):
            for x in range(max(px0, 0), min(px1, self.w), step):
                out.append(self.px(x, y))
        return out

    def save_png(self, path):
        """Writes the picture as a PNG (through ImageMagick) for a person to
        look at."""
        ppm = bytearray(b"P6 %d %d 255\n" % (self.w, self.h))
        for y in range(self.h):
            row = self.data[y * self.stride:y * self.stride + 4 * self.w]
            line = bytearray(3 * self.w)
            line[0::3] = row[self.ro::4]
            line[1::3] = row[self.go::4]
            line[2::3] = row[self.bo::4]
            ppm += line
        subprocess.run(["/usr/bin/convert", "ppm:-", path], input=bytes(ppm), check=False)


def parse_xwd(raw):
    fields = struct.unpack(">25I", raw[:100])
    header_size, _, fmt, depth, width, height = fields[0:6]
    byte_order, bpp, stride = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if fmt != 2 or bpp != 32 or depth < 24:
        raise ValueError("unexpected window dump: format %d, %d bits per pixel" % (fmt, bpp))

    def offset(mask):
        shift = (mask & -mask).bit_length() - 1
        byte = shift // 8
        return byte if byte_order == 0 else 3 - byte

    start = header_size + 12 * ncolors
    data = raw[start:start + stride * height]
    if len(data) < stride * height:
        raise ValueError("short window dump")
    return Shot(width, height, stride, data,
                (offset(red_mask), offset(green_mask), offset(blue_mask)))


def grab(win):
    """A picture of the window now, or None when it cannot be taken (the
    window is minimised or gone)."""
    r = subprocess.run(["xwd", "-silent", "-id", str(win)], capture_output=True)
    if r.returncode != 0 or len(r.stdout) < 100:
        return None
    try:
        return parse_xwd(r.stdout)
    except ValueError:
        return None


def load_shot(path):
    with open(path, "rb") as f:
        return parse_xwd(f.read())


def near(c, ref, tol):
    return all(abs(a - b) <= tol for a, b in zip(c, ref))


def lum(c):
    return (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000.0


def mean(colours):
    n = max(len(colours), 1)
    return tuple(sum(c[i] for c in colours) / n for i in range(3))


def fraction(colours, pred):
    return sum(1 for c in colours if pred(c)) / max(len(colours), 1)


# ------------------------------------------------------------- the screens
#
# Every test below reads the picture in virtual units (640 by 480 for a 4:3
# window), where the game lays itself out. What marks each screen:
#   loading  the orange band across the whole width over the middle fifth,
#            on the dark blue-grey clear colour above it
#   menu     the score panel, a black veil over the right 140 units, beside
#            the bright menu picture
#   game     the light green "Score" line at the top centre
#   panel    the orange body of the pause panel (see panel_centre)

LOAD_BAND = (187, 124, 66)    # orange (250, 160, 60) at 0.7 over the clear colour
LOAD_CLEAR = (40, 40, 80)


def is_loading(s):
    H, W = s.vh, s.vw
    return (near(s.v(3, 0.5 * H), LOAD_BAND, 30) and near(s.v(W - 4, 0.5 * H), LOAD_BAND, 30)
            and near(s.v(3, 0.25 * H), LOAD_CLEAR, 20) and near(s.v(W - 4, 0.75 * H), LOAD_CLEAR, 20))


def is_menu(s):
    W, H = s.vw, s.vh
    panel = s.region(W - 130, 0.2 * H, W - 20, 0.45 * H, 3)
    rest = s.region(140, 0.1 * H, W - 160, 0.9 * H, 6)
    return (sum(lum(c) for c in panel) / len(panel) < 40
            and sum(lum(c) for c in rest) / len(rest) > 60)


def score_line_green(s):
    """Share of the left end of the score line that is its light green."""
    W = s.vw
    pts = s.region(W / 2 - 120, 6, W / 2 - 50, 26, 1)
    return fraction(pts, lambda c: c[1] > 150 and c[0] < 170 and c[2] < 170 and c[1] - c[0] > 60)


def is_game(s):
    return score_line_green(s) > 0.03 and not is_loading(s)


def is_orange_body(c):
    # (255, 150, 10) at 0.7 over whatever lies below
    return c[0] > 170 and 95 < c[1] < 190 and c[2] < 90 and c[0] - c[1] > 50


def panel_centre(s):
    """The vertical centre of the pause panel's body in virtual units, or
    None when no panel is shown. The body is 104 units high and 280 wide;
    its rows are found in two columns between the entries (and not at the
    edge of the screen, where the loading screen's band is orange too)."""
    W = s.vw
    rows = []
    for y in range(0, int(s.vh)):
        a, b = s.v(W / 2 - 100, y), s.v(W / 2 + 100, y)
        if is_orange_body(a) and is_orange_body(b) and not is_orange_body(s.v(3, y)):
            rows.append(y)
    if len(rows) < 60:
        return None
    top, bottom = rows[0], rows[-1]
    if bottom - top > 120:
        return None
    return (top + bottom + 1) / 2.0


def is_banner(s):
    """The game-over overlay: the yellow bar from the left edge at 45 % of the
    height and the orange bar from the right edge at 55 %."""
    W, H = s.vw, s.vh
    left = s.region(2, 0.45 * H - 5, 60, 0.45 * H + 5, 2)
    right = s.region(W - 60, 0.55 * H - 5, W - 2, 0.55 * H + 5, 2)
    yellow = fraction(left, lambda c: c[0] > 110 and c[1] > 110 and c[2] < 90 and abs(c[0] - c[1]) < 40)
    orange = fraction(right, lambda c: c[0] > 110 and c[2] < 90 and c[0] - c[1] > 40)
    return yellow > 0.8 and orange > 0.8


def is_deck_box(s):
    """The deck box: a black veil over the top right 256 by 144 units. Its
    left edge is read beside the lower row of decks, where the keys' frame
    around a deck of the upper row does not reach."""
    W = s.vw
    edge = s.region(W - 254, 78, W - 249, 140, 1)
    beside = s.region(W - 300, 4, W - 270, 140, 2)
    return (sum(lum(c) for c in edge) / len(edge) < 35
            and sum(lum(c) for c in beside) / len(beside) > 50)


SCREENS = {
    "loading": is_loading,
    "menu": is_menu,
    "game": is_game,
    "panel": lambda s: panel_centre(s) is not None,
    "banner": is_banner,
    "deckbox": is_deck_box,
}


def what(s):
    names = [n for n, f in SCREENS.items() if f(s)]
    return ",".join(names) if names else "unknown"


def same_picture(a, b, skip_counter=True, tol=0):
    """The two pictures agree everywhere (on a sampled grid), apart from the
    frame-rate counter in the bottom-left corner."""
    if a.w != b.w or a.h != b.h:
        return False
    for y in range(0, a.h, 3):
        for x in range(0, a.w, 3):
            if skip_counter and x < 60 * a.s and y > a.h - 32 * a.s:
                continue
            ca, cb = a.px(x, y), b.px(x, y)
            if any(abs(p - q) > tol for p, q in zip(ca, cb)):
                return False
    return True


def region_difference(a, b, box):
    """The share of pixels of a virtual box that differ clearly (by more than
    40 in some channel) between two pictures."""
    ra, rb = a.region(*box, step=1), b.region(*box, step=1)
    n = min(len(ra), len(rb))
    if n == 0 or len(ra) != len(rb):
        return 1.0
    return sum(1 for i in range(n) if any(abs(p - q) > 40 for p, q in zip(ra[i], rb[i]))) / float(n)


# ----------------------------------------------------------------- hearts

def heart_pixels(s):
    W, H = s.vw, s.vh
    pts = s.region(W / 2 - 72, H - 30, W / 2 + 88, H - 2, 1)
    return sum(1 for c in pts if c[0] > 170 and c[1] < 110 and c[2] < 120)


def hearts(s):
    """Hearts shown in the lives row: the red area in units of one heart
    (a heart is 32 units wide, the row is centred 16 units right of the
    middle)."""
    one = HEART_AREA * s.s * s.s
    return int(round(heart_pixels(s) / one))


HEART_AREA = 224.0   # red pixels of one heart at scale 1


# ------------------------------------------------------------------ board

def board_geometry(s):
    bw = min(max(int((s.vw - 64) / 50), 1), 15)
    bh = min(max(int((s.vh - 64) / 66), 1), 15)
    x0 = int(s.vw * 0.5 - 25 * (bw - 1))
    y0 = int(s.vh * 0.5 - 33 * (bh - 1))
    return bw, bh, x0, y0


def cell_centre(s, cell):
    _, _, x0, y0 = board_geometry(s)
    return x0 + 50 * cell[0], y0 + 66 * cell[1]


def cells(s):
    bw, bh, _, _ = board_geometry(s)
    return [(x, y) for y in range(bh) for x in range(bw)]


def card_bands(s, cx, cy):
    """Points of a card (48 by 64 units) centred at (cx, cy) where every face
    of the first deck (the deck of a first run) is plain white and its back
    shows blue stripes: a band across the top and one across the bottom,
    clear of the shapes, of the back's emblem and of the hint glow."""
    pts = []
    for dy in (-25, -23, -21):
        for dx in range(-14, 15, 2):
            pts.append(s.v(cx + dx, cy + dy))
    for dx in range(-12, 13, 2):
        pts.append(s.v(cx + dx, cy + 24))
    return pts


def face_like(c):
    return lum(c) > 190 and c[2] - c[0] < 45


def back_like(c):
    return c[2] - c[0] > 85 and lum(c) < 175 and c[2] > 150


def cell_state(s, cell):
    """'up' (a card face up, at rest or nearly), 'down' (face down), 'empty',
    or 'moving' (edge-on, sliding, or covered)."""
    pts = card_bands(s, *cell_centre(s, cell))
    back, face = fraction(pts, back_like), fraction(pts, face_like)
    if back >= 0.8:
        return "down"
    if face >= 0.8:
        return "up"
    if back < 0.1 and face < 0.1:
        return "empty"   # or a card exactly edge-on, which shows nothing
    return "moving"


def full_width(s, cell):
    """The card stands at (nearly) full width: its sides, 21 units from its
    centre, are card and not the dark background. A turning card narrows."""
    cx, cy = cell_centre(s, cell)
    pts = [s.v(cx + dx, cy + dy) for dx in (-21, 21) for dy in range(-18, 19, 4)]
    return fraction(pts, lambda c: lum(c) > 72) >= 0.9


def board(s):
    return {c: cell_state(s, c) for c in cells(s)}


def signature(s, cell):
    """The face of a card: mean colours of 6 by 8 blocks of its middle
    36 by 48 units."""
    cx, cy = cell_centre(s, cell)
    sig = []
    for by in range(8):
        for bx in range(6):
            x0, y0 = cx - 18 + 6 * bx, cy - 24 + 6 * by
            sig.extend(mean(s.region(x0, y0, x0 + 6, y0 + 6, 1)))
    return sig


def distance(a, b):
    # Capped per value, so that a spark flying over a few blocks of one card
    # cannot outweigh the difference of two faces.
    return sum(min(abs(p - q), 60) for p, q in zip(a, b))


def pair_up(s, up_cells):
    """Pairs of equal faces among the face-up cells, nearest first; None when
    the faces do not pair up clearly."""
    sigs = {c: signature(s, c) for c in up_cells}
    dists = sorted((distance(sigs[a], sigs[b]), a, b)
                   for i, a in enumerate(up_cells) for b in up_cells[i + 1:])
    twin = {}
    worst = 0
    for d, a, b in dists:
        if a in twin or b in twin:
            continue
        twin[a], twin[b] = b, a
        worst = max(worst, d)
    if len(twin) != len(up_cells):
        return None
    # Every pair must be far closer than any two cards of different pairs.
    others = [d for d, a, b in dists if twin[a] != b]
    if others and worst * 2 > min(others):
        return None
    return twin


def is_focus_yellow(c):
    # The yellow of the keys' focus frame, also where filtering mixes in its
    # white core; no card face or back of the first deck, and no deck tint,
    # comes near it.
    return c[0] > 200 and c[1] > 150 and c[0] - c[2] > 70


def cursor_cell(s):
    """The cell that wears the card cursor (a yellow frame in the gap around
    the card), or None. The frame's band runs 25.5 units left and right of
    the cell's centre and 33 above and below it."""
    best, best_share = None, 0.0
    for cell in cells(s):
        cx, cy = cell_centre(s, cell)
        pts = []
        for off in (24.4, 26.6):
            for dy in range(-24, 25, 4):
                pts += [s.v(cx - off, cy + dy), s.v(cx + off, cy + dy)]
            for dx in range(-16, 17, 4):
                pts += [s.v(cx + dx, cy - off - 7.5), s.v(cx + dx, cy + off + 7.5)]
        share = fraction(pts, is_focus_yellow)
        if share > best_share:
            best, best_share = cell, share
    return best if best_share > 0.4 else None


# ----------------------------------------------------------------- hands

def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def point(win, s, x, y, tap=False):
    """Presses the left button on virtual point (x, y): move, a short pause so
    that a tick samples the new position, then a click; or a tap, the press
    and release a few milliseconds apart as a trackpad gives them."""
    px, py = int(x * s.s), int(y * s.s)
    xdo("mousemove", "--window", win, px, py)
    time.sleep(0.06)
    if tap:
        # One xdotool for both, so that the gap is the 5 ms asked for.
        xdo("mousedown", 1, "sleep", 0.005, "mouseup", 1)
    else:
        xdo("click", 1)


# ------------------------------------------------------------------ player

DEBUG = bool(os.environ.get("VELKIN_EYE_DEBUG"))


class Lost(Exception):
    pass


def log(msg):
    print(msg, file=sys.stderr, flush=True)


class Player:
    """Plays rounds with perfect memory: learns the pairs from the face-up
    board of the hold, notes the order in which the game turns its cards up,
    then picks the twins in that order (or deliberately wrong ones)."""

    def __init__(self, win, shots_dir=None, tap=False, keys=False):
        self.win, self.tap, self.shots_dir, self.keys = win, tap, shots_dir, keys
        self.last = None
        self.n = 0
        self.twin, self.faces = {}, {}

    def look(self):
        s = grab(self.win)
        if s is None:
            raise Lost("no picture of the window")
        self.last = s
        self.n += 1
        if DEBUG:
            log("%.3f look %d: %s | %s" % (time.monotonic(), self.n, what(s), describe(board(s))))
        return s

    def keep(self, name, shot=None):
        shot = shot or self.last
        if self.shots_dir and shot is not None:
            shot.save_png(os.path.join(self.shots_dir, name + ".png"))

    def fail(self, msg):
        self.keep("player-failure")
        raise Lost(msg)

    def round(self, number, win_it, timeout=40.0):
        """One round, from the hold to the last pick. Returns the number of
        pairs that were on the board.

        The pairs are learnt whenever the whole board lies face up at rest,
        and kept from round to round: the cards only change places in a
        shuffle or when a pair is added, and both end in a hold of a second.
        The reveal order comes from the order in which cards come to rest
        face up; two in one look are told apart by the look before, when the
        earlier one was already turning. A look takes about a tenth of a
        second; the game turns a card every 28 ticks."""
        deadline = time.monotonic() + timeout
        twin, faces = self.twin, self.faces
        phase = "hold"
        seen_up = False   # the board face up this round
        hold = None       # the picture the pairs were learnt from
        revealed = []
        prev = {}
        while True:
            if time.monotonic() > deadline:
                self.fail("round %d: stuck in the %s phase (board: %s)" % (
                    number, phase, describe(board(self.last)) if self.last else "-"))
            s = self.look()
            if not is_game(s):
                continue
            b = board(s)
            if phase == "hold":
                cards = [c for c, st in b.items() if st != "empty"]
                ups = [c for c, st in b.items() if st == "up"]
                if (cards and len(ups) == len(cards) and len(ups) >= max(4, len(twin))
                        and len(ups) % 2 == 0):
                    seen_up = True
                    t = None
                    if all(full_width(s, c) for c in ups):
                        t = pair_up(s, ups)
                    if t is not None:
                        twin = t
                        faces = {c: signature(s, c) for c in ups}
                        hold = s
                elif seen_up and twin and sum(1 for c in twin if b[c] == "down") >= len(twin) // 2:
                    # Turned face down (and perhaps the first card shown).
                    phase = "reveal"
                    log("round %d: %d pairs, face down" % (number, len(twin) // 2))
                if phase == "hold":
                    prev = b
                    continue
            fresh = [c for c in twin if c not in revealed and b[c] == "up"]
            if len(fresh) > 1:
                rank = {"moving": 0, "down": 1}
                keys = [rank.get(prev.get(c), 2) for c in fresh]
                if len(set(keys)) != len(keys):
                    self.fail("round %d: %s came up between two looks; the looks were too slow "
                              "to tell their order" % (number, fresh))
                fresh.sort(key=lambda c: rank.get(prev.get(c), 2))
            for c in fresh:
                if twin[c] in revealed:
                    self.fail("round %d: both cards of a pair came up: %s %s" % (number, c, twin[c]))
                revealed.append(c)
            prev = b
            if len(revealed) == len(twin) // 2:
                break
        # The shown faces must be the ones learnt for their cells, else the
        # cards moved unseen. The last one may still be turning: look again
        # until all rest at full width.
        until = time.monotonic() + 3.0
        while True:
            wrong = [c for c in revealed
                     if not (full_width(s, c) and self.same_face(s, c, twin, faces))]
            if not wrong:
                break
            if time.monotonic() > until:
                self.fail("round %d: %s show other faces than learnt; a shuffle went unseen"
                          % (number, wrong))
            s = self.look()
        self.twin, self.faces = twin, faces
        # Saved now, not while looking: saving takes a while.
        self.keep("round%d-revealed" % number)
        if hold is not None:
            self.keep("round%d-hold" % number, hold)
        n = len(revealed)
        if win_it:
            order = [twin[c] for c in revealed]
        else:
            # Each pick the twin of the next shown card: every one is wrong.
            order = [twin[revealed[(k + 1) % n]] for k in range(n)]
        log("round %d: shown %s, picking %s" % (number, revealed, order))
        for target in order:
            if self.keys:
                self.key_to(target)
                xdo("key", "space")
            else:
                point(self.win, s, *cell_centre(s, target), tap=self.tap)
            # The card starts to turn within a tick or two; wait for it before
            # the pointer moves on, so the press lands on this card.
            until = time.monotonic() + 5.0
            while True:
                s = self.look()
                if cell_state(s, target) != "down":
                    break
                if time.monotonic() > until:
                    self.fail("round %d: the pick of %s did not turn the card" % (number, target))
                time.sleep(0.02)
        return n

    def key_to(self, target, timeout=20.0):
        """Brings the card cursor onto a cell with the arrow keys alone: a
        first press shows it; then, looking after every press, along the row
        first and the column next, taking another key on a cell where one was
        pressed before (at the edge of the cards, or on a board with holes
        where a move jumps to a card further along)."""
        deadline = time.monotonic() + timeout
        tried = set()  # (cell, key) pressed there: no going round in circles
        while True:
            if time.monotonic() > deadline:
                self.fail("the cursor did not reach %s (it is at %s)" % (target, cursor_cell(self.last)))
            s = self.look()
            at = cursor_cell(s)
            if at == target:
                return
            if at is None:
                xdo("key", "Left")   # shows it where it was, unmoved
                self.wait_cursor(None)
                continue
            options = []
            if at[0] != target[0]:
                options.append("Right" if at[0] < target[0] else "Left")
            if at[1] != target[1]:
                options.append("Down" if at[1] < target[1] else "Up")
            options += [k for k in ("Up", "Down", "Left", "Right") if k not in options]
            # A move may jump over holes to a card further along (and back
            # again from there), so a key already pressed on this cell gives
            # way to the next one; once all four were, start afresh.
            fresh = [k for k in options if (at, k) not in tried]
            if not fresh:
                tried = {t for t in tried if t[0] != at}
                fresh = options
            key = fresh[0]
            tried.add((at, key))
            xdo("key", key)
            self.wait_cursor(at)

    def wait_cursor(self, was, timeout=1.0):
        """Looks until the cursor shows somewhere other than `was`."""
        until = time.monotonic() + timeout
        at = was
        while time.monotonic() < until:
            at = cursor_cell(self.look())
            if at is not None and at != was:
                return at
            time.sleep(0.02)
        return at

    @staticmethod
    def same_face(s, c, twin, faces):
        mine = distance(signature(s, c), faces[c])
        others = [distance(faces[c], faces[o]) for o in twin if o not in (c, twin[c])]
        return mine * 3 < min(others)

    def wait_board_up(self, timeout=10.0):
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            s = self.look()
            b = board(s)
            cards = [c for c, st in b.items() if st != "empty"]
            if cards and all(b[c] == "up" for c in cards):
                return s
        self.fail("the board did not come to rest face up")

    def wait_hearts(self, count, timeout=10.0):
        until = time.monotonic() + timeout
        seen = None
        while time.monotonic() < until:
            s = self.look()
            seen = hearts(s)
            if seen == count:
                return
            time.sleep(0.05)
        self.fail("expected %d hearts, saw %s" % (count, seen))


def describe(b):
    return " ".join("%d,%d:%s" % (c[0], c[1], st) for c, st in sorted(b.items()) if st != "empty")


def expected_score(plan, difficulty):
    """The score of the plan's rounds by the rules: each correct pick scores
    the combo, a won round 5 per level; levels rise (and a pair is added) at a
    number of won rounds that depends on the difficulty."""
    level_up = {1: 6, 2: 4, 3: 2}[difficulty]
    score = combo = progress = 0
    level, pairs, lives = 1, 2, 3
    for won in plan:
        if won:
            for _ in range(pairs):
                combo += 1
                score += combo
            score += 5 * level
            progress += 1
        else:
            combo = 0
            lives -= 1
            progress = max(progress - 1, 0)
        if progress == level_up:
            level += 1
            progress = 0
            pairs += 1
    return score, combo


def cmd_play(a):
    plan = [p == "win" for p in a.plan.split(",")]
    player = Player(a.win, a.shots, a.tap, a.keys)
    lives = 3
    pairs_seen = []
    try:
        for i, won in enumerate(plan, 1):
            pairs_seen.append(player.round(i, won, timeout=90.0 if a.keys else 40.0))
            if won:
                player.wait_board_up()
            else:
                lives -= 1
            if lives > 0:
                player.wait_hearts(lives)
            log("round %d %s; %d hearts" % (i, "won" if won else "lost", lives))
    except Lost as e:
        log("FAIL: " + str(e))
        return 1
    score, combo = expected_score(plan, a.difficulty)
    log("pairs per round: %s; combo %d" % (pairs_seen, combo))
    print(score)
    return 0


# ------------------------------------------------------------ deck of pairs

def sheet_pixels(path):
    """RGB pixels of a card sheet (through ImageMagick): width, height, bytes."""
    raw = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "ppm:-"],
                         capture_output=True, check=True).stdout
    parts = raw.split(maxsplit=4)
    if parts[0] != b"P6":
        raise ValueError("%s: not a picture" % path)
    return int(parts[1]), int(parts[2]), parts[4]


def sheet_signatures(path, level):
    """The signature (as signature() takes it off the screen) of each frame
    of a sheet of level `level`: frames 48L by 64L, five a row."""
    w, _, px = sheet_pixels(path)
    sigs = []
    for frame in range(25):
        fx, fy = (frame % 5) * 48 * level, (frame // 5) * 64 * level
        sig = []
        for by in range(8):
            for bx in range(6):
                x0, y0 = fx + (6 + 6 * bx) * level, fy + (8 + 6 * by) * level
                tot = [0, 0, 0]
                for y in range(y0, y0 + 6 * level):
                    row = 3 * (y * w)
                    for x in range(x0, x0 + 6 * level):
                        i = row + 3 * x
                        tot[0] += px[i]
                        tot[1] += px[i + 1]
                        tot[2] += px[i + 2]
                n = 36 * level * level
                sig.extend(t / n for t in tot)
        sigs.append(sig)
    return sigs


def cmd_pairs_round(a):
    """One round of a deck of pairs, each face known from the deck's sheets:
    each card on the board is told by the frame it is nearest to (face A or B
    of a value, or the back); the player waits for the game to turn up one
    card of each pair, then picks the card with the other face of the same
    value, in the order they came up. Prints the cards seen at the hold as
    value:side, one per card."""
    faces_a = sheet_signatures(a.sheet_a, a.level)
    faces_b = sheet_signatures(a.sheet_b, a.level)
    back = faces_a[23]
    known = [("%d:A" % v, faces_a[v]) for v in range(20)] + [("%d:B" % v, faces_b[v]) for v in range(20)]
    known.append(("back", back))

    def tell(s, cell):
        sig = signature(s, cell)
        best = sorted((distance(sig, k), name) for name, k in known)
        return best[0][1] if best[0][0] < a.near else None

    deadline = time.monotonic() + a.timeout
    player = Player(a.win, a.shots)
    held = None
    while time.monotonic() < deadline:
        s = player.look()
        if not is_game(s):
            continue
        seen = {c: tell(s, c) for c in cells(s)}
        cards = {c: n for c, n in seen.items() if n}
        ups = {c: n for c, n in cards.items() if n != "back"}
        if len(cards) >= 4 and len(ups) == len(cards) and all(full_width(s, c) for c in ups):
            held = ups
            player.keep("pairs-hold", s)
        elif held and all(cards.get(c) == "back" for c in held):
            break
    else:
        log("no hold then a face-down board: %s" % held)
        return 1
    log("hold: %s" % " ".join("%d,%d=%s" % (c[0], c[1], n) for c, n in sorted(held.items())))
    # Each value's two cards; with two faces, a card's twin shows the other.
    twin = {}
    for c, n in held.items():
        for o, m in held.items():
            if o != c and m.split(":")[0] == n.split(":")[0]:
                twin[c] = o
    if len(twin) != len(held):
        log("the cards do not pair up by value: %s" % held)
        return 1
    revealed = []
    while len(revealed) < len(held) // 2 and time.monotonic() < deadline:
        s = player.look()
        for c in held:
            if c not in revealed and twin[c] not in revealed and tell(s, c) == held[c] and full_width(s, c):
                revealed.append(c)
    if len(revealed) < len(held) // 2:
        log("the game did not turn up a card of each pair: %s" % revealed)
        return 1
    player.keep("pairs-revealed", s)
    for c in revealed:
        log("%s came up; picking %s" % (held[c], held[twin[c]]))
        point(a.win, s, *cell_centre(s, twin[c]))
        until = time.monotonic() + 5.0
        while tell(player.look(), twin[c]) == "back":
            if time.monotonic() > until:
                log("the pick of %s did not turn the card" % (twin[c],))
                return 1
            time.sleep(0.02)
    # Right picks win the round: every heart stays, and the next round's
    # board comes up face up.
    until = time.monotonic() + 15.0
    while True:
        s = player.look()
        if is_game(s) and hearts(s) == 3 and sum(1 for c in cells(s) if tell(s, c) not in (None, "back")) >= 4:
            break
        if time.monotonic() > until:
            log("after the picks: %s hearts, no new board" % hearts(s))
            return 1
    player.keep("pairs-won")
    print(" ".join(sorted(held.values())))
    return 0


# ------------------------------------------------------------------- sound

def wav_format(path):
    """(data offset, channels, rate, bytes per sample) of a WAV file that may
    still be growing: the sizes in its header are not trusted."""
    with open(path, "rb") as f:
        head = f.read(4096)
    if head[:4] != b"RIFF" or head[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    pos = 12
    fmt = None
    while pos + 8 <= len(head):
        tag, size = head[pos:pos + 4], struct.unpack("<I", head[pos + 4:pos + 8])[0]
        if tag == b"fmt ":
            tagno, channels, rate = struct.unpack("<HHI", head[pos + 8:pos + 16])
            bits = struct.unpack("<H", head[pos + 22:pos + 24])[0]
            fmt = (channels, rate, bits // 8)
        if tag == b"data":
            if fmt is None:
                raise ValueError("no format before the samples")
            return (pos + 8,) + fmt
        pos += 8 + size
    raise ValueError("no sample data yet")


def loudness(path, start_s, end_s):
    """Peak and RMS (of 16-bit samples) between two times from the start of
    the recording, and the peak RMS over 10 ms windows."""
    off, ch, rate, width = wav_format(path)
    if width != 2:
        raise ValueError("expected 16-bit samples")
    frame = ch * width
    with open(path, "rb") as f:
        f.seek(off + int(start_s * rate) * frame)
        raw = f.read(max(int((end_s - start_s) * rate), 0) * frame)
    n = len(raw) // 2
    samples = struct.unpack("<%dh" % n, raw[:2 * n])
    if not samples:
        return 0, 0.0, 0.0
    peak = max(abs(v) for v in samples)
    rms = (sum(v * v for v in samples) / n) ** 0.5
    win = max(int(0.01 * rate) * ch, 1)
    best = 0.0
    for i in range(0, n - win + 1, win):
        seg = samples[i:i + win]
        best = max(best, (sum(v * v for v in seg) / win) ** 0.5)
    return peak, rms, best


def recorded_seconds(path):
    off, ch, rate, width = wav_format(path)
    return (os.path.getsize(path) - off) / float(ch * rate * width)


def cmd_sound_now(a):
    print("%.3f" % recorded_seconds(a.wav))
    return 0


def cmd_sound(a):
    """Waits until the recording covers the window, then judges it."""
    deadline = time.monotonic() + a.timeout
    while recorded_seconds(a.wav) < a.end:
        if time.monotonic() > deadline:
            log("the recording did not reach %.2f s" % a.end)
            return 1
        time.sleep(0.05)
    peak, rms, best = loudness(a.wav, a.start, a.end)
    log("sound %.2f-%.2f s: peak %d, rms %.1f, loudest 10 ms %.1f" % (a.start, a.end, peak, rms, best))
    if a.expect == "silent":
        return 0 if best < 30 else 1
    return 0 if best >= 300 else 1


# ------------------------------------------------------------- state file

def weights():
    setting = [3 + 2 * i for i in range(25)]
    top = [3 + 2 * r for r in range(10)]
    last = {d: [21 + 2 * (10 * d + r) for r in range(10)] for d in (1, 2, 3)}
    return setting, top, last


def wrap32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def make_state(settings, badge_words, tables):
    """The state string: tables[d] = (top ten, last ten) for d = 1..3."""
    setting_w, top_w, last_w = weights()
    out = [str(v) for v in settings]
    out.append(str(wrap32(sum(v * w for v, w in zip(settings, setting_w)))))
    out += [str(wrap32(v)) for v in badge_words]
    out.append(str(wrap32(sum(badge_words))))
    for d in (1, 2, 3):
        top, last = tables[d]
        total = 0
        for r in range(10):
            out += [str(top[r]), str(last[r])]
            total += top[r] * top_w[r] + last[r] * last_w[d][r]
        out.append(str(wrap32(total)))
    return "|".join(out) + "|"


def read_state(text):
    """Numbers of a state string and the blocks whose checksums fail."""
    parts = text.split("|")
    if len(parts) != 99 or parts[-1] != "":
        raise ValueError("expected 98 numbers each followed by |, found %d parts" % len(parts))
    n = [int(p) for p in parts[:-1]]
    setting_w, top_w, last_w = weights()
    bad = []
    if wrap32(sum(v * w for v, w in zip(n[0:25], setting_w))) != n[25]:
        bad.append("settings")
    if wrap32(sum(n[26:34])) != n[34]:
        bad.append("badges")
    for d in (1, 2, 3):
        b = 35 + 21 * (d - 1)
        total = sum(n[b + 2 * r] * top_w[r] + n[b + 2 * r + 1] * last_w[d][r] for r in range(10))
        if wrap32(total) != n[b + 20]:
            bad.append("table %d" % d)
    return n, bad


def table(n, d):
    b = 35 + 21 * (d - 1)
    return [n[b + 2 * r] for r in range(10)], [n[b + 2 * r + 1] for r in range(10)]


def cmd_state(a):
    """Checks the state file and prints what it holds, one field a line:
    settings, badges (words), top D and last D lists."""
    with open(a.file) as f:
        text = f.read()
    try:
        n, bad = read_state(text)
    except ValueError as e:
        log("bad state file: %s" % e)
        return 1
    print("settings " + " ".join(map(str, n[0:25])))
    print("badges " + " ".join(map(str, n[26:34])))
    for d in (1, 2, 3):
        top, last = table(n, d)
        print("top%d %s" % (d, " ".join(map(str, top))))
        print("last%d %s" % (d, " ".join(map(str, last))))
    if bad:
        log("checksums that do not match: " + ", ".join(bad))
        return 1
    return 0


def cmd_make_state(a):
    settings = [0] * 25
    settings[1], settings[5], settings[10], settings[11], settings[12] = a.deck, a.sound, 64, 64, 10
    tables = {}
    for d in (1, 2, 3):
        top = sorted([d * 100 + 7 * r for r in range(10)], reverse=True)
        last = [d * 100 + 7 * ((3 * r) % 10) for r in range(10)]
        tables[d] = (top, last)
    words = [a.badges] + [0] * 7
    text = make_state(settings, words, tables)
    if a.damage_table:
        n = text.split("|")
        n[35 + 21 * (a.damage_table - 1) + 1] = str(int(n[35 + 21 * (a.damage_table - 1) + 1]) + 1)
        text = "|".join(n)
    sys.stdout.write(text)
    return 0


# --------------------------------------------------------------- commands

def cmd_wait(a):
    """Waits until the window shows the named screen; with --stable, until
    two looks in a row agree, so that whatever slides in has come to rest."""
    deadline = time.monotonic() + a.timeout
    prev = None
    seen = "nothing"
    while time.monotonic() < deadline:
        s = grab(a.win)
        if s is None:
            time.sleep(0.1)
            continue
        seen = what(s)
        if SCREENS[a.screen](s):
            if not a.stable:
                break
            if prev is not None and same_picture(prev, s):
                break
            prev = s
            time.sleep(0.08)
            continue
        prev = None
        time.sleep(0.03)
    else:
        log("timed out after %.0f s waiting for the %s screen%s; last seen: %s" % (
            a.timeout, a.screen, " at rest" if a.stable else "", seen))
        if a.save and s is not None:
            s.save_png(a.save)
        return 1
    if a.save:
        s.save_png(a.save)
    return 0


def cmd_catch_loading(a):
    """Watches for the loading screen, which may show for only a fraction of
    a second: finds the window by its title if no id is given, then looks as
    fast as it can."""
    deadline = time.monotonic() + a.timeout
    win = a.win
    while win is None:
        r = subprocess.run(["xdotool", "search", "--name", "^Velkin Game$"],
                           capture_output=True, text=True)
        if r.stdout.split():
            win = r.stdout.split()[0]
        elif time.monotonic() > deadline:
            log("no game window")
            return 1
        else:
            time.sleep(0.01)
    looks = 0
    while time.monotonic() < deadline:
        s = grab(win)
        if s is None:
            continue   # not mapped yet
        looks += 1
        if is_loading(s):
            if a.save:
                s.save_png(a.save)
            return 0
        if looks == 1 and not is_blank(s):
            # The window manager showed the window only after the loading
            # had finished: nobody could have seen it.
            log("the window showed only after the loading screen")
            if a.save:
                s.save_png(a.save)
            return 3
    log("no loading screen in %d looks" % looks)
    return 1


def is_blank(s):
    """One colour all over: a window not drawn yet, or just cleared."""
    first = s.px(0, 0)
    return all(s.px(x, y) == first for y in range(0, s.h, 7) for x in range(0, s.w, 7))


def cmd_panel_at(a):
    """Waits until the pause panel rests with its centre at the given height;
    with --first, the first picture that shows a panel must show it there."""
    deadline = time.monotonic() + a.timeout
    seen = None
    while time.monotonic() < deadline:
        s = grab(a.win)
        if s is None:
            time.sleep(0.05)
            continue
        seen = panel_centre(s)
        if seen is not None and abs(seen - a.centre) <= 2:
            return 0
        if seen is not None and a.first:
            s.save_png(a.save) if a.save else None
            log("the panel first showed with its centre at %.0f, not %d" % (seen, a.centre))
            return 1
        time.sleep(0.02)
    log("timed out waiting for the pause panel at %d; last seen: %s" % (a.centre, seen))
    return 1


def cmd_shot(a):
    s = grab(a.win)
    if s is None:
        log("no picture of the window")
        return 1
    if a.png:
        s.save_png(a.png)
    if a.xwd:
        with open(a.xwd, "wb") as f:
            f.write(subprocess.run(["xwd", "-silent", "-id", str(a.win)], capture_output=True).stdout)
    print("%dx%d %s" % (s.w, s.h, what(s)))
    return 0


def cmd_look(a):
    """Prints facts about the picture now: the screen, the pause panel's
    centre, the hearts, the size, the card cursor's cell."""
    s = grab(a.win)
    if s is None:
        log("no picture of the window")
        return 1
    p = panel_centre(s)
    print("screen %s" % what(s))
    print("size %d %d" % (s.w, s.h))
    print("panel %s" % ("none" if p is None else "%.0f" % p))
    print("hearts %d" % hearts(s))
    print("pause-selection %s" % pause_selection(s, p))
    at = cursor_cell(s) if is_game(s) else None
    print("cursor %s" % ("none" if at is None else "%d,%d" % at))
    return 0


def pause_selection(s, p):
    """Which pause entry wears the selection ring (bright yellow around it)."""
    if p is None:
        return "none"
    W = s.vw
    P = int(round(p))
    entries = {"quit": (int(W / 2 - 140), P - 64), "resume": (W / 2, P), "sound": (int(W / 2 + 140), P - 64)}
    score = {}
    for name, (x, y) in entries.items():
        pts = []
        for k in range(0, 360, 6):
            for r in (36, 38):
                pts.append(s.v(x + r * math.cos(math.radians(k)), y + r * math.sin(math.radians(k))))
        score[name] = fraction(pts, lambda c: c[0] > 200 and c[1] > 200 and c[2] < 170)
    best = max(score, key=score.get)
    return best if score[best] > 0.2 else "none"


def block_means(s, size=16):
    """Mean colours of size-by-size unit blocks of the virtual screen, the
    frame-rate counter's corner left out."""
    out = {}
    for by in range(int(s.vh) // size):
        for bx in range(int(s.vw) // size):
            if bx * size < 64 and (by + 1) * size > s.vh - 32:
                continue
            out[bx, by] = mean(s.region(bx * size, by * size, (bx + 1) * size, (by + 1) * size, 2))
    return out


def cmd_compare_scaled(a):
    """The share of 16-unit blocks whose mean colour differs clearly between
    two pictures of the same screen taken at different window sizes: 0 when
    the second is the first, fitted to another window."""
    ma, mb = block_means(load_shot(a.a)), block_means(load_shot(a.b))
    keys = set(ma) & set(mb)
    if not keys or set(ma) != set(mb):
        print("1.000")
        return 0
    bad = sum(1 for k in keys if max(abs(p - q) for p, q in zip(ma[k], mb[k])) > 24)
    print("%.3f" % (bad / float(len(keys))))
    return 0


def cmd_compare(a):
    """The share of clearly different pixels of two saved window dumps over a
    virtual box, 0 to 1."""
    d = region_difference(load_shot(a.a), load_shot(a.b), tuple(a.box))
    print("%.3f" % d)
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = ap.add_subparsers(dest="cmd", required=True)

    p = sub.add_parser("wait", help="wait for a screen")
    p.add_argument("win")
    p.add_argument("screen", choices=sorted(SCREENS))
    p.add_argument("--timeout", type=float, default=30)
    p.add_argument("--stable", action="store_true")
    p.add_argument("--save")
    p.set_defaults(f=cmd_wait)

    p = sub.add_parser("look", help="facts about the picture now")
    p.add_argument("win")
    p.set_defaults(f=cmd_look)

    p = sub.add_parser("catch-loading", help="watch for the loading screen")
    p.add_argument("--win")
    p.add_argument("--timeout", type=float, default=60)
    p.add_argument("--save")
    p.set_defaults(f=cmd_catch_loading)

    p = sub.add_parser("panel-at", help="wait for the pause panel to rest at a height")
    p.add_argument("win")
    p.add_argument("centre", type=int)
    p.add_argument("--timeout", type=float, default=10)
    p.add_argument("--first", action="store_true")
    p.add_argument("--save")
    p.set_defaults(f=cmd_panel_at)

    p = sub.add_parser("shot", help="save the picture")
    p.add_argument("win")
    p.add_argument("--png")
    p.add_argument("--xwd")
    p.set_defaults(f=cmd_shot)

    p = sub.add_parser("compare", help="difference of two dumps over a box")
    p.add_argument("a")
    p.add_argument("b")
    p.add_argument("box", type=float, nargs=4)
    p.set_defaults(f=cmd_compare)

    p = sub.add_parser("compare-scaled", help="difference of one screen at two sizes")
    p.add_argument("a")
    p.add_argument("b")
    p.set_defaults(f=cmd_compare_scaled)

    p = sub.add_parser("play", help="play rounds; prints the expected score")
    p.add_argument("win")
    p.add_argument("--plan", required=True, help="win,lose,... one entry per round")
    p.add_argument("--difficulty", type=int, default=2)
    p.add_argument("--tap", action="store_true")
    p.add_argument("--keys", action="store_true", help="pick with the card cursor, no pointer")
    p.add_argument("--shots")
    p.set_defaults(f=cmd_play)

    p = sub.add_parser("pairs-round", help="one round of a deck of pairs, picked right")
    p.add_argument("win")
    p.add_argument("--sheet-a", required=True)
    p.add_argument("--sheet-b", required=True)
    p.add_argument("--level", type=int, default=2)
    p.add_argument("--near", type=float, default=1500)
    p.add_argument("--timeout", type=float, default=40)
    p.add_argument("--shots")
    p.set_defaults(f=cmd_pairs_round)

    p = sub.add_parser("sound", help="judge the recording between two times")
    p.add_argument("wav")
    p.add_argument("start", type=float)
    p.add_argument("end", type=float)
    p.add_argument("expect", choices=["heard", "silent"])
    p.add_argument("--timeout", type=float, default=20)
    p.set_defaults(f=cmd_sound)

    p = sub.add_parser("sound-now", help="seconds recorded so far")
    p.add_argument("wav")
    p.set_defaults(f=cmd_sound_now)

    p = sub.add_parser("state", help="check a state file and print it")
    p.add_argument("file")
    p.set_defaults(f=cmd_state)

    p = sub.add_parser("make-state", help="write a valid state string")
    p.add_argument("--deck", type=int, default=1)
    p.add_argument("--sound", type=int, default=1)
    p.add_argument("--badges", type=int, default=0)
    p.add_argument("--damage-table", type=int, default=0)
    p.set_defaults(f=cmd_make_state)

    a = ap.parse_args()
    try:
        return a.f(a)
    except (OSError, ValueError, subprocess.CalledProcessError) as e:
        log("error: %s" % e)
        return 1


if __name__ == "__main__":
    sys.exit(main())
