"""Without a display that can show the window, the game says why in one line
on stderr and ends with code 1 within a second, instead of running on unseen.
A driver asked for by name is taken as asked, the invisible ones too."""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time


def free_displays(count):
    found = []
    for n in range(150, 250):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            found.append(n)
            if len(found) == count:
                return found
    raise AssertionError("no free display numbers")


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
