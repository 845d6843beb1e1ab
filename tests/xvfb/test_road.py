"""A whole mode-1 round in the real window, from the start item to the saved
record: a record file whose mode-1 record is 0 makes any final score a
record, so the round is played (the figure moved, balls thrown) and left to
run out; then the name typed, Enter, the file checked, and the score panel
opened and saved as a screenshot."""
import os
import subprocess
import sys
import time

from Xlib import X

from gameproc import Game, hover_click, pixels, xdo

DIGITS = "tobrikemsa"   # the game's letter for each digit 0..9
# Record 0 (the letter for 0), a mode-2 record and one line the game must carry along.
RECORD_FILE = b"t\r\nAda\r\n7\r\nkeep this line\r\n"
SURFACE = (25, 23)      # the play surface in the window
ROUND_S = 132           # 120 ticks of 1.1 s




def changed(a, b):
    return sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if pa != pb)


def raw(g, x, y, w, h):
    return g.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data




def decode(line):
    return int("".join(str(DIGITS.index(c)) for c in line))


def main(binary, repo):
    t_begin = time.time()
    g = Game(binary, repo, record_file=RECORD_FILE)
    try:
        w = g.wait_window()
        wx, wy, _, _ = g.geometry(w)
        time.sleep(6.5)  # the intro uncovers the menu after 6 s

        # Start item, then the mode choice.
        mx, my = wx + 17 + 40 + 110, wy + 24 + 120 + 85   # middle of the mode-1 picture
        menu_px = pixels(g.d, g.root, mx - 20, my - 20, 40, 40)
        hover_click(wx + 17 + 114 + 47, wy + 15 + 153 + 16)
        choice_px = pixels(g.d, g.root, mx - 20, my - 20, 40, 40)
        opened = changed(menu_px, choice_px)
        assert opened > 400, "the mode choice did not open (%d pixels changed)" % opened

        # The mode-1 picture is lit on the first visit: one click starts the round.
        xdo("mousemove", mx, my)
        time.sleep(0.2)
        xdo("click", 1)
        t_round = time.time()
        time.sleep(0.5)
        sx, sy = wx + SURFACE[0], wy + SURFACE[1]
        # The band of the figure, below every mover's reach.
        band = (sx + 100, sy + 420, 390, 38)
        band_before = pixels(g.d, g.root, *band)
        xdo("keydown", "Right")
        time.sleep(0.6)
        xdo("keyup", "Right")
        time.sleep(0.2)
        band_after = pixels(g.d, g.root, *band)
        moved = changed(band_before, band_after)
        assert moved > 200, "holding Right changed only %d pixels of the figure's band" % moved
        # Throws, some while walking back to the left.
        xdo("key", "--delay", "80", "Up")
        xdo("keydown", "Left")
        time.sleep(0.3)
        xdo("key", "--delay", "80", "Up", "Up")
        time.sleep(0.3)
        xdo("keyup", "Left")
        time.sleep(1.0)
        g.screenshot("/tmp/tobrik2-xvfb-road-round.png")
        # Walk to and fro and throw now and then, for some chance of a hit. Throws
        # stop before the clock bonus first comes (22 s): a hit on it would move
        # the end, and an arrow key on the name field would move its caret off
        # "nick". A ball that missed leaves the field after about 1.9 s.
        throws, step = 4, 0
        while time.time() < t_round + ROUND_S - 6:
            key = "Right" if (step // 2) % 2 == 0 else "Left"
            xdo("keydown", key)
            time.sleep(0.5)
            xdo("keyup", key)
            if time.time() < t_round + 17.5:
                time.sleep(1.4)
                xdo("key", "Up")
                throws += 1
            else:
                time.sleep(3.5)
            step += 1

        # Let the round run out; the field then freezes under the game-over panel.
        while time.time() < t_round + ROUND_S - 1:
            time.sleep(0.5)
        # Frozen means unchanged for over a second: on a loaded machine a few
        # frames can stall, and a late round clock drops ticks rather than
        # catching up, so the end may also come a little later.
        field = (sx, sy, 569, 458)
        frozen_at = None
        last, since = raw(g, *field), time.time()
        while time.time() < t_round + ROUND_S + 30:
            time.sleep(0.2)
            now = raw(g, *field)
            if now != last:
                last, since = now, time.time()
            elif time.time() - since > 1.2:
                frozen_at = since - t_round
                break
        assert frozen_at is not None, "the field never froze after %d s" % ROUND_S
        time.sleep(0.3)
        g.screenshot("/tmp/tobrik2-xvfb-road-gameover.png")

        # The name field has the focus with "nick" selected: typing replaces it.
        xdo("type", "--delay", "60", "Zoe")
        time.sleep(0.2)
        xdo("key", "Return")
        path = os.path.join(g.dir, "data", "sound.oga")
        data = b""
        end = time.time() + 5
        while time.time() < end:
            with open(path, "rb") as f:
                data = f.read()
            if data != RECORD_FILE:
                break
            time.sleep(0.1)
        assert data.endswith(b"\r\n"), "no CR LF after the last line: %r" % data
        lines = data[:-2].split(b"\r\n")
        assert all(b"\r" not in l and b"\n" not in l for l in lines), "a bare line end in %r" % data
        assert len(lines) == 4, "lines: %r" % lines
        assert lines[1] == b"Zoe", "line 1: %r" % lines[1]
        assert lines[2:] == [b"7", b"keep this line"], "lines 2 and 3: %r" % lines[2:]
        line0 = lines[0].decode("ascii")
        assert 1 <= len(line0) <= 5 and all(c in DIGITS for c in line0), "line 0: %r" % line0
        score = decode(line0)

        # The score panel reads the file again.
        time.sleep(0.3)
        hx, hy = wx + 17 + 40, wy + 15 + 136
        panel_before = pixels(g.d, g.root, hx, hy, 100, 100)
        hover_click(wx + 17 + 91 + 71, wy + 15 + 268 + 16)
        time.sleep(0.3)
        panel_after = pixels(g.d, g.root, hx, hy, 100, 100)
        shown = changed(panel_before, panel_after)
        assert shown > 1000, "the score panel did not open (%d pixels changed)" % shown
        subprocess.run(["import", "-window", "root", "-crop", "619x512+%d+%d" % (wx, wy), "+repage",
                        "/tmp/tobrik2-xvfb-road-score.png"], check=False)

        g.close_request(w)
        rc = g.wait_exit()
        assert rc == 0, "exit code %r" % rc
        print("road: %d throws; figure band %d px changed by Right, field froze %.1f s after the start, "
              "saved line 0 %r (score %d), line 1 'Zoe', CR LF; score panel %d px changed; %.0f s in all"
              % (throws, moved, frozen_at, line0, score, shown, time.time() - t_begin))
    finally:
        g.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
