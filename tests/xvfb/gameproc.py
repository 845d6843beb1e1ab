"""Starts the real game binary in a fresh game folder under the current X
display, and finds its window with python-xlib."""
import os
import shutil
import subprocess
import tempfile
import time

from Xlib import X, display, protocol
from Xlib.ext import shape

TITLE = "Tobrik 2: Zandover"


class Game:
    def __init__(self, binary, repo, data_files=("cursor.cur", "astobrik.ttf", "music.ogg", "sound.oga"), env=None,
                 record_file=None, prepare=None):
        """record_file: bytes to put in data/sound.oga instead of the shipped file;
        prepare: called with the data folder's path before the game starts."""
        self.dir = tempfile.mkdtemp(prefix="tobrik2-xvfb-")
        os.makedirs(os.path.join(self.dir, "data"))
        for f in data_files:
            if record_file is not None and f == "sound.oga":
                continue
            shutil.copy(os.path.join(repo, "data", f), os.path.join(self.dir, "data", f))
        if record_file is not None:
            with open(os.path.join(self.dir, "data", "sound.oga"), "wb") as out:
                out.write(record_file)
        if prepare is not None:
            prepare(os.path.join(self.dir, "data"))
        self.d = display.Display()
        self.root = self.d.screen().root
        # Windows that were there before belong to someone else.
        self.before = set(w.id for w, _, _ in self.windows())
        e = dict(os.environ)
        e.update(env or {})
        self.proc = subprocess.Popen([binary], cwd=self.dir, env=e, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def windows(self):
        out = []

        def walk(w):
            try:
                name = None
                prop = w.get_full_property(self.d.intern_atom("_NET_WM_NAME"), 0)
                if prop is not None:
                    name = bytes(prop.value).decode("utf-8", "replace")
                if not name:
                    name = w.get_wm_name()
                if isinstance(name, bytes):
                    name = name.decode("utf-8", "replace")
                attrs = w.get_attributes()
                if w.id not in getattr(self, "before", ()):
                    out.append((w, name, attrs.map_state))
                for c in w.query_tree().children:
                    walk(c)
            except Exception:
                pass

        walk(self.root)
        return out

    def wait_window(self, title=TITLE, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            for w, name, mapped in self.windows():
                if name == title and mapped == X.IsViewable:
                    return w
            time.sleep(0.05)
        raise AssertionError("no mapped window titled %r" % title)

    def geometry(self, w):
        g = w.get_geometry()
        t = w.translate_coords(self.root, 0, 0)
        return (-t.x, -t.y, g.width, g.height)

    def shape_rects(self, w):
        r = w.shape_get_rectangles(shape.SK.Bounding)
        return [(x.x, x.y, x.width, x.height) for x in r.rectangles]

    def close_request(self, w):
        wm_protocols = self.d.intern_atom("WM_PROTOCOLS")
        wm_delete = self.d.intern_atom("WM_DELETE_WINDOW")
        ev = protocol.event.ClientMessage(window=w, client_type=wm_protocols, data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(ev)
        self.d.flush()

    def wait_exit(self, timeout=10.0):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise AssertionError("the game did not exit")

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], check=False)

    def cleanup(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def pixels(d, root, x, y, w, h):
    """The screen's pixels as rows of (r, g, b)."""
    from Xlib import X as _X
    img = root.get_image(x, y, w, h, _X.ZPixmap, 0xFFFFFFFF)
    data = img.data
    rows = []
    for j in range(h):
        row = []
        for i in range(w):
            o = (j * w + i) * 4
            row.append((data[o + 2], data[o + 1], data[o]))
        rows.append(row)
    return rows


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def hover_click(x, y):
    """The plain picture lights its twin under the pointer; the click lands on the light."""
    xdo("mousemove", x - 3, y - 2)
    time.sleep(0.15)
    xdo("mousemove", x, y)
    time.sleep(0.3)
    xdo("click", 1)
    time.sleep(0.4)
