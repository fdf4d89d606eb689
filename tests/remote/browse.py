#!/usr/bin/env python3
"""Drives a headless Chromium over its DevTools pipe (no network port of its own).

usage: browse.py CHROMIUM URL [--size WxH] STEP...
steps, run in order:
  wait:EXPR    evaluate EXPR in the page until it is truthy (30 s at most)
  eval:EXPR    evaluate EXPR once
  print:EXPR   evaluate EXPR once and print "print: <value>"
  click:ID     click the element with that id (confirmation boxes are accepted)
  shot:PATH    write a PNG screenshot of the page's viewport
Exit status 0 when every step succeeded; 1 with the failing step on stderr.
"""
import base64
import json
import os
import subprocess
import sys
import tempfile
import time


class Browser:
    def __init__(self, chromium, width, height):
        self.profile = tempfile.TemporaryDirectory(prefix="strativa-chromium-")
        to_r, to_w = os.pipe()
        from_r, from_w = os.pipe()

        def child_fds():
            # Through fresh descriptors, so that neither end is overwritten before it is moved.
            a, b = os.dup(to_r), os.dup(from_w)
            os.dup2(a, 3)
            os.dup2(b, 4)

        args = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--no-default-browser-check", "--disable-extensions", "--disable-sync",
                "--disable-background-networking", "--disable-component-update",
                "--remote-debugging-pipe", "--user-data-dir=" + self.profile.name,
                "--window-size=%d,%d" % (width, height), "about:blank"]
        self.proc = subprocess.Popen(args, preexec_fn=child_fds,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     close_fds=False)
        os.close(to_r)
        os.close(from_w)
        self.out = os.fdopen(to_w, "wb", buffering=0)
        self.inp = os.fdopen(from_r, "rb", buffering=0)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def read_message(self):
        while b"\0" not in self.buffer:
            chunk = self.inp.read(65536)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        self.out.write(json.dumps(message).encode() + b"\0")
        while True:
            m = self.read_message()
            if m.get("method") == "Page.javascriptDialogOpening":
                self.send_async("Page.handleJavaScriptDialog", {"accept": True}, m.get("sessionId"))
                continue
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError("%s: %s" % (method, m["error"]))
                return m.get("result", {})

    def send_async(self, method, params, session):
        # Answered later; its reply is skipped by call() (another id).
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params, "sessionId": session}
        self.out.write(json.dumps(message).encode() + b"\0")

    def evaluate(self, expr):
        r = self.call("Runtime.evaluate", {"expression": expr, "returnByValue": True,
                                           "awaitPromise": True})
        if "exceptionDetails" in r:
            raise RuntimeError("%s: %s" % (expr, r["exceptionDetails"].get("text")))
        return r.get("result", {}).get("value")

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.profile.cleanup()


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    chromium, url, steps = argv[1], argv[2], argv[3:]
    width, height = 1024, 768
    if steps and steps[0] == "--size":
        width, height = (int(v) for v in steps[1].split("x"))
        steps = steps[2:]
    b = Browser(chromium, width, height)
    try:
        targets = b.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        b.session = b.call("Target.attachToTarget", {"targetId": page["targetId"],
                                                     "flatten": True}, session=False)["sessionId"]
        b.call("Page.enable")
        b.call("Runtime.enable")
        b.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                      "deviceScaleFactor": 1,
                                                      "mobile": width < 600})
        b.call("Page.navigate", {"url": url})
        for step in steps:
            kind, _, arg = step.partition(":")
            if kind == "wait":
                deadline = time.time() + 30
                while not b.evaluate("(() => { try { return !!(%s); } catch (e) { return false; } })()"
                                     % arg):
                    if time.time() > deadline:
                        raise RuntimeError("timed out: " + step)
                    time.sleep(0.1)
            elif kind == "eval":
                b.evaluate(arg)
            elif kind == "print":
                print("print: %s" % b.evaluate(arg), flush=True)
            elif kind == "click":
                b.evaluate("document.getElementById(%s).click()" % json.dumps(arg))
            elif kind == "shot":
                data = b.call("Page.captureScreenshot", {"format": "png"})["data"]
                with open(arg, "wb") as f:
                    f.write(base64.b64decode(data))
            else:
                raise RuntimeError("unknown step: " + step)
            print("ok: " + step, flush=True)
        return 0
    except Exception as e:  # the failing step, for the test's message
        print("browse.py: %s" % e, file=sys.stderr)
        return 1
    finally:
        b.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
