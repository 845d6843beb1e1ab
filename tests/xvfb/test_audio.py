"""Sound through SDL's disk driver: the music plays from the first focus, and
the game still runs when the audio device cannot be opened."""
import array
import os
import sys
import tempfile
import time

from gameproc import Game


def peak(path, start_byte=0):
    with open(path, "rb") as f:
        f.seek(start_byte)
        data = f.read()
    samples = array.array("h")
    samples.frombytes(data[: len(data) // 2 * 2])
    return max((abs(s) for s in samples), default=0), len(samples)


def main(binary, repo):
    out = tempfile.mktemp(prefix="tobrik2-audio-", suffix=".raw")
    g = Game(binary, repo, env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": out})
    try:
        w = g.wait_window()
        time.sleep(3.0)
        p, n = peak(out)
        assert n > 44100, "only %d samples written in 3 s" % n
        assert p > 1000, "the music is silent (peak %d)" % p
        g.close_request(w)
        assert g.wait_exit() == 0
    finally:
        g.cleanup()
        if os.path.exists(out):
            os.unlink(out)
    # No device to be had: silent, but the game runs and closes normally.
    g = Game(binary, repo, env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/nonexistent-dir/audio.raw"})
    try:
        w = g.wait_window()
        time.sleep(1.0)
        assert g.proc.poll() is None, "the game ended without an audio device"
        g.close_request(w)
        assert g.wait_exit() == 0
        print("audio: music on the disk device (peak %d over %d samples); without a device the game runs" % (p, n))
    finally:
        g.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
