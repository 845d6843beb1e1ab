"""An e-mail address pasted into the send dialog that is too long for the
browser hand-off (one argument of the helper program): the field takes it,
a click into it answers at once, the send closes the dialog without starting
the browser, and the window still closes when asked."""
import select
import sys
import threading
import time

from Xlib import X, Xatom, display, protocol

from gameproc import FakeBrowser, Game, hover_click, pixels, wait_for, xdo

# Over 32 pages once it stands in the address; only unreserved characters,
# so the address is as long as the text plus its fixed part.
MAIL = ("long.mail-" * 14000)[:140000]


class Clipboard(threading.Thread):
    """Owns the clipboard and hands out one UTF-8 text, as a player's editor would."""

    def __init__(self, text):
        super().__init__(daemon=True)
        self.text = text.encode()
        self.d = display.Display()
        self.win = self.d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.clipboard = self.d.intern_atom("CLIPBOARD")
        self.utf8 = self.d.intern_atom("UTF8_STRING")
        self.targets = self.d.intern_atom("TARGETS")
        self.win.set_selection_owner(self.clipboard, X.CurrentTime)
        self.d.flush()
        self.served = 0
        self.stop = threading.Event()

    def run(self):
        while not self.stop.is_set():
            if not self.d.pending_events():
                select.select([self.d], [], [], 0.1)
                continue
            e = self.d.next_event()
            if e.type != X.SelectionRequest:
                continue
            prop = e.property or e.target
            if e.target == self.targets:
                e.requestor.change_property(prop, Xatom.ATOM, 32, [self.targets, self.utf8, Xatom.STRING])
            elif e.target in (self.utf8, Xatom.STRING):
                e.requestor.change_property(prop, e.target, 8, self.text)
                self.served += 1
            else:
                prop = X.NONE
            e.requestor.send_event(protocol.event.SelectionNotify(
                time=e.time, requestor=e.requestor, selection=e.selection, target=e.target, property=prop))
            self.d.flush()

    def close(self):
        self.stop.set()
        self.join(2)
        self.d.close()


def main(binary, repo):
    browser = FakeBrowser()
    g = Game(binary, repo, env=browser.env())
    clip = None
    try:
        w = g.wait_window()
        wx, wy, _, _ = g.geometry(w)
        time.sleep(6.6)  # the intro
        hover_click(wx + 17 + 91 + 71, wy + 15 + 268 + 16)   # the score item
        cx, cy = wx + 184, wy + 104                           # the dialog, once open
        fx, fy, fw, fh = cx + 80, cy + 192, 137, 21           # its e-mail field
        under = pixels(g.d, g.root, fx, fy, fw, fh)           # what the dialog will cover
        hover_click(wx + 17 + 40 + 6 + 54, wy + 15 + 136 + 248 + 14)   # the send picture
        assert pixels(g.d, g.root, fx, fy, fw, fh) != under, "the dialog did not open"

        xdo("mousemove", fx + 68, fy + 10)
        xdo("click", 1)
        time.sleep(0.2)
        xdo("key", "Home", "shift+End")
        clip = Clipboard(MAIL)
        clip.start()
        xdo("key", "ctrl+v")
        assert wait_for(lambda: clip.served > 0, 5), "the game never asked for the clipboard"
        time.sleep(0.5)
        # A click into the long text and a key must be answered at once.
        t0 = time.time()
        xdo("click", 1)
        xdo("key", "End")
        xdo("type", "--delay", "20", "xyz")
        time.sleep(0.3)
        g.screenshot("/tmp/tobrik2-xvfb-long-mail.png")
        hover_click(cx + 152 + 15, cy + 232 + 15)   # send
        closed = wait_for(lambda: pixels(g.d, g.root, fx, fy, fw, fh) == under, 10)
        print("long mail: dialog closed %.1f s after the click into the field" % (time.time() - t0))
        assert closed, "the dialog did not close within 10 s of the send"
        time.sleep(0.5)
        assert not browser.started(), "the browser was started with an over-long address"
        assert g.proc.poll() is None, "the game ended"
        t1 = time.time()
        g.close_request(w)
        assert g.wait_exit() == 0
        print("long mail: %d characters pasted, no browser started, closed %.1f s after the request"
              % (len(MAIL), time.time() - t1))
    finally:
        if clip:
            clip.close()
        g.cleanup()
        browser.cleanup()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
