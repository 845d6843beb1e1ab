"""Without a display that can show the window, the game says why in one line
on stderr and ends with code 1 within a second, instead of running on unseen.
A driver asked for by name is taken as asked, the invisible ones too."""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

from gameproc import Game


def free_displays(count):
    found = []
    for n in range(150, 250):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            found.append(n)
            if len(found) == count:
                return found
    raise AssertionError("no free display numbers")


class SlowProxy:
    """Listens at `path` and carries every connection to the server at
    `target`, each chunk `delay` seconds late in both directions."""

    def __init__(self, path, target, delay):
        self.path, self.target, self.delay = path, target, delay
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(path)
        self.server.listen(8)
        self.open = True
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while self.open:
            try:
                client, _ = self.server.accept()
            except OSError:
                return
            upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            upstream.connect(self.target)
            for a, b in ((client, upstream), (upstream, client)):
                threading.Thread(target=self.carry, args=(a, b), daemon=True).start()

    def carry(self, src, dst):
        try:
            while True:
                data = src.recv(65536)
                if not data:
                    break
                time.sleep(self.delay)
                dst.sendall(data)
        except OSError:
            pass
        finally:
            for s in (src, dst):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def close(self):
        self.open = False
        self.server.close()
        os.unlink(self.path)


def environment(**changes):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY")}
    env.update({k: v for k, v in changes.items() if v is not None})
    return env


def main(binary, repo):
    here = os.environ["DISPLAY"]
    silent_n, nobody_n = free_displays(2)
    # A server that takes the connection and never says a word: the kernel
    # accepts into the backlog, nothing ever answers.
    path = "/tmp/.X11-unix/X%d" % silent_n
    silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    silent.bind(path)
    silent.listen(8)
    cwd = tempfile.mkdtemp(prefix="tobrik2-nodisplay-")
    cases = [
        ("DISPLAY unset", environment(), "cannot open the display: DISPLAY is not set"),
        ("no server there", environment(DISPLAY=":%d" % nobody_n), 'cannot open the display ":%d": ' % nobody_n),
        ("a server that never answers", environment(DISPLAY=":%d" % silent_n),
         'cannot open the display ":%d": the X server does not answer' % silent_n),
        ("an unknown video driver", environment(DISPLAY=here, SDL_VIDEODRIVER="bogus"),
         'cannot open the display: the video driver "bogus" is unknown'),
    ]
    try:
        for name, env, want in cases:
            start = time.monotonic()
            p = subprocess.Popen([binary], cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                out, err = p.communicate(timeout=1.0)
            except subprocess.TimeoutExpired:
                p.kill()
                p.communicate()
                raise AssertionError("%s: still running after a second" % name)
            took = time.monotonic() - start
            lines = err.decode("utf-8", "replace").splitlines()
            assert p.returncode == 1, "%s: exit code %d" % (name, p.returncode)
            assert out == b"", "%s: printed %r" % (name, out)
            assert len(lines) == 1 and lines[0].startswith("tobrik2: " + want), "%s: %r" % (name, lines)
            print("no display, %s: exit 1 after %.2f s: %s" % (name, took, lines[0]))

        # A server behind a slow link (every packet 15 ms late each way, as X
        # over a slow network): it answers, so the game opens its window,
        # however long the many round trips of its start take.
        slow_n = free_displays(3)[2]
        proxy = SlowProxy("/tmp/.X11-unix/X%d" % slow_n, "/tmp/.X11-unix/X%s" % here.lstrip(":").split(".")[0], 0.015)
        try:
            g = Game(binary, repo, env={"DISPLAY": ":%d" % slow_n})
            try:
                w = g.wait_window(timeout=30.0)
                assert g.proc.poll() is None, "the game behind a slow link ended with %s" % g.proc.returncode
                g.close_request(w)
                assert g.wait_exit(timeout=30.0) == 0
            finally:
                g.cleanup()
        finally:
            proxy.close()
        print("a slow X server: the window opened")

        # Asked for by name, the offscreen driver runs as asked, and ends on a
        # termination request like a closed window.
        p = subprocess.Popen([binary], cwd=cwd, env=environment(SDL_VIDEODRIVER="offscreen"),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(1.0)
        assert p.poll() is None, "the offscreen driver asked for by name did not run"
        p.send_signal(signal.SIGTERM)
        try:
            p.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.communicate()
            raise AssertionError("the offscreen run ignored the termination request")
        assert p.returncode == 0, "offscreen run: exit code %d" % p.returncode
        print("offscreen asked for by name: ran, ended with 0 on a termination request")
    finally:
        silent.close()
        os.unlink(path)
        os.rmdir(cwd)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
