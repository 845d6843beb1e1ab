"""The real window: one window, its title, size, centred place and shape;
it closes on a close request and exits 0."""
import sys

from gameproc import Game

# The window's region, right and bottom exclusive, clipped to the window.
REGION = [(16, 0, 604, 1), (12, 1, 608, 2), (9, 2, 611, 3), (8, 3, 612, 4), (7, 4, 613, 5), (6, 5, 614, 6),
          (5, 6, 615, 7), (4, 7, 616, 8), (3, 8, 617, 11), (2, 11, 618, 15), (1, 15, 620, 480), (2, 480, 618, 484),
          (3, 484, 617, 487), (4, 487, 616, 488), (5, 488, 615, 489), (6, 489, 614, 490), (7, 490, 613, 491),
          (8, 491, 612, 492), (9, 492, 611, 493), (11, 493, 609, 494), (15, 494, 606, 495), (183, 495, 440, 509),
          (184, 509, 439, 511), (186, 511, 437, 512)]


def covered(rects):
    pts = set()
    for x, y, w, h in rects:
        for yy in range(y, y + h):
            for xx in range(x, min(x + w, 619)):
                pts.add((xx, yy))
    return pts


def main(binary, repo):
    g = Game(binary, repo)
    try:
        w = g.wait_window()
        titled = [n for _, n, m in g.windows() if n == "Tobrik 2: Zandover"]
        assert len(titled) == 1, "expected one window, found %d" % len(titled)
        x, y, width, height = g.geometry(w)
        assert (width, height) == (619, 512), (width, height)
        sw, sh = g.root.get_geometry().width, g.root.get_geometry().height
        assert (x, y) == ((sw - 619) // 2, (sh - 512) // 2), ("not centred", x, y)
        want = covered([(l, t, r - l, b - t) for l, t, r, b in REGION])
        got = covered(g.shape_rects(w))
        assert got == want, "shape differs in %d pixels" % len(got ^ want)
        g.close_request(w)
        code = g.wait_exit()
        assert code == 0, "exit code %d" % code
        print("window: titled, 619x512, centred at %d,%d, shaped by %d rectangles, closed with 0" % (x, y, len(REGION)))
    finally:
        g.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
