#!/usr/bin/env bash
# The benchmarks: start time, CPU and memory of the real binary under Xvfb
# beside a bare SDL2 window, the in-process start and media costs, and the
# timers' accuracy on the real clock, the e-mail field with 1 MiB of text;
# one table at the end.
# Usage: run-bench.sh [BUILD_FOLDER]    (builds what it needs there)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$repo/build}")
py=/usr/bin/python3   # the interpreter that has python3-xlib
runs=3

# --- what it needs ---
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOBRIK_MEDIA_TOOLS=OFF >/dev/null
fi
if ! cmake --build "$build" -j 8 --target tobrik2 startup_bench media_bench timer_bench edit_bench memory_bench >/dev/null; then
  echo "run-bench: building tobrik2 and the benchmarks failed (is Google Benchmark installed?)" >&2
  exit 1
fi
# The bare window is built by bench/CMakeLists.txt where the top file adds it, else here.
if cmake --build "$build" -j 8 --target bare_window >/dev/null 2>&1; then
  bare=$(find "$build" -name bare_window -type f -perm -u+x | head -n 1)
else
  bare=$build/bench-tools/bare_window
  if [ ! -x "$bare" ] || [ "$repo/bench/bare_window.cpp" -nt "$bare" ]; then
    mkdir -p "$build/bench-tools"
    c++ -O2 -std=c++20 -Wall -Wextra "$repo/bench/bare_window.cpp" $(pkg-config --cflags --libs sdl2) -o "$bare"
  fi
fi
game=$build/tobrik2

