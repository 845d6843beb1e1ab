"""What the window shows after many small updates equals what it shows when
the game sends all of it again (as it does when X asks for the window's
contents): in the menu after a hover, and in a paused round after the figure
walked and threw."""
import sys
import time

from Xlib import X

from gameproc import Game, hover_click, xdo


def window_image(g, w):
    wx, wy, ww, wh = g.geometry(w)
    return g.root.get_image(wx, wy, ww, wh, X.ZPixmap, 0xFFFFFFFF).data


def resent(g, w):
    """The window as the game sends it whole: X clears it and asks for it."""
    w.clear_area(0, 0, 0, 0, exposures=True)
    g.d.flush()
    time.sleep(0.6)
    return window_image(g, w)


def differing(a, b):
    return sum(1 for i in range(0, len(a), 4) if a[i:i + 3] != b[i:i + 3])


def main(binary, repo):
    g = Game(binary, repo)
    try:
        w = g.wait_window()
        wx, wy, _, _ = g.geometry(w)
        time.sleep(6.6)   # the intro uncovers the menu after 6 s
        xdo("mousemove", wx + 17 + 114 + 44, wy + 15 + 153 + 14)
        xdo("mousemove", wx + 17 + 114 + 47, wy + 15 + 153 + 16)
        time.sleep(0.4)
        menu = window_image(g, w)
        menu_whole = resent(g, w)
        assert differing(menu, menu_whole) == 0, "menu: %d pixels differ from the whole window sent again" % differing(menu, menu_whole)

        hover_click(wx + 17 + 114 + 47, wy + 15 + 153 + 16)          # start: the mode choice
        xdo("mousemove", wx + 17 + 40 + 110, wy + 24 + 120 + 85)     # the mode-1 picture
        time.sleep(0.2)
        xdo("click", 1)
        time.sleep(0.5)
        xdo("keydown", "Right")
        time.sleep(0.6)
        xdo("keyup", "Right")
        xdo("key", "Up")
        time.sleep(0.3)
        xdo("key", "p")
        time.sleep(0.5)
        paused = window_image(g, w)
        assert differing(paused, menu) > 10000, "no round on the screen"
        paused_whole = resent(g, w)
        n = differing(paused, paused_whole)
        assert n == 0, "paused round: %d pixels differ from the whole window sent again" % n
        g.close_request(w)
        assert g.wait_exit() == 0
        print("present: menu and paused round equal the whole window sent again")
    finally:
        g.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
