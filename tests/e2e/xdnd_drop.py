#!/usr/bin/env python3
"""Drops files on an X window the way a file manager does: the XDND
protocol (version 5) from a window of our own that owns the XdndSelection
and answers the target's request for text/uri-list.

Usage: xdnd_drop.py WINDOW_ID X Y PATH...   (X, Y inside the window)
Exit status 0 once the target said it finished, 1 when it refused or went
quiet."""

import sys
import time
import urllib.parse

from Xlib import X, Xatom, display, protocol


def uri_list(paths):
    return "".join("file://" + urllib.parse.quote(p) + "\r\n" for p in paths).encode()


def main():
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    target_id, x, y = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
    data = uri_list(sys.argv[4:])

    d = display.Display()
    atom = d.intern_atom
    aware, enter, position, status, drop, finished = (
        atom("XdndAware"), atom("XdndEnter"), atom("XdndPosition"), atom("XdndStatus"),
        atom("XdndDrop"), atom("XdndFinished"))
    selection, copy, uris = atom("XdndSelection"), atom("XdndActionCopy"), atom("text/uri-list")

    target = d.create_resource_object("window", target_id)
    version = target.get_full_property(aware, Xatom.ATOM)
    if not version:
        print("the window does not take drops (no XdndAware)", file=sys.stderr)
        return 1
    root_x, root_y = x, y
    geometry = target.translate_coords(d.screen().root, 0, 0)
    root_x, root_y = x - geometry.x, y - geometry.y

    source = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    source.set_selection_owner(selection, X.CurrentTime)

    def send(kind, words):
        words = (list(words) + [0] * 5)[:5]
        event = protocol.event.ClientMessage(window=target, client_type=kind, data=(32, words))
        target.send_event(event, event_mask=X.NoEventMask)
        d.flush()

    send(enter, [source.id, 5 << 24, uris, 0, 0])
    send(position, [source.id, 0, (root_x << 16) | root_y, X.CurrentTime, copy])

    deadline = time.time() + 10
    accepted = dropped = False
    while time.time() < deadline:
        if not d.pending_events():
            time.sleep(0.01)
            continue
        event = d.next_event()
        if event.type == X.ClientMessage and event.client_type == status and not dropped:
            accepted = bool(event.data[1][1] & 1)
            if not accepted:
                print("the window refused the drop", file=sys.stderr)
                return 1
            send(drop, [source.id, 0, X.CurrentTime])
            dropped = True
        elif event.type == X.SelectionRequest:
            requestor = event.requestor
            prop = event.property or event.target
            ok = event.target == uris
            if ok:
                requestor.change_property(prop, uris, 8, data)
            reply = protocol.event.SelectionNotify(
                time=event.time, requestor=requestor, selection=event.selection,
                target=event.target, property=prop if ok else X.NONE)
            requestor.send_event(reply)
            d.flush()
        elif event.type == X.ClientMessage and event.client_type == finished:
            return 0
    print("no answer from the window" if not accepted else "the drop was not finished", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
