"""A record file that is a FIFO or a link to an endless device: the game
neither waits for a writer nor reads without end. The box "Cannot open file
data/sound.oga." comes at once, the game's memory stays small, and after
the box the window opens."""
import os
import select
import subprocess
import sys
import time

from gameproc import Game, TITLE

# Far above what the game needs, far below what an endless read reaches.
MEMORY_LIMIT_KB = 400 * 1024


def status_kb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def stderr_text(proc):
    fd = proc.stderr.fileno()
    out = b""
    while select.select([fd], [], [], 0.2)[0]:
        chunk = os.read(fd, 4096)
        if not chunk:
            break
        out += chunk
    return out.decode("utf-8", "replace")


def run_case(binary, repo, name, prepare):
    g = Game(binary, repo, data_files=("cursor.cur", "astobrik.ttf", "music.ogg"), prepare=prepare)
    try:
        started = time.time()
        box = None
        peak = 0
        while time.time() < started + 10 and box is None:
            if g.proc.poll() is not None:
                raise AssertionError("%s: the game ended with %s" % (name, g.proc.returncode))
            peak = max(peak, status_kb(g.proc.pid, "VmRSS"))
            if peak > MEMORY_LIMIT_KB:
                raise AssertionError("%s: the game took %d MB before any box" % (name, peak // 1024))
            for w, title, mapped in g.windows():
                if title == TITLE and mapped and (w.get_geometry().width, w.get_geometry().height) != (619, 512):
                    box = w
            time.sleep(0.05)
        assert box is not None, "%s: no error box within 10 s (the game waits or reads on)" % name
        seconds = time.time() - started
        err = stderr_text(g.proc)
        assert "Cannot open file data/sound.oga." in err, err
        assert not [n for w, n, m in g.windows() if n == TITLE and m and w.get_geometry().width == 619], \
            "%s: the window opened before the box was closed" % name
        subprocess.run(["xdotool", "key", "--window", str(box.id), "Return"], check=True)
        w = g.wait_window()
        peak = max(peak, status_kb(g.proc.pid, "VmHWM"))
        assert peak < MEMORY_LIMIT_KB, "%s: peak memory %d MB" % (name, peak // 1024)
        g.close_request(w)
        assert g.wait_exit() == 0
        print("%s: box after %.1f s, peak memory %d MB, then the window opened" % (name, seconds, peak // 1024))
    finally:
        g.cleanup()


def main(binary, repo):
    run_case(binary, repo, "FIFO", lambda d: os.mkfifo(os.path.join(d, "data", "sound.oga")))
    run_case(binary, repo, "link to /dev/zero", lambda d: os.symlink("/dev/zero", os.path.join(d, "data", "sound.oga")))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