work=$(mktemp -d /tmp/tobrik2-bench-XXXXXX)
xpids=()
cleanup() {
  for p in "${xpids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# --- the helper that watches a program from its exec, with python3-xlib ---
cat >"$work/x11.py" <<'PYEOF'
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, display

TICK = os.sysconf("SC_CLK_TCK")
W, H = 619, 512


def ticks(pid):
    """utime and stime of the whole process, in clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        s = f.read()
    fields = s[s.rfind(")") + 2:].split()
    return int(fields[11]), int(fields[12])


def runtime_ns(pid):
    """Run time of each thread in nanoseconds, from schedstat (finer than the
    clock ticks of stat, which an idle 10 s would round to nothing)."""
    per = {}
    for t in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, t)) as f:
                ns = int(f.read().split()[0])
            with open("/proc/%d/task/%s/comm" % (pid, t)) as f:
                comm = f.read().strip()
        except OSError:
            continue
        per["main" if int(t) == pid else comm + ":" + t] = ns
    return per


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def switches(pid):
    """Voluntary + involuntary context switches of each thread (the main thread as 'main')."""
    per = {}
    for t in os.listdir("/proc/%d/task" % pid):
        n = 0
        try:
            with open("/proc/%d/task/%s/status" % (pid, t)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        n += int(line.split()[1])
        except OSError:
            continue
        per["main" if int(t) == pid else t] = n
    return per


def wakeups(before, after, wall):
    """Wake-ups a second of the main thread and of the whole process (threads
    that started meanwhile count from zero, those that ended are lost)."""
    total = sum(n - before.get(t, 0) for t, n in after.items())
    return (after.get("main", 0) - before.get("main", 0)) / wall, total / wall


def memory_kb(pid, binary):
    """Resident memory by kind, from smaps: private anonymous, file pages of
    the binary, of shared libraries and of other files, and the shared-memory
    image (System V segments) the window is sent through."""
    out = {"anon_kb": 0, "binary_kb": 0, "libs_kb": 0, "shm_kb": 0, "files_kb": 0}
    binary = os.path.realpath(binary)
    path, rss, anon = "", 0, 0

    def flush():
        if path.startswith("/SYSV"):
            out["shm_kb"] += rss
            return
        out["anon_kb"] += anon
        if rss - anon <= 0 or not path.startswith("/"):
            return
        if path == binary:
            out["binary_kb"] += rss - anon
        elif ".so" in os.path.basename(path):
            out["libs_kb"] += rss - anon
        else:
            out["files_kb"] += rss - anon

    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            head = line.split(None, 5)
            if "-" in head[0] and not head[0].endswith(":"):
                flush()
                path = head[5].strip() if len(head) > 5 else ""
                rss = anon = 0
            elif head[0] == "Rss:":
                rss = int(head[1])
            elif head[0] == "Anonymous:":
                anon = int(head[1])
    flush()
    return out


def has_audio_thread(pid):
    for t in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, t)) as f:
                if f.read().startswith("SDLAudio"):
                    return True
        except OSError:
            pass
    return False


def folder(repo, music):
    d = tempfile.mkdtemp(prefix="tobrik2-bench-")
    os.makedirs(os.path.join(d, "data"))
    for f in ("cursor.cur", "astobrik.ttf", "sound.oga") + (("music.ogg",) if music else ()):
        shutil.copy(os.path.join(repo, "data", f), os.path.join(d, "data", f))
    return d


def audio_env(kind):
    if kind == "disk":
        return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/dev/null"}
    return {"SDL_AUDIODRIVER": "dummy"}


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Run:
    """One program started under the current display, timed from its exec."""

    def __init__(self, argv, cwd, env):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.sync()
        e = dict(os.environ)
        e.update(env)
        self.cwd = cwd
        self.t0 = time.monotonic()
        self.proc = subprocess.Popen(argv, cwd=cwd, env=e, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.win = None

    def first_frame(self, timeout=10.0):
        """Seconds from exec until a mapped window of the game's size shows
        a non-black pixel in its middle (the root is black: Xvfb -br)."""
        end = self.t0 + timeout
        while time.monotonic() < end:
            if self.win is None:
                select.select([self.d], [], [], 0.002)
                while self.d.pending_events():
                    ev = self.d.next_event()
                    if ev.type == X.MapNotify:
                        g = ev.window.get_geometry()
                        if (g.width, g.height) == (W, H):
                            self.win = ev.window
                continue
            try:
                img = self.win.get_image(W // 2 - 2, H // 2 - 2, 4, 4, X.ZPixmap, 0xFFFFFFFF)
            except Exception:
                continue
            if any(b for i, b in enumerate(img.data) if i % 4 != 3):
                return time.monotonic() - self.t0
            time.sleep(0.0005)
        raise RuntimeError("no first frame within %.0f s" % timeout)

    def origin(self):
        t = self.win.translate_coords(self.root, 0, 0)
        return -t.x, -t.y

    def sleep_until(self, t):
        d = self.t0 + t - time.monotonic()
        if d > 0:
            time.sleep(d)

    def end(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.d.close()
        shutil.rmtree(self.cwd, ignore_errors=True)


def start(what, binary, repo, audio):
    if what == "game":
        r = Run([binary], folder(repo, True), audio_env(audio))
    else:
        r = Run([binary, "5"], tempfile.mkdtemp(prefix="tobrik2-bench-"), {})
    try:
        out = {"start_ms": 1000 * r.first_frame()}
        if what == "game":
            time.sleep(0.3)
            out["audio_thread"] = has_audio_thread(r.proc.pid)
        return out
    finally:
        r.end()


def play(stop):
    """Sweeps the figure left and right and throws every 0.3 s, through one
    XTest connection: an xdotool per key costs the X server more than the
    game's own drawing does."""
    from Xlib import XK
    from Xlib.ext import xtest
    d = display.Display()
    code = lambda name: d.keysym_to_keycode(XK.string_to_keysym(name))

    def send(kind, name):
        xtest.fake_input(d, kind, code(name))
        d.sync()

    key, switched = "Right", time.monotonic()
    send(X.KeyPress, key)
    while not stop.is_set():
        send(X.KeyPress, "Up")
        send(X.KeyRelease, "Up")
        if time.monotonic() - switched > 1.2:
            send(X.KeyRelease, key)
            key = "Left" if key == "Right" else "Right"
            send(X.KeyPress, key)
            switched = time.monotonic()
        stop.wait(0.3)
    send(X.KeyRelease, key)
    d.close()


def cpu(scenario, binary, repo, audio, shot):
    """CPU share over 10 s (after the 6 s intro; in a round from 22.5 s into
    it, when the clock bonus is out too) and VmRSS 10 s after exec."""
    if scenario == "bare":
        r = Run([binary, "20"], tempfile.mkdtemp(prefix="tobrik2-bench-"), {})
    else:
        r = Run([binary], folder(repo, scenario != "idle-off"), audio_env(audio))
    out, stop, player = {}, threading.Event(), None
    try:
        r.first_frame()
        pid = r.proc.pid
        begin = 6.0
        if scenario == "round":
            wx, wy = r.origin()
            r.sleep_until(6.6)
            # Hovering start1 (menu 17,15 + 114,153) shows start2; its click opens the mode choice.
            xdo("mousemove", wx + 17 + 114 + 40, wy + 15 + 153 + 16)
            time.sleep(0.3)
            xdo("click", 1)
            time.sleep(0.5)
            # The mode-1 picture (mode choice 17,24 + 40,120, 220 x 170).
            xdo("mousemove", wx + 17 + 40 + 110, wy + 24 + 120 + 85)
            time.sleep(0.2)
            xdo("click", 1)
            begin = time.monotonic() - r.t0 + 22.5
            player = threading.Thread(target=play, args=(stop,))
            player.start()
        xpid = int(os.environ.get("XVFB_PID", "0"))
        r.sleep_until(begin)
        u0, s0 = ticks(pid)
        p0, c0, x0 = runtime_ns(pid), switches(pid), runtime_ns(xpid) if xpid else {}
        w0 = time.monotonic()
        if begin < 10.0:
            r.sleep_until(10.0)
            out["rss_kb"] = rss_kb(pid)
            out.update(memory_kb(pid, binary))
        time.sleep(max(0.0, w0 + 10.0 - time.monotonic()))
        u1, s1 = ticks(pid)
        p1, c1, x1 = runtime_ns(pid), switches(pid), runtime_ns(xpid) if xpid else {}
        wall = time.monotonic() - w0
        out["wake_main"], out["wake_all"] = wakeups(c0, c1, wall)
        busy = lambda a, b: 100.0 * sum(v - a.get(k, 0) for k, v in b.items()) / 1e9 / wall
        if xpid:
            out["xserver_pct"] = busy(x0, x1)
        pct = lambda t: 100.0 * t / TICK / wall
        out["cpu_pct"] = busy(p0, p1)
        out["user_pct"] = pct(u1 - u0)
        out["sys_pct"] = pct(s1 - s0)
        out["threads_pct"] = {k: round(100.0 * (v - p0.get(k, 0)) / 1e9 / wall, 3) for k, v in p1.items()}
        if "rss_kb" not in out:
            out["rss_kb"] = rss_kb(pid)
            out.update(memory_kb(pid, binary))
        if shot:
            subprocess.run(["import", "-window", "root", shot], check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if r.proc.poll() is not None:
            raise RuntimeError("the program ended early")
    finally:
        stop.set()
        if player:
            player.join()
        r.end()
    return out


def main():
    mode, binary, repo, audio = sys.argv[1:5]
    shot = sys.argv[5] if len(sys.argv) > 5 else ""
    try:
        out = start(mode[6:], binary, repo, audio) if mode.startswith("start-") else cpu(mode, binary, repo, audio, shot)
    except Exception as e:
        out = {"error": str(e)}
    out["mode"] = mode
    print(json.dumps(out))


main()
PYEOF

# --- the table, from the JSON lines and Google Benchmark's JSON files ---
cat >"$work/table.py" <<'PYEOF'
import glob
import json
import os
import statistics
import sys

work = sys.argv[1]


def lines(name):
    out = []
    for f in sorted(glob.glob(os.path.join(work, name))):
        with open(f) as h:
            for l in h:
                l = l.strip()
                if l.startswith("{"):
                    out.append(json.loads(l))
    return out


def med(rows, key):
    v = [r[key] for r in rows if key in r]
    return statistics.median(v) if v else None


def gb_median(pattern, bench, field="cpu_time"):
    """The median aggregate of a benchmark (repetitions), in ms."""
    for f in glob.glob(os.path.join(work, pattern)):
        with open(f) as h:
            data = json.load(h)
        for b in data.get("benchmarks", []):
            if b.get("run_name") == bench and b.get("aggregate_name") == "median":
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
                return b[field] * scale
    return None


rows = []   # (measure, game, bare, unit, target text, passed)


def row(measure, game, bare, unit, limit, fmt="%.1f"):
    # Judged on the figure as printed, so a shown "8.00" never passes "< 8".
    ok = None if game is None or limit is None else float(fmt % game) < limit
    target = "-" if limit is None else "< " + (fmt % limit) + " " + unit
    rows.append((measure, game, bare, unit, target, ok, fmt))


def mb(kb):
    return None if kb is None else kb / 1024


starts = lines("start-game-*.json")
bstarts = lines("start-bare-*.json")
start_ms, bare_start_ms = med(starts, "start_ms"), med(bstarts, "start_ms")
row("start: exec to first frame", start_ms, bare_start_ms, "ms", 70, "%.0f")
row("start: game / bare window", start_ms / bare_start_ms if start_ms and bare_start_ms else None, None, "x", 1.5, "%.2f")
cpu = {s: lines("cpu-%s-*.json" % s) for s in ("idle-off", "idle-on", "round", "bare")}
bare = lambda key: med(cpu["bare"], key)
row("CPU, menu idle, music off", med(cpu["idle-off"], "cpu_pct"), bare("cpu_pct"), "% core", 0.1, "%.3f")
# No worse than before the render work (0.6 % here, mostly the decoder).
row("CPU, menu idle, music on", med(cpu["idle-on"], "cpu_pct"), bare("cpu_pct"), "% core", 0.65, "%.2f")
row("CPU, mode-1 round", med(cpu["round"], "cpu_pct"), bare("cpu_pct"), "% core", 3, "%.2f")
row("CPU of the X server, mode-1 round", med(cpu["round"], "xserver_pct"), bare("xserver_pct"), "% core", 0.7, "%.2f")
row("wake-ups/s, round, main thread", med(cpu["round"], "wake_main"), bare("wake_main"), "/s", 130, "%.0f")
row("wake-ups/s, round, whole process", med(cpu["round"], "wake_all"), bare("wake_all"), "/s", None, "%.0f")
row("wake-ups/s, idle, music off, process", med(cpu["idle-off"], "wake_all"), None, "/s", 5, "%.1f")
row("wake-ups/s, idle, music on, process", med(cpu["idle-on"], "wake_all"), None, "/s", None, "%.0f")
row("VmRSS 10 s after exec (music on)", mb(med(cpu["idle-on"], "rss_kb")), mb(bare("rss_kb")), "MB", 24)
row("VmRSS 10 s after exec (music off)", mb(med(cpu["idle-off"], "rss_kb")), None, "MB", None)
row("form + first frame, in-process CPU", gb_median("startup.json", "BM_FormAndFirstFrame"), None, "ms", 100)
row("decode every embedded medium", gb_median("media.json", "BM_AllMedia"), None, "ms", 60)
for bench, label in (("BM_ClickIntoField", "click into it"), ("BM_DrawCaretAtEnd", "draw it, caret at the end"),
                     ("BM_DrawCaretInMiddle", "draw it, caret in the middle"), ("BM_DrawSelection", "draw it, a selection")):
    row("1 MiB e-mail: " + label, gb_median("edit.json", bench + "/1048576"), None, "ms", 5, "%.2f")

timers = []
for f in sorted(glob.glob(os.path.join(work, "timer-*.json"))):
    with open(f) as h:
        for b in json.load(h).get("benchmarks", []):
            if b.get("run_type") == "iteration" and "timer1" in b:
                timers.append(b)
for key, label in (("timer1", "Timer1 (movers) ticks"), ("timer3", "Timer3 (round clock) ticks"), ("frames", "DXTimer1 frames")):
    got = med(timers, key)
    exp = med(timers, "expected_" + key)
    dev = med(timers, key + "_dev_pct")
    ok = None if dev is None else abs(dev) <= 1.0
    game = None if got is None else "%d / %d (%+.2f %%)" % (got, exp, dev)
    rows.append(("30 s headless: " + label, game, None, "", "within 1 %", ok, "%s"))

print()
print("%-38s %22s %14s %8s  %-18s %s" % ("measure (median of 3)", "game", "bare window", "ratio", "target", "result"))
print("-" * 110)
failed = 0
for measure, game, bare, unit, target, ok, fmt in rows:
    if isinstance(game, str):
        g = game
    else:
        g = "-" if game is None else (fmt % game) + " " + unit
    b = "-" if bare is None else (fmt % bare) + " " + unit
    ratio = "%.2f" % (game / bare) if isinstance(game, (int, float)) and bare else "-"
    res = "n/a" if ok is None else ("pass" if ok else "FAIL")
    failed += ok is False
    print("%-38s %22s %14s %8s  %-18s %s" % (measure, g, b, ratio, target, res))
print()
for s in ("idle-off", "idle-on", "round", "bare"):
    for r in cpu[s]:
        if "error" in r:
            print("cpu %s: error: %s" % (s, r["error"]))
    good = sorted((r for r in cpu[s] if "cpu_pct" in r), key=lambda r: r["cpu_pct"])
    if good:
        r = good[len(good) // 2]   # the median run
        if "threads_pct" in r:
            print("%-9s user %.2f %%, system %.2f %%, per thread %s" % (s, r["user_pct"], r["sys_pct"], r["threads_pct"]))
for r in starts + bstarts:
    if "error" in r:
        print("start: error: %s" % r["error"])
print("(per-thread figures: the median run; the music worker is the second 'tobrik2' thread)")
good = sorted((r for r in cpu["idle-on"] if "rss_kb" in r and "anon_kb" in r), key=lambda r: r["rss_kb"])
if good:
    r = good[len(good) // 2]
    print("resident at 10 s, music on (MB): private anonymous %.1f, the binary's file pages %.1f, shared libraries %.1f, "
          "other files %.1f, shared-memory image %.1f" % tuple(r[k] / 1024 for k in ("anon_kb", "binary_kb", "libs_kb", "files_kb", "shm_kb")))
for f in glob.glob(os.path.join(work, "memory.json")):
    with open(f) as h:
        for b in json.load(h).get("benchmarks", []):
            if "pictures_kb" in b:
                print("in-process at 10 s, headless (MB): decoded pictures %.1f, other bitmaps (surfaces, window buffer, texts) %.1f, "
                      "sound effects %.1f" % (b["pictures_kb"] / 1024, b["other_bitmaps_kb"] / 1024, b["sounds_kb"] / 1024))
print("timers: movers lateness mean %s us, max %s us" % (med(timers, "timer1_late_mean_us"), med(timers, "timer1_late_max_us")))
print("%d of %d rows miss their target" % (failed, len(rows)))
PYEOF

# --- Xvfb: one display per program that runs at the same time ---
declare -a displays=()
n=150
while [ ${#displays[@]} -lt $((4 * runs)) ] && [ $n -lt 400 ]; do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    Xvfb ":$n" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
    xpids+=($!)
    displays+=("$n")
  fi
  n=$((n + 1))
done
for d in "${displays[@]}"; do
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$d" ] && break; sleep 0.1; done
done

echo "load: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) cores"

# --- 1. start ---
echo "== start: exec to first frame, $runs runs each"
audio=disk
for i in $(seq "$runs"); do
  DISPLAY=":${displays[0]}" $py "$work/x11.py" start-game "$game" "$repo" "$audio" | tee "$work/start-game-$i.json"
  if [ "$i" = 1 ] && grep -q '"audio_thread": false' "$work/start-game-1.json"; then
    echo "   (the disk audio driver did not open: using dummy)"
    audio=dummy
  fi
  DISPLAY=":${displays[0]}" $py "$work/x11.py" start-bare "$bare" "$repo" "$audio" | tee "$work/start-bare-$i.json"
done

# --- 2, 3. CPU and memory: every run on its own display, all at once ---
echo "== CPU and memory: menu idle (music off, on), mode-1 round, bare window; about 40 s"
k=0
cpids=()
for i in $(seq "$runs"); do
  for s in idle-off idle-on round bare; do
    prog=$game
    [ "$s" = bare ] && prog=$bare
    shot=""
    [ "$s" = round ] && [ "$i" = 1 ] && shot=/tmp/tobrik2-bench-round.png
    DISPLAY=":${displays[$k]}" XVFB_PID="${xpids[$k]}" $py "$work/x11.py" "$s" "$prog" "$repo" "$audio" $shot >"$work/cpu-$s-$i.json" &
    cpids+=($!)
    k=$((k + 1))
  done
done
for p in "${cpids[@]}"; do wait "$p" || true; done
cat "$work"/cpu-*.json

# --- 5. timers (30 s of real time, three at once) beside 4. the in-process benchmarks ---
echo "== timers: three headless 30 s rounds at once; meanwhile the in-process benchmarks"
tpids=()
for i in $(seq "$runs"); do
  (cd "$work" && "$build/timer_bench" --benchmark_out="$work/timer-$i.json" --benchmark_out_format=json >/dev/null 2>&1) &
  tpids+=($!)
done
gb=(--benchmark_repetitions=$runs --benchmark_report_aggregates_only=true --benchmark_out_format=json)
(cd "$work" && "$build/startup_bench" "${gb[@]}" --benchmark_out="$work/startup.json" 2>/dev/null)
(cd "$work" && "$build/media_bench" "${gb[@]}" --benchmark_out="$work/media.json" 2>/dev/null)
(cd "$work" && TOBRIK_SOURCE_DIR="$repo" "$build/edit_bench" "${gb[@]}" --benchmark_filter=/1048576 --benchmark_out="$work/edit.json" >/dev/null 2>&1)
(cd "$work" && TOBRIK_SOURCE_DIR="$repo" "$build/memory_bench" --benchmark_out_format=json --benchmark_out="$work/memory.json" >/dev/null 2>&1)
# Not in the table: where a round's frame goes in-process (frame handler, and with the window's render).
if cmake --build "$build" -j 8 --target present_bench >/dev/null 2>&1; then
  (cd "$work" && TOBRIK_SOURCE_DIR="$repo" "$build/present_bench" "${gb[@]}" 2>/dev/null | grep -E '^Benchmark|_median')
fi
for p in "${tpids[@]}"; do wait "$p" || true; done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) cores"

$py "$work/table.py" "$work"
