"""The real window's menu: the intro, a hover that changes the item's
pixels, a click on start that opens the mode choice, and a tooltip window."""
import sys
import time

from gameproc import Game, pixels, xdo


def main(binary, repo):
    g = Game(binary, repo)
    try:
        w = g.wait_window()
        wx, wy, _, _ = g.geometry(w)
        time.sleep(6.6)  # the intro uncovers the menu after 6 s
        # The start item: plain picture at (114, 153) in the menu panel at (17, 15).
        ix, iy, iw, ih = wx + 17 + 114, wy + 15 + 153, 95, 32
        before = pixels(g.d, g.root, ix, iy, iw, ih)
        xdo("mousemove", ix + 40, iy + 16)
        time.sleep(0.4)
        after = pixels(g.d, g.root, ix, iy, iw, ih)
        changed = sum(1 for j in range(ih) for i in range(iw) if before[j][i] != after[j][i])
        assert changed > 100, "hovering start changed only %d pixels" % changed
        # Resting on the exit picture shows its tooltip in a window of its own.
        xdo("mousemove", wx + 418, wy + 502)
        deadline = time.time() + 3
        tip = None
        while time.time() < deadline and tip is None:
            for _, name, mapped in g.windows():
                if name == "Exit" and mapped:
                    tip = name
            time.sleep(0.1)
        assert tip == "Exit", "no tooltip window for the exit picture"
        g.screenshot("/tmp/tobrik2-xvfb-menu-tooltip.png")
        # Back over start (its highlight is still up) and click: the mode choice opens.
        mx, my = wx + 17 + 40 + 110, wy + 24 + 120 + 85   # the middle of the mode-1 picture
        menu_px = pixels(g.d, g.root, mx - 20, my - 20, 40, 40)
        xdo("mousemove", ix + 40, iy + 16)
        time.sleep(0.2)
        xdo("click", 1)
        time.sleep(0.5)
        mode_px = pixels(g.d, g.root, mx - 20, my - 20, 40, 40)
        diff = sum(1 for j in range(40) for i in range(40) if menu_px[j][i] != mode_px[j][i])
        assert diff > 400, "the mode choice did not open (%d pixels changed)" % diff
        g.screenshot("/tmp/tobrik2-xvfb-mode-choice.png")
        g.close_request(w)
        assert g.wait_exit() == 0
        print("menu: hover changed %d pixels, tooltip 'Exit' shown, start opened the mode choice" % changed)
    finally:
        g.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
