#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the program in a real window under Xvfb, where the drawing is done by the processor
(Mesa's llvmpipe behind OpenGL, or the program's own software path): the pace of drawing
against the pace model, and the share of a core that the program takes. It prints; it checks
nothing.

  bench/window/window_bench.py BUILD_DIR [--display :N] [--runs N] [--scale N] [--wm openbox]

Pace: the keyboard banger's first 7 turns (voice off) and a letter kaleidoscope (say the
alphabet, A: from the end of its fly-out to the first tone of B's), timed by the program's own
trace in the window and on the virtual clock of a headless run with the same seed, which is
the model.
CPU: utime + stime of the program's processes over a stretch of real time: idle at the menu,
the talking keyboard and easy draw waiting for input, the keyboard banger left to itself (voice
on), and a mash of 20 letters a second into the talking keyboard (voice off). Each is measured
in --runs fresh runs; the median and the range are printed, with the load average of the
machine at the time (other work on the machine adds to the figures).

Needs Xvfb and xdotool (apt-get install -y xvfb xdotool), and openbox for --wm openbox.
"""
import argparse
import json
import os
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


def log(*a):
    print(*a, flush=True)


class X:
    def __init__(self, display, screen, wm):
        self.display = display
        self.env = dict(os.environ, DISPLAY=display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        sock = "/tmp/.X11-unix/X" + display.lstrip(":")
        for _ in range(200):
            if os.path.exists(sock):
                break
            time.sleep(0.05)
        self.wm = None
        if wm:
            self.wm = subprocess.Popen([wm], env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(1)

    def keys(self, *keys, delay=100):
        subprocess.run(["xdotool", "key", "--delay", str(delay), *keys], env=self.env, check=False)

    def close(self):
        for p in (self.wm, self.xvfb):
            if p:
                p.terminate()
                p.wait()


def read_trace(path):
    events = []
    try:
        with open(path) as f:
            for line in f:
                try:
                    events.append(json.loads(line))
                except ValueError:
                    pass
    except OSError:
        pass
    return events


def wait_for(path, pred, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if any(pred(e) for e in read_trace(path)):
            return True
        time.sleep(0.05)
    return False


def cpu_ticks(pid):
    # The process's own count, which keeps what its ended threads used (the sound device's,
    # a rasteriser's).
    try:
        with open(f"/proc/{pid}/stat") as f:
            s = f.read()
        fields = s[s.rindex(")") + 2:].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, ValueError):
        return 0


class Program:
    def __init__(self, x, build, trace, extra, env=None):
        self.trace = trace
        e = dict(x.env, SDL_AUDIODRIVER="dummy")
        e.update(env or {})
        self.p = subprocess.Popen([os.path.join(build, "letravox"), "--window", "--seed", "1",
                                   "--data-dir", os.path.join(build, "data"), "--trace", trace,
                                   *extra], env=e, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        if not wait_for(trace, lambda e: e.get("ev") == "say" and e.get("key") == "HI", 30):
            raise RuntimeError("the program did not greet")
        time.sleep(0.5)

    def menus(self):
        return sum(1 for e in read_trace(self.trace) if e.get("ev") == "menu")

    def cpu_over(self, seconds, during=None):
        c0, t0 = cpu_ticks(self.p.pid), time.monotonic()
        if during:
            during(seconds)
        else:
            time.sleep(seconds)
        c1, t1 = cpu_ticks(self.p.pid), time.monotonic()
        return 100.0 * (c1 - c0) / CLK_TCK / (t1 - t0)

    def end(self):
        self.p.send_signal(signal.SIGTERM)
        try:
            self.p.wait(10)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()


def voice_off(x, prog):
    n = prog.menus()
    x.keys("i")
    time.sleep(1)
    x.keys("s")
    end = time.monotonic() + 10
    while prog.menus() <= n and time.monotonic() < end:
        time.sleep(0.05)
    time.sleep(0.5)


def headless(build, keys, trace, max_ms):
    subprocess.run([os.path.join(build, "letravox"), "--headless", "--seed", "1", "--data-dir",
                    os.path.join(build, "data"), "--keys", keys, "--trace", trace,
                    "--max-time", str(max_ms)], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return read_trace(trace)


def turns(events):
    return [e for e in events if e.get("ev") == "banger_turn"]


def kaleidoscope_span(events):
    """The letter kaleidoscope of say the alphabet, from the end of A's fly-out (its nosound)
    to the first tone of B's fly-in: the kaleidoscope and the screen head drawn after it."""
    i = next((k for k, e in enumerate(events) if e.get("ev") == "getch" and e.get("code") == 32),
             None)
    if i is None:
        return None
    j = next((k for k in range(i, len(events)) if events[k].get("ev") == "nosound"), None)
    if j is None:
        return None
    k = next((k for k in range(j, len(events)) if events[k].get("ev") == "tone"), None)
    if k is None:
        return None
    return (events[k]["t"] - events[j]["t"]) / 1000


