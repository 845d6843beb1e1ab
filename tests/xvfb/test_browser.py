"""The send picture as a player uses it in the real window: the e-mail typed
with shell syntax in it reaches a fake browser as one argument, the whole
address, percent-encoded, and no shell ever runs it."""
import os
import sys
import time
import urllib.parse

from gameproc import FakeBrowser, Game, hover_click, wait_for, xdo

MAIL = 'a+b&c d@x"; $(touch /tmp/pwned)'
CANARY = "/tmp/pwned"


def main(binary, repo):
    if os.path.exists(CANARY):
        os.remove(CANARY)
    browser = FakeBrowser()
    log = browser.log
    g = Game(binary, repo, env=browser.env())
    try:
        w = g.wait_window()
        wx, wy, _, _ = g.geometry(w)
        time.sleep(6.6)  # the intro
        # The score item in the menu panel at (17, 15).
        hover_click(wx + 17 + 91 + 71, wy + 15 + 268 + 16)
        # The send picture on the score panel (hiskore at (40, 136) in main).
        hover_click(wx + 17 + 40 + 6 + 54, wy + 15 + 136 + 248 + 14)
        # The e-mail field of the dialog at (184, 104): replace its text.
        cx, cy = wx + 184, wy + 104
        xdo("mousemove", cx + 80 + 68, cy + 192 + 10)
        xdo("click", 1)
        time.sleep(0.2)
        xdo("key", "Home", "shift+End")
        time.sleep(0.1)
        xdo("type", "--delay", "30", MAIL)
        time.sleep(0.4)
        g.screenshot("/tmp/tobrik2-xvfb-browser-dialog.png")
        hover_click(cx + 152 + 15, cy + 232 + 15)
        assert wait_for(browser.started, 5), "the fake browser was never started"
        time.sleep(0.5)  # a second call, if any, would have come by now
        with open(log + ".count") as f:
            counts = f.read().split()
        with open(log) as f:
            args = f.read().split("\n")[:-1]
        assert counts == ["1"], "browser calls and their argument counts: %r" % counts
        assert len(args) == 1, "arguments: %r" % args
        address = args[0]
        parts = urllib.parse.urlsplit(address)
        assert parts.scheme in ("http", "https"), address
        assert parts.path.endswith("/tobrik2/score2.php"), address
        pairs = parts.query.split("&")
        keys = [p.split("=", 1)[0] for p in pairs]
        assert keys == ["hash", "email"], "query keys %r in %r" % (keys, address)
        values = dict(p.split("=", 1) for p in pairs)
        assert len(values["hash"]) == 34, values["hash"]
        assert values["email"] == urllib.parse.quote(MAIL, safe="-._~"), values["email"]
        assert urllib.parse.unquote(values["email"]) == MAIL
        assert not os.path.exists(CANARY), "the e-mail text ran as a command"
        g.close_request(w)
        assert g.wait_exit() == 0
        print("browser: one call, one argument %s" % address)
    finally:
        g.cleanup()
        browser.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
