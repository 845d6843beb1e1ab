"""Data files that are no plain files (a named pipe with no writer, a link
to an endless device, a folder) neither hold the window back nor eat memory,
show no box, and the window closes at once with code 0."""
import os
import sys
import time

from gameproc import Game, TITLE


def pipe(path):
    os.mkfifo(path)


def link_to(device):
    return lambda path: os.symlink(device, path)


CASES = [
    ("cursor.cur", "a named pipe", pipe),
    ("cursor.cur", "a link to /dev/zero", link_to("/dev/zero")),
    ("cursor.cur", "a folder", os.mkdir),
    ("astobrik.ttf", "a named pipe", pipe),
    ("music.ogg", "a named pipe", pipe),
    ("music.ogg", "a link to /dev/urandom", link_to("/dev/urandom")),
]


def resident_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) // 1024
    return 0


def main(binary, repo):
    for name, what, make in CASES:
        def prepare(folder, name=name, make=make):
            os.unlink(os.path.join(folder, "data", name))
            make(os.path.join(folder, "data", name))

        g = Game(binary, repo, prepare=prepare)
        try:
            started = time.monotonic()
            w = g.wait_window(timeout=5.0)
            shown = time.monotonic() - started
            time.sleep(0.5)
            boxes = [n for ww, n, m in g.windows() if n == TITLE and m and ww.get_geometry().width != 619]
            assert not boxes, "%s as %s: an error box" % (name, what)
            rss = resident_mb(g.proc.pid)
            assert rss < 200, "%s as %s: %d MB resident" % (name, what, rss)
            g.close_request(w)
            closing = time.monotonic()
            code = g.wait_exit(timeout=3.0)
            assert code == 0, "%s as %s: exit code %d" % (name, what, code)
            err = g.proc.stderr.read().decode("utf-8", "replace")
            assert err == "", "%s as %s: printed %r" % (name, what, err)
            print("%s as %s: window after %.2f s, %d MB, no box, closed with 0 in %.2f s"
                  % (name, what, shown, rss, time.monotonic() - closing))
        finally:
            g.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
