"""The small exit picture closes the game during the intro, with exit code 0."""
import sys
import time

from gameproc import Game, xdo


def main(binary, repo):
    g = Game(binary, repo)
    try:
        w = g.wait_window()
        wx, wy, _, _ = g.geometry(w)
        time.sleep(1.0)
        xdo("mousemove", wx + 418, wy + 502)
        time.sleep(0.1)
        xdo("click", 1)
        code = g.wait_exit(5)
        assert code == 0, code
        print("exit picture: closed during the intro, exit code 0")
    finally:
        g.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
