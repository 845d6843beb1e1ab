"""Without the record file, one error box captioned with the title comes
before the window; once closed, the window opens and the game runs."""
import subprocess
import sys
import time

from gameproc import Game, TITLE


def main(binary, repo):
    g = Game(binary, repo, data_files=("cursor.cur", "astobrik.ttf", "music.ogg"))
    try:
        box = None
        deadline = time.time() + 10
        while time.time() < deadline and box is None:
            for w, name, mapped in g.windows():
                if name == TITLE and mapped:
                    geo = w.get_geometry()
                    if (geo.width, geo.height) != (619, 512):
                        box = w
            time.sleep(0.1)
        assert box is not None, "no error box"
        main_mapped = [n for w, n, m in g.windows() if n == TITLE and m and w.get_geometry().width == 619]
        assert not main_mapped, "the window opened before the box was closed"
        g.screenshot("/tmp/tobrik2-xvfb-error-box.png")
        subprocess.run(["xdotool", "key", "--window", str(box.id), "Return"], check=True)
        w = g.wait_window()
        err = g.proc.stderr.read1(4096).decode("utf-8", "replace") if hasattr(g.proc.stderr, "read1") else ""
        assert "Cannot open file data/sound.oga." in err, err
        g.close_request(w)
        assert g.wait_exit() == 0
        print("error box: shown before the window with 'Cannot open file data/sound.oga.', then the window opened")
    finally:
        g.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
