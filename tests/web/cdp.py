# SPDX-License-Identifier: GPL-3.0-or-later
"""Headless Chromium driven through its DevTools protocol over a pipe (no network port), and
a small web server on 127.0.0.1 for the web folder. Shared by the browser test and the web
benchmark."""
import base64
import contextlib
import functools
import http.server
import json
import os
import queue
import shutil
import socket
import subprocess
import tempfile
import threading
import time

PORTS = range(8190, 8200)
_last_port = None


def find_chromium(given=None):
    """The browser: given, or $LETRAVOX_CHROMIUM, or chromium on PATH."""
    for cand in (given, os.environ.get("LETRAVOX_CHROMIUM"), "chromium", "chromium-browser"):
        if cand:
            path = shutil.which(cand)
            if path:
                return path
    raise SystemExit("no chromium: install Debian's chromium, or set LETRAVOX_CHROMIUM")


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every load a fresh one, as a first visit is.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


@contextlib.contextmanager
def serve(folder, headers=None, gate=None):
    """Serves folder on the first free port of 8190 to 8199, with the extra headers given;
    yields the base URL. While gate (a dict) has "down" set, every request is refused."""
    class Handler(_QuietHandler):
        extensions_map = dict(_QuietHandler.extensions_map,
                              **{".webmanifest": "application/manifest+json",
                                 ".wasm": "application/wasm"})

        def send_head(self):
            if gate and gate.get("down"):
                self.send_error(503, "the server is down")
                return None
            return super().send_head()

        def end_headers(self):
            for k, v in (headers or {}).items():
                self.send_header(k, v)
            super().end_headers()

    handler = functools.partial(Handler, directory=folder)
    server = None
    global _last_port
    # Each server on a port of its own, as far as they go: a browser keeps what an origin
    # left (its service worker, its caches) for the next server on the same port.
    start = PORTS.index(_last_port) + 1 if _last_port in PORTS else 0
    for port in list(PORTS[start:]) + list(PORTS[:start]):
        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
            break
        except OSError:
            continue
    if server is None:
        raise SystemExit("no free port from 8190 to 8199 for the web server")
    _last_port = port
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


class CdpError(RuntimeError):
    pass


class Browser:
    """One headless Chromium with one page."""

    def __init__(self, binary=None, width=1280, height=960, log=None, gpu=None):
        self.user_dir = tempfile.mkdtemp(prefix="letravox-chromium-")
        cmd_r, cmd_w = os.pipe()  # our commands, read by the browser as its fd 3
        res_r, res_w = os.pipe()  # its answers and events, written to its fd 4

        def wire():
            # Through spare copies: a pipe may already be fd 3 or 4, and must stay open.
            a, b = os.dup(cmd_r), os.dup(res_w)
            os.dup2(a, 3)
            os.dup2(b, 4)

        # gpu: the flags for the browser's graphics, in place of none at all.
        args = [find_chromium(binary), "--headless", "--remote-debugging-pipe"]
        args += ["--disable-gpu"] if gpu is None else gpu
        args += ["--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-extensions", "--mute-audio",
                "--user-data-dir=" + self.user_dir,
                "--window-size=%d,%d" % (width, height), "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.log = open(log or os.devnull, "w")
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log,
                                     stderr=self.log, close_fds=False, preexec_fn=wire)
        os.close(cmd_r)
        os.close(res_w)
        self._out = os.fdopen(cmd_w, "wb", buffering=0)
        self._in = os.fdopen(res_r, "rb", buffering=0)
        self._next = 0
        self._lock = threading.Lock()
        self._waiting = {}
        self.events = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True, _browser=True)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")

    def _read(self):
        buf = b""
        while True:
            chunk = self._in.read(65536)
            if not chunk:
                break
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                if "id" in msg:
                    with self._lock:
                        slot = self._waiting.pop(msg["id"], None)
                    if slot:
                        slot.put(msg)
                else:
                    msg["_at"] = time.monotonic()
                    self.events.put(msg)
        self.events.put(None)

    def call(self, method, _browser=False, _timeout=60, **params):
        with self._lock:
            self._next += 1
            mid = self._next
            slot = queue.Queue()
            self._waiting[mid] = slot
        msg = {"id": mid, "method": method, "params": params}
        if self.session and not _browser:
            msg["sessionId"] = self.session
        self._out.write(json.dumps(msg).encode() + b"\0")
        try:
            reply = slot.get(timeout=_timeout)
        except queue.Empty:
            raise CdpError("no answer to %s" % method)
        if "error" in reply:
            raise CdpError("%s: %s" % (method, reply["error"]))
        return reply.get("result", {})

    def eval(self, expression, await_promise=False):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=await_promise)
        if "exceptionDetails" in r:
            raise CdpError("%s: %s" % (expression[:80], r["exceptionDetails"]))
        return r["result"].get("value")

    def wait_for(self, expression, timeout=30, every=0.005, what=None):
        """Polls until the expression is true; returns its value."""
        end = time.monotonic() + timeout
        while True:
            v = self.eval(expression)
            if v:
                return v
            if time.monotonic() > end:
                raise CdpError("timed out waiting for %s" % (what or expression))
            time.sleep(every)

    def close(self):
        try:
            self.call("Browser.close", _browser=True, _timeout=10)
        except Exception:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        shutil.rmtree(self.user_dir, ignore_errors=True)

    # ---- Input, as the browser's own events (trusted, as a user's are).
    def key(self, key, code, vk, text=None, modifiers=0):
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk, "modifiers": modifiers}
        if text:
            down["text"] = down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk, modifiers=modifiers)

    def mouse(self, kind, x, y, button="none", buttons=0):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                  buttons=buttons, clickCount=1 if kind != "mouseMoved" else 0)

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
