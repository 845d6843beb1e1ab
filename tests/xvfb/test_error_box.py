"""A record-file fault shows one error box captioned with the title before
the window; once it is closed, the window opens and the game runs. The box
takes the file's 8-bit text as UTF-8."""
import subprocess
import sys
import time

from collections import Counter

from gameproc import Game, TITLE, pixels

CASES = [
    ("no record file", dict(data_files=("cursor.cur", "astobrik.ttf", "music.ogg")),
     "Cannot open file data/sound.oga."),
    ("an 8-bit line 2", dict(record_file=b"ob\r\nOld\r\n\xe9t\xe9\r\n"),
     "'\u00e9t\u00e9' is not a valid integer value."),
    ("its ASCII twin", dict(record_file=b"ob\r\nOld\r\nete\r\n"), "'ete' is not a valid integer value."),
]


def main(binary, repo):
    ink = {}
    for name, options, text in CASES:
        g = Game(binary, repo, **options)
        try:
            box = None
            deadline = time.time() + 10
            while time.time() < deadline and box is None:
                for w, title, mapped in g.windows():
                    if title == TITLE and mapped:
                        geo = w.get_geometry()
                        if (geo.width, geo.height) != (619, 512):
                            box = w
                time.sleep(0.1)
            assert box is not None, "%s: no error box" % name
            time.sleep(0.3)   # drawn
            x, y, bw, bh = g.geometry(box)
            rows = pixels(g.d, g.root, x, y, bw, bh)
            background = Counter(p for row in rows for p in row).most_common(1)[0][0]
            ink[name] = sum(1 for row in rows for p in row if p != background)
            main_mapped = [n for w, n, m in g.windows() if n == TITLE and m and w.get_geometry().width == 619]
            assert not main_mapped, "%s: the window opened before the box was closed" % name
            g.screenshot("/tmp/tobrik2-xvfb-error-box.png")
            subprocess.run(["xdotool", "key", "--window", str(box.id), "Return"], check=True)
            w = g.wait_window()
            err = g.proc.stderr.read1(4096).decode("utf-8", "strict") if hasattr(g.proc.stderr, "read1") else ""
            assert text in err, "%s: %r" % (name, err)
            g.close_request(w)
            assert g.wait_exit() == 0
            print("error box, %s: shown before the window with %r, then the window opened" % (name, text))
        finally:
            g.cleanup()
    # The accents are drawn: more ink than the plain letters, where letters
    # the box could not draw would leave less.
    assert ink["an 8-bit line 2"] > ink["its ASCII twin"], ink


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
