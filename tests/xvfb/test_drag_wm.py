"""With a window manager (openbox) the skin drag moves the window too, and
the window stays borderless and shaped."""
import subprocess
import sys
import time

from gameproc import Game, xdo


def main(binary, repo):
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.8)
    g = Game(binary, repo)
    try:
        w = g.wait_window()
        time.sleep(0.5)
        x0, y0, width, height = g.geometry(w)
        assert (width, height) == (619, 512), (width, height)
        assert len(g.shape_rects(w)) >= 20, "the shape is lost under the window manager"
        xdo("mousemove", x0 + 8, y0 + 250)
        time.sleep(0.2)
        xdo("mousedown", 1)
        for k in range(1, 11):
            xdo("mousemove", x0 + 8 - 4 * k, y0 + 250 + 2 * k)
            time.sleep(0.03)
        xdo("mouseup", 1)
        time.sleep(0.5)
        x1, y1, _, _ = g.geometry(w)
        assert (x1 - x0, y1 - y0) == (-40, 20), ("drag under openbox moved by", x1 - x0, y1 - y0)
        g.close_request(w)
        assert g.wait_exit() == 0
        print("drag under openbox: moved (-40, 20), still shaped")
    finally:
        g.cleanup()
        wm.terminate()
        wm.wait()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
