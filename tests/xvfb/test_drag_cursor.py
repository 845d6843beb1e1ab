"""Dragging the skin with the left button moves the window (no window manager
here); the right button and a press on a panel do not. The pointer over the
window is the game's own cursor."""
import sys
import time

from Xlib.ext import xfixes  # noqa: F401  (registers the extension)

from gameproc import Game, xdo


def main(binary, repo):
    g = Game(binary, repo)
    try:
        w = g.wait_window()
        x0, y0, _, _ = g.geometry(w)
        # The skin's left border.
        xdo("mousemove", x0 + 8, y0 + 250)
        time.sleep(0.2)
        g.d.xfixes_query_version()
        cur = g.d.xfixes_get_cursor_image(g.root)
        assert (cur.width, cur.height) == (32, 32), ("not the game's cursor", cur.width, cur.height)
        assert (cur.xhot, cur.yhot) == (2, 2), ("hot spot", cur.xhot, cur.yhot)
        xdo("mousedown", 1)
        for k in range(1, 11):
            xdo("mousemove", x0 + 8 + 5 * k, y0 + 250 + 3 * k)
            time.sleep(0.03)
        xdo("mouseup", 1)
        time.sleep(0.3)
        x1, y1, _, _ = g.geometry(w)
        assert (x1 - x0, y1 - y0) == (50, 30), ("left drag moved by", x1 - x0, y1 - y0)
        # The right button does not drag.
        xdo("mousemove", x1 + 8, y1 + 250)
        xdo("mousedown", 3)
        xdo("mousemove", x1 + 60, y1 + 290)
        xdo("mouseup", 3)
        time.sleep(0.3)
        assert g.geometry(w)[:2] == (x1, y1), "right button moved the window"
        # A press on a panel (the intro panel) does not drag.
        xdo("mousemove", x1 + 300, y1 + 200)
        xdo("mousedown", 1)
        xdo("mousemove", x1 + 340, y1 + 230)
        xdo("mouseup", 1)
        time.sleep(0.3)
        assert g.geometry(w)[:2] == (x1, y1), "a press on a panel moved the window"
        g.close_request(w)
        assert g.wait_exit() == 0
        print("drag: left moved (50, 30), right and panel did not; cursor 32x32 hot spot (2, 2)")
    finally:
        g.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