def pace(x, build, tmp, runs, extra):
    log("\nPace, window against the model (voice off; real seconds in the program's trace)")
    model_b = turns(headless(build, "<idle>I<idle>S<idle>A", f"{tmp}/model-b.jsonl", 200000))
    model_k = headless(build, "<idle>C<idle><Space>", f"{tmp}/model-k.jsonl", 200000)
    mb = (model_b[7]["t"] - model_b[0]["t"]) / 1000
    mk = kaleidoscope_span(model_k)
    log(f"  model: banger turns 1 to 7 {mb:.3f} s; letter kaleidoscope (voice on) {mk:.3f} s")
    banger, kal = [], []
    for k in range(runs):
        tr = f"{tmp}/pace-b{k}.jsonl"
        prog = Program(x, build, tr, extra)
        voice_off(x, prog)
        x.keys("a")
        ok = wait_for(tr, lambda e: e.get("ev") == "banger_turn" and e.get("turn") == 8, 120)
        prog.end()
        t = turns(read_trace(tr))
        if not ok or len(t) < 8:
            log("  banger run", k, "did not reach turn 8")
            continue
        same = all((t[i]["kind"], t[i]["rule"], t[i]["items"]) ==
                   (model_b[i]["kind"], model_b[i]["rule"], model_b[i]["items"]) for i in range(8))
        w = (t[7]["t"] - t[0]["t"]) / 1000
        banger.append(w)
        per = " ".join(f"{(t[i + 1]['t'] - t[i]['t']) / 1000:.2f}" for i in range(7))
        log(f"  banger run {k + 1}: {w:.3f} s, {100 * (w / mb - 1):+.2f} % "
            f"(turns {per}){'' if same else '  NOT THE SAME TURNS AS THE MODEL'}")
        tr = f"{tmp}/pace-k{k}.jsonl"
        prog = Program(x, build, tr, extra)
        x.keys("c")
        time.sleep(4)
        x.keys("space")
        time.sleep(4 + 2 * mk)
        prog.end()
        w = kaleidoscope_span(read_trace(tr))
        if w is None:
            log("  kaleidoscope run", k + 1, "did not reach the next letter")
            continue
        kal.append(w)
        log(f"  kaleidoscope run {k + 1}: {w:.3f} s, {100 * (w / mk - 1):+.2f} %")
    if banger:
        log(f"  banger turns 1 to 7: median {100 * (statistics.median(banger) / mb - 1):+.2f} % "
            "of the model")
    if kal:
        log(f"  letter kaleidoscope: median {100 * (statistics.median(kal) / mk - 1):+.2f} % "
            "of the model")


def mash(x, seconds):
    letters = "abcdefghijklmnoprtuvwxyz"
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        keys = [random.choice(letters) for _ in range(20)]
        subprocess.run(["xdotool", "key", "--delay", "50", *keys], env=x.env, check=False)


def cpu(x, build, tmp, runs, extra):
    log("\nShare of a core (median of the runs, range in brackets, the load average then)")
    cases = {}

    def measure(name, setup, seconds, during=None):
        cases.setdefault(name, [])
        tr = f"{tmp}/cpu-{len(cases)}-{len(cases[name])}.jsonl"
        prog = Program(x, build, tr, extra)
        setup(prog)
        load = os.getloadavg()[0]
        cases[name].append((prog.cpu_over(seconds, during), load))
        prog.end()

    for _ in range(runs):
        measure("idle at the menu", lambda p: time.sleep(1), 10)
        measure("talking keyboard waiting", lambda p: (x.keys("d"), time.sleep(2), x.keys("x"),
                                                        time.sleep(4)), 10)
        measure("easy draw waiting", lambda p: (x.keys("h"), time.sleep(4)), 10)
        measure("banger left to itself", lambda p: (x.keys("a"), time.sleep(3)), 20)
        measure("20 keys/s into the talking keyboard",
                lambda p: (voice_off(x, p), x.keys("d"), time.sleep(2), x.keys("x"),
                           time.sleep(2)), 20, lambda s: mash(x, s))
    for name, vals in cases.items():
        pct = [v for v, _ in vals]
        loads = " ".join(f"{l:.1f}" for _, l in vals)
        log(f"  {name:38s} {statistics.median(pct):5.1f} %  [{min(pct):.1f} to {max(pct):.1f}]"
            f"  load {loads}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("build")
    ap.add_argument("--display", default=":93")
    ap.add_argument("--screen", default="1280x1024x24")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--scale", type=int, default=0, help="window scale (0: the program's own)")
    ap.add_argument("--wm", default="", help="a window manager to run, e.g. openbox")
    ap.add_argument("--only", default="", help="pace or cpu")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    extra = ["--scale", str(a.scale)] if a.scale else []
    x = X(a.display, a.screen, a.wm)
    try:
        with tempfile.TemporaryDirectory() as tmp:
            log(f"{build}/letravox in a window on {a.screen} ({a.display}, "
                f"{'window manager ' + a.wm if a.wm else 'no window manager'}"
                f"{', scale ' + str(a.scale) if a.scale else ''}), {os.cpu_count()} cores")
            if a.only in ("", "pace"):
                pace(x, build, tmp, a.runs, extra)
            if a.only in ("", "cpu"):
                cpu(x, build, tmp, a.runs, extra)
    finally:
        x.close()


if __name__ == "__main__":
    sys.exit(main())
