#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the web folder and the program in it, in headless Chromium, and prints the figures.

  - the folder's size, as it lies and as a web server sends it gzipped (level 6); and what
    one visit fetches (the bundle for a page opened as a file is not fetched over the web);
  - page load to the first frames: from the start of the navigation, with the start key
    pressed as soon as the page takes keys (a person would be slower; the browser cannot
    sound before a key or click), to the program's first frame, to the first frame with
    part of the menu, and to the frame with the whole menu;
  - key to screen in the talking keyboard (menu D, the voice switched off first with I and
    S, as bench/peer/run.sh does for the desktop program): from the key press event to the
    program's frame, to the view painted with it, and to the browser's composited frame that
    shows it (its screencast's frame time); and that last for a page that does nothing but
    paint a canvas in its key handler, the least any page can take here;
  - tap to screen, the same on a phone's page by touch: from a tap's lift on the touch pad's
    letter (a tap types as it is lifted) to the page's handler (the browser's own part: it
    hands touches over with its next frame), to the program's frame and the view painted;
  - CPU while the menu waits: every Chromium process together, as % of one core, over some
    seconds once the sound device has rested; and the same for a blank page, which is the
    browser's own; and in the keyboard banger left to animate, with how many frames a second
    the view is painted and how many rows each; with --gl also with GL for the browser's
    graphics (SwiftShader's, on the processor), as on a tablet, beside the first setting's
    none;
  - the drawing pace on the page's real clock against the headless run's virtual clock: the
    keyboard banger's first burst, drawn with no other waits.

    bench/web/run.py [--web FOLDER] [--desktop BUILD] [--runs N] [--trials N]
                     [--idle-seconds S] [--gl] [--chromium PATH]
"""
import argparse
import base64
import gzip
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import cdp  # noqa: E402

def folder_sizes(folder):
    """English's files (the folder's top, but the other languages' bundles) one by one, and
    each other language's together: the folder of its code and its bundle."""
    rows, raw, packed, visit_raw, visit_packed, languages = [], 0, 0, 0, 0, {}

    def size(path):
        with open(path, "rb") as f:
            data = f.read()
        return len(data), len(gzip.compress(data, 6))

    # The speech synthesiser's folder: its module and English's dictionary are English's, each
    # other dictionary its language's (Norwegian Bokmål's is "no").
    synth = os.path.join(folder, "synth")
    for name in sorted(os.listdir(synth)) if os.path.isdir(synth) else []:
        n, z = size(os.path.join(synth, name))
        dictionary = re.fullmatch(r"([a-z]+)_dict", name)
        if dictionary and dictionary.group(1) != "en":
            code = "nb" if dictionary.group(1) == "no" else dictionary.group(1)
            ln, lz = languages.get(code, (0, 0))
            languages[code] = (ln + n, lz + z)
            continue
        rows.append(("synth/" + name, n, z))
        raw += n
        packed += z
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name == "synth":
            continue
        bundle = re.fullmatch(r"letravox-offline-([a-z]+)\.js", name)
        if os.path.isdir(path) or bundle:
            code = bundle.group(1) if bundle else name
            files = [os.path.join(path, n) for n in os.listdir(path)] if not bundle else [path]
            n, z = languages.get(code, (0, 0))
            for f in files:
                fn, fz = size(f)
                n, z = n + fn, z + fz
            languages[code] = (n, z)
            continue
        n, z = size(path)
        rows.append((name, n, z))
        raw += n
        packed += z
        if name != "letravox-offline.js":
            visit_raw += n
            visit_packed += z
    return rows, raw, packed, visit_raw, visit_packed, languages


def tree(pid):
    kids = {}
    for d in os.listdir("/proc"):
        if d.isdigit():
            try:
                with open("/proc/%s/stat" % d) as f:
                    s = f.read()
                kids.setdefault(int(s[s.rindex(")") + 2:].split()[1]), []).append(int(d))
            except (OSError, ValueError, IndexError):
                pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def cpu_ns(pid):
    """CPU time of the process's threads, in nanoseconds (the scheduler's own count: finer
    than the 10 ms ticks of /proc/PID/stat)."""
    total = 0
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return 0
    for t in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, t)) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def kind_of(pid):
    """Chromium's process kind: browser, renderer, gpu-process, utility (audio, network) ..."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            # Chromium rewrites its child processes' command lines as one spaced string.
            args = f.read().replace(b"\0", b" ").split()
    except OSError:
        return "gone"
    for a in args:
        if a.startswith(b"--type="):
            kind = a[7:].decode()
            for b in args:
                if b.startswith(b"--utility-sub-type="):
                    kind += " " + b.split(b".")[-1].decode()
            return kind
    return "browser"


def cpu_percent(browser, seconds):
    """% of one core over the seconds: all of Chromium, and by kind of process."""
    pids = tree(browser.proc.pid)
    before = {p: cpu_ns(p) for p in pids}
    t0 = time.monotonic()
    time.sleep(seconds)
    el = time.monotonic() - t0
    kinds = {}
    for p in tree(browser.proc.pid):
        used = cpu_ns(p) - before.get(p, 0)
        k = kind_of(p)
        kinds[k] = kinds.get(k, 0) + 100.0 * used / 1e9 / el
    return sum(kinds.values()), kinds


def press(b, ch):
    b.key(ch, "Key" + ch.upper(), ord(ch.upper()), ch)


def load_once(b, base):
    b.call("Page.navigate", url=base + "index.html?trace")
    # As soon as the page takes keys: its script is up.
    b.wait_for("window.letravox && window.letravox.state", 10, every=0.001)
    b.key("Enter", "Enter", 13, "\r")
    b.wait_for("window.letravox.state.idleCount > 0", 20, every=0.01)
    return b.eval("""(function(){
        var s = window.letravox.state, menu = null;
        window.letravox.trace.forEach(function(l){ if (menu === null && l[1].indexOf('"ev":"menu"') > 0) menu = l[0]; });
        var whole = s.presentTimes.filter(function(t){ return t >= menu; })[0];
        return {first: s.presentTimes[0], second: s.presentTimes[1], menu: menu, whole: whole,
                key: s.lastKeyAt};
    })()""")


class Screencast:
    """The browser's composited frames as it sends them, with the time each was made."""

    def __init__(self, b):
        self.b = b
        b.call("Page.startScreencast", format="jpeg", quality=10, everyNthFrame=1)

    def drain(self):
        while not self.b.events.empty():
            self._take(self.b.events.get())

    def _take(self, e):
        if e and e.get("method") == "Page.screencastFrame":
            self.b.call("Page.screencastFrameAck", sessionId=e["params"]["sessionId"])
            return e["params"]["metadata"]["timestamp"] * 1000  # ms since the epoch
        return None

    def first_after(self, epoch_ms, timeout=1.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                t = self._take(self.b.events.get(timeout=0.02))
            except Exception:
                continue
            if t is not None and t > epoch_ms:
                return t
        return None

    def stop(self):
        self.b.call("Page.stopScreencast")
        time.sleep(0.1)
        self.drain()


def key_trials(b, base, trials):
    b.call("Page.navigate", url=base + "index.html")
    b.wait_for("window.letravox && window.letravox.state.phase === 'ready'", 10)
    b.key("Enter", "Enter", 13, "\r")
    sent = 0

    def idle():
        b.wait_for("window.letravox.state.idleInputs >= %d" % sent, 30, every=0.005)

    for ch in "isd":  # adult control: the voice off; then the talking keyboard
        idle()
        press(b, ch)
        sent += 1
    origin = b.eval("performance.timeOrigin")
    cast = Screencast(b)
    to_frame, to_paint, to_shown = [], [], []
    letters = "abcdefghjklmnoprstuvwxyz"
    for i in range(trials + 2):
        idle()
        time.sleep(0.3)  # the screen at rest, as between a person's keys
        cast.drain()
        press(b, letters[i % len(letters)])
        sent += 1
        r = b.wait_for("(function(){var s=window.letravox.state;"
                       "return s.keyPaint ? s : null;})()", 10, every=0.002)
        shown = cast.first_after(origin + r["lastKeyAt"])
        if i >= 2:  # the first two warm the page up
            to_frame.append(r["keyPresent"] - r["lastKeyAt"])
            to_paint.append(r["keyPaint"] - r["lastKeyAt"])
            if shown:
                to_shown.append(shown - origin - r["lastKeyAt"])
    cast.stop()
    return to_frame, to_paint, to_shown


def tap_trials(b, base, trials):
    """As key_trials, by touch on a phone (390 by 844): a tap on the touch pad's letters, from
    its lift (when it types) to the program's frame and the view painted."""
    b.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=1,
           mobile=True)
    b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    try:
        b.call("Page.navigate", url=base + "index.html")
        b.wait_for("window.letravox && window.letravox.state.phase === 'ready'", 10)
        b.key("Enter", "Enter", 13, "\r")
        sent = [0]

        def idle():
            b.wait_for("window.letravox.state.idleInputs >= %d" % sent[0], 30, every=0.005)

        def tap(x, y):
            b.call("Input.dispatchTouchEvent", type="touchStart",
                   touchPoints=[{"x": x, "y": y, "id": 0}])
            b.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
            sent[0] += 2

        for ch in "isd":  # as for the keys: the voice off, then the talking keyboard
            idle()
            press(b, ch)
            sent[0] += 1
        idle()
        tap(195, 3)  # the first touch: the pad comes, below the picture, 4 keys a row
        to_frame, to_paint, to_page = [], [], []
        for i in range(trials + 2):
            idle()
            time.sleep(0.3)
            k = i % 24
            tap((k % 4) * 97 + 48, 292 + (k // 4) * 78 + 39)
            r = b.wait_for("(function(){var s=window.letravox.state;"
                           "return s.keyPaint ? s : null;})()", 10, every=0.002)
            if i >= 2:
                to_frame.append(r["keyPresent"] - r["lastKeyAt"])
                to_paint.append(r["keyPaint"] - r["lastKeyAt"])
                to_page.append(r["tapHandled"] - r["lastKeyAt"])
        return to_frame, to_paint, to_page
    finally:
        b.call("Emulation.setTouchEmulationEnabled", enabled=False)
        b.call("Emulation.setDeviceMetricsOverride", width=1280, height=960,
               deviceScaleFactor=1, mobile=False)


def browser_floor(b, trials):
    """The same frame sent by a page that paints a canvas in its own key handler: what any
    page's key to screen takes in this browser."""
    b.call("Page.navigate", url="about:blank")
    time.sleep(0.3)
    b.eval("""(function(){
        var c = document.createElement('canvas'); c.width = 640; c.height = 350;
        c.style.width = '100vw'; c.style.height = '75vw'; document.body.style.margin = 0;
        document.body.appendChild(c);
        var g = c.getContext('2d'), n = 0;
        window.addEventListener('keydown', function(e) {
            window.lastKeyAt = e.timeStamp;
            g.fillStyle = ['#a00', '#0a0', '#00a'][n++ % 3]; g.fillRect(0, 0, 640, 350);
        });
    })()""")
    origin = b.eval("performance.timeOrigin")
    cast = Screencast(b)
    out = []
    for i in range(trials + 2):
        time.sleep(0.3)
        cast.drain()
        press(b, "a")
        at = b.wait_for("window.lastKeyAt", 5)
        b.eval("window.lastKeyAt = 0")
        shown = cast.first_after(origin + at)
        if i >= 2 and shown:
            out.append(shown - origin - at)
    cast.stop()
    return out


def burst_ms(events):
    """How long the keyboard banger's first burst took, from its trace."""
    start = next(e["t"] for e in events if e["ev"] == "banger_turn")
    end = next(e["t"] for e in events if e["ev"] == "banger_burst_end")
    return end - start


def pace(b, base, desktop):
    """The drawing pace on the page's real clock against the headless run's virtual one: the
    keyboard banger's first burst, which has no waits but the pace's."""
    b.call("Page.navigate", url=base + "index.html?trace&seed=7")
    b.wait_for("window.letravox && window.letravox.state.phase === 'ready'", 10)
    b.key("Enter", "Enter", 13, "\r")
    b.wait_for("window.letravox.state.idleCount > 0", 20)
    press(b, "a")
    b.wait_for("window.letravox.trace.some(function(l){return l[1].indexOf("
               "'banger_burst_end') > 0;})", 60)
    web = burst_ms([json.loads(l[1]) for l in b.eval("window.letravox.trace")])
    headless = None
    binary = os.path.join(desktop, "letravox")
    if os.path.exists(binary):
        with tempfile.TemporaryDirectory() as d:
            subprocess.run([binary, "--headless", "--seed", "7", "--keys", "<idle>A",
                            "--max-time", "30000", "--trace", os.path.join(d, "t"),
                            "--data-dir", b.web_folder], check=True, capture_output=True)
            with open(os.path.join(d, "t")) as f:
                headless = burst_ms([json.loads(line) for line in f])
    return web, headless


def say_lateness(b, base, desktop):
    """How much later than on the headless clock each word of the alphabet (menu C) ends on
    the page: each say event's time after the event before it, the page's less the headless
    run's (which has no sound device, so its words end when their recordings do). A desktop
    in a window waits a further 512 samples of its sound device, 10.7 ms at 48000 Hz."""
    binary = os.path.join(desktop, "letravox")
    if not os.path.exists(binary):
        return None
    keys = "c" + "x" * 8  # each letter is named, then again at a key, which flies it out
    b.call("Page.navigate", url=base + "index.html?trace&seed=7&speed=4")
    b.wait_for("window.letravox && window.letravox.state.phase === 'ready'", 10)
    b.key("Enter", "Enter", 13, "\r")
    for i, k in enumerate(keys):
        b.wait_for("window.letravox.state.idleInputs >= %d" % i, 120, every=0.01)
        press(b, k)
    b.wait_for("window.letravox.state.idleInputs >= %d" % len(keys), 120, every=0.01)
    page = [json.loads(l[1]) for l in b.eval("window.letravox.trace")]
    with tempfile.TemporaryDirectory() as d:
        script = "<idle>" + "<idle>".join(k.upper() if k == "c" else k for k in keys) + "<idle>"
        subprocess.run([binary, "--headless", "--seed", "7", "--speed", "4", "--keys", script,
                        "--trace", os.path.join(d, "t"), "--data-dir", b.web_folder],
                       check=True, capture_output=True)
        with open(os.path.join(d, "t")) as f:
            headless = [json.loads(line) for line in f]

    def gaps(events):
        events = [e for e in events if e["ev"] != "shot"]
        start = next(i for i, e in enumerate(events) if e["ev"] == "key")
        return [(e["key"], e["t"] - events[i - 1]["t"]) for i, e in enumerate(events)
                if i > start and e["ev"] == "say"]

    p, h = gaps(page), gaps(headless)
    if [k for k, _ in p] != [k for k, _ in h]:
        raise SystemExit("say lateness: the page said %s, the headless run %s"
                         % ([k for k, _ in p], [k for k, _ in h]))
    return [a - c for (_, a), (_, c) in zip(p, h)]


# A second setting for the browser's graphics, as a tablet's would be: GL (here SwiftShader's,
# on the processor, in place of a graphics chip) for the compositor and the canvases, where the
# first has none at all.
GL_FLAGS = ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--enable-gpu-rasterization"]


def banger(b, base, seconds, setting=""):
    """The keyboard banger left to itself: it animates on its own, its waits all timed."""
    b.call("Page.navigate", url=base + "index.html?seed=7")
    b.wait_for("window.letravox && window.letravox.state.phase === 'ready'", 10)
    b.key("Enter", "Enter", 13, "\r")
    b.wait_for("window.letravox.state.idleCount > 0", 20)
    press(b, "a")
    time.sleep(1)
    before = b.eval("window.letravox.state")
    t0 = time.monotonic()
    total, kinds = cpu_percent(b, seconds)
    after = b.eval("window.letravox.state")
    el = time.monotonic() - t0
    wakes = (after["sleeps"] - before["sleeps"]) / el
    busy = (after["busyMs"] - before["busyMs"]) / el
    frames = (after["frames"] - before["frames"]) / el
    paints = after["paints"] - before["paints"]
    rows = after["paintRows"] - before["paintRows"]
    print("== CPU in the keyboard banger left to itself (%.0f s, all of Chromium's processes%s)"
          % (seconds, setting))
    print("  %6.2f %% of one core   (%s)" % (total, ", ".join(
        "%s %.2f" % kv for kv in sorted(kinds.items()) if kv[1] >= 0.005)))
    print("  the program itself: awake %.1f ms a second, woken %.0f times a second, %.1f frames "
          "a second" % (busy, wakes, frames))
    print("  the view: %.1f frames painted a second, %.0f of the picture's %d rows each on average"
          % (paints / el, rows / max(paints, 1), b.eval("window.letravox.seen.height")))
    b.call("Page.navigate", url="about:blank")


# A page that does nothing but change a canvas of the picture's size, scaled to the window as
# the program's view is, at a given rate: `rows` of its 350 rows each frame.
FLOOR_PAGE = """<!DOCTYPE html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="350" style="width:100vw;image-rendering:pixelated"></canvas>
<script>
var c = document.getElementById('c').getContext('2d', {alpha: false, desynchronized: true});
// Two pictures made once and shown in turn, so that the page's own work is next to nothing.
var imgs = [0, 1].map(function (k) {
    var img = c.createImageData(640, ROWS);
    for (var i = 0; i < img.data.length; i += 4) {
        img.data[i] = k ? 200 : 20; img.data[i + 1] = (i >> 6) & 255; img.data[i + 2] = 80;
        img.data[i + 3] = 255;
    }
    return img;
}), n = 0;
setInterval(function () { c.putImageData(imgs[n++ & 1], 0, 0); }, 1000 / FPS);
</script></body></html>"""


def animating_floor(b, seconds, fps, rows):
    """CPU of all of Chromium while a bare page changes `rows` rows of a 640x350 canvas `fps`
    times a second: what any page that animates so costs in this browser."""
    page = FLOOR_PAGE.replace("ROWS", str(rows)).replace("FPS", "%.1f" % fps)
    b.call("Page.navigate", url="data:text/html;base64," +
           base64.b64encode(page.encode()).decode())
    time.sleep(1.5)
    total, _ = cpu_percent(b, seconds)
    b.call("Page.navigate", url="about:blank")
    return total


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--web", default=os.path.join(ROOT, "build-web", "letravox-web"))
    ap.add_argument("--desktop", default=os.path.join(ROOT, "build"),
                    help="a desktop build, for the headless run's pace")
    ap.add_argument("--runs", type=int, default=5, help="page loads")
    ap.add_argument("--trials", type=int, default=20, help="key trials")
    ap.add_argument("--idle-seconds", type=float, default=30, help="CPU measured so long")
    ap.add_argument("--banger-seconds", type=float, default=10,
                    help="CPU measured so long in the keyboard banger")
    ap.add_argument("--cpu-only", action="store_true",
                    help="only the CPU at rest: the menu and the keyboard banger")
    ap.add_argument("--gl", action="store_true",
                    help="the keyboard banger's CPU also with GL for the browser's graphics")
    ap.add_argument("--chromium")
    a = ap.parse_args()

    rows, raw, packed, visit_raw, visit_packed, languages = folder_sizes(a.web)
    print("== the web folder (%s): English's files" % a.web)
    for name, n, z in rows:
        print("  %-22s %9d bytes  %9d gzipped" % (name, n, z))
    print("  %-22s %9d bytes  %9d gzipped   (target: at most 3 MB)" % ("all", raw, packed))
    print("  %-22s %9d bytes  %9d gzipped" % ("one visit fetches", visit_raw, visit_packed))
    print("== each other language's folder and bundle, fetched only by a page in it")
    for code, (n, z) in sorted(languages.items()):
        print("  %-22s %9d bytes  %9d gzipped" % (code, n, z))

    b = cdp.Browser(a.chromium, 1280, 960)
    b.web_folder = a.web
    try:
        b.call("Emulation.setDeviceMetricsOverride", width=1280, height=960, deviceScaleFactor=1,
               mobile=False)
        with cdp.serve(a.web) as base:
            loads = [] if a.cpu_only else [load_once(b, base) for _ in range(a.runs + 1)][1:]
            print("== page load, ms from the start of the navigation (%d loads, after one more)"
                  % a.runs)
            for label, key in (("start key pressed", "key"), ("program's first frame", "first"),
                               ("menu being drawn", "second"), ("menu drawn whole", "whole")):
                v = [r[key] for r in loads]
                if not v:
                    break
                print("  %-24s median %6.1f  min %6.1f  max %6.1f%s" % (
                    label, statistics.median(v), min(v), max(v),
                    "   (target: at most 500)" if key == "whole" else ""))

            # The menu at rest: the sound device rests 2 s after the last sound. The browser
            # has housework of its own now and then (a burst of a few hundred milliseconds a
            # while after a page is loaded, a blank one too), hence windows and their median.
            windows = max(1, int(a.idle_seconds // 5))
            print("== CPU while the menu waits (all of Chromium's processes, %% of one core, in "
                  "%d windows of 5 s)" % windows)
            b.call("Page.navigate", url=base + "index.html")
            b.wait_for("window.letravox && window.letravox.state.phase === 'ready'", 10)
            b.key("Enter", "Enter", 13, "\r")
            b.wait_for("window.letravox.state.idleCount > 0", 20)
            time.sleep(3)
            before = b.eval("window.letravox.state")
            t0 = time.monotonic()
            menu = [cpu_percent(b, 5) for _ in range(windows)]
            after = b.eval("window.letravox.state")
            el = time.monotonic() - t0
            wakes = (after["sleeps"] - before["sleeps"]) / el
            busy = (after["busyMs"] - before["busyMs"]) / el  # ms a second
            redrawn = after["frames"] - before["frames"]
            b.call("Page.navigate", url="about:blank")
            time.sleep(3)
            blank = [cpu_percent(b, 5) for _ in range(windows)]
            for label, runs in (("menu waiting", menu), ("a blank page", blank)):
                mid = sorted(runs, key=lambda r: r[0])[len(runs) // 2]
                print("  %-24s median %6.3f %%  max %6.3f %%   (the median's: %s)" % (
                    label, mid[0], max(r[0] for r in runs), ", ".join(
                        "%s %.3f" % kv for kv in sorted(mid[1].items()) if kv[1] >= 0.0005)))
            print("  the program itself: awake %.3f ms a second (%.4f %% of a core), woken %.1f "
                  "times a second, %d frames" % (busy, busy / 10, wakes, redrawn))

            banger(b, base, a.banger_seconds)
            print("== the least any page animating so costs here: a bare page changing a 640x350 "
                  "canvas 42 times a second (%.0f s each)" % a.banger_seconds)
            for rows in (350, 16):
                print("  %3d rows a frame          %6.2f %% of one core" % (
                    rows, animating_floor(b, a.banger_seconds, 42, rows)))
            if a.gl:
                g = cdp.Browser(a.chromium, 1280, 960, gpu=GL_FLAGS)
                try:
                    g.call("Emulation.setDeviceMetricsOverride", width=1280, height=960,
                           deviceScaleFactor=1, mobile=False)
                    banger(g, base, a.banger_seconds, "; with GL: " + " ".join(GL_FLAGS))
                finally:
                    g.close()
            if a.cpu_only:
                return 0
            to_frame, to_paint, to_shown = key_trials(b, base, a.trials)
            floor = browser_floor(b, a.trials)
            print("== key to screen in the talking keyboard, ms from the key's event (%d trials)"
                  % len(to_frame))
            for label, v in (("program's frame made", to_frame),
                             ("view painted", to_paint),
                             ("browser's frame sent", to_shown),
                             ("  (any page's: %d)" % len(floor), floor)):
                if v:
                    print("  %-24s median %6.1f  min %6.1f  max %6.1f" % (
                        label, statistics.median(v), min(v), max(v)))
            print("  (target: within 10 ms of the desktop program's figure, about 4.3 ms idle;\n"
                  "   the browser's frame is its composited picture, made at its next 60 Hz beat:\n"
                  "   \"any page's\" is a page that paints a canvas in its own key handler)")
            tap_frame, tap_paint, tap_page = tap_trials(b, base, a.trials)
            print("== tap to screen in the talking keyboard on a phone's page, ms from the tap's "
                  "lift (%d trials)" % len(tap_frame))
            for label, v in (("the page's handler", tap_page),
                             ("program's frame made", tap_frame), ("view painted", tap_paint)):
                print("  %-24s median %6.1f  min %6.1f  max %6.1f" % (
                    label, statistics.median(v), min(v), max(v)))
            print("  (target: the program's frame within 20 ms at the median)")
            late = say_lateness(b, base, a.desktop)
            if late:
                print("== words' ends: the alphabet's %d words, ms later than on the headless "
                      "clock" % len(late))
                print("  median %6.1f  min %6.1f  max %6.1f   (a desktop window's end about 11 ms later; "
                      "target: within 20 ms of the desktop's)" % (
                          statistics.median(late), min(late), max(late)))
            web, headless = pace(b, base, a.desktop)
            print("== the drawing pace: the keyboard banger's first burst")
            print("  on the page's clock      %7.0f ms" % web)
            if headless:
                print("  on the headless clock    %7.0f ms   (the page takes %+.1f %%)"
                      % (headless, 100.0 * (web - headless) / headless))
    finally:
        b.close()
    print("== load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
