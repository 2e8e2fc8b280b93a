#!/usr/bin/python3
"""What the updater's end-to-end tests share: scratch installations of the
test variant inside the sandbox prefix's drive_c with a dummy main program,
the loopback server that serves their updates, and what a user would see of
them: files, the registry (64-bit view), the dummy's log, the request log.

run() parses the common arguments, starts the server, runs the tests of the
calling module and stops the server.
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time
import unittest

ARGS = None
SERVER_OUT = None
KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavenor"
SERVER = None


def md5(data):
    return hashlib.md5(data).hexdigest().upper()


def drive_c():
    return os.path.join(os.environ["WINEPREFIX"], "drive_c")


def wine(args, timeout=90, **kw):
    return subprocess.run(["wine"] + args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout, **kw)


def reg_query(name, view="/reg:64"):
    out = subprocess.run(["wine", "reg", "query", KEY, "/v", name, view],
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    for line in out.stdout.decode("gbk", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[0] == name and parts[1] == "REG_SZ":
            return parts[2] if len(parts) == 3 else ""
    return None


def reg_set(name, value, view):
    subprocess.run(["wine", "reg", "add", KEY, "/v", name, "/t", "REG_SZ", "/d", value, "/f", view],
                   stdin=subprocess.DEVNULL, capture_output=True, timeout=60, check=True)


def reg_reset():
    for view in ("/reg:64", "/reg:32"):
        subprocess.run(["wine", "reg", "delete", KEY, "/f", view], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)


def log_lines():
    with open(os.path.join(ARGS.scratch, "requests.log")) as f:
        return f.read().splitlines()


def listing(top, skip):
    seen = set()
    for root, dirs, files in os.walk(top):
        rel = os.path.relpath(root, top)
        if any(rel == s or rel.startswith(s + os.sep) for s in skip):
            continue
        for f in files:
            seen.add(os.path.join(rel, f))
    return seen


class Installation(unittest.TestCase):
    """One scratch installation per test; no tests of its own."""

    def setUp(self):
        self.name = self.id().rsplit(".", 1)[-1]
        # A blank in the folder shows whether command lines are quoted.
        self.host = os.path.join(drive_c(), "Tavenor E2E", self.name)
        shutil.rmtree(self.host, ignore_errors=True)
        os.makedirs(self.host)
        self.win = "C:\\Tavenor E2E\\" + self.name
        shutil.copy(ARGS.vendra, os.path.join(self.host, "Vendra.exe"))
        shutil.copy(ARGS.dummy, os.path.join(self.host, "Tavenor.exe"))
        self.put("data.txt", b"old data\r\n")
        self.root = os.path.join(ARGS.scratch, "root")
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(os.path.join(self.root, "Tavenor"))
        self.modes({})
        reg_reset()
        self.dummies = []

    def tearDown(self):
        for p in self.dummies:
            if p.poll() is None:
                p.kill()
                p.wait()

    # The installation
    def path(self, name):
        return os.path.join(self.host, *name.split("\\"))

    def put(self, name, data):
        os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(self.path(name))

    def dummy_lines(self):
        if not self.exists("dummy.log"):
            return []
        return self.read("dummy.log").decode("gbk").splitlines()

    def start_dummy(self):
        before = len(self.dummy_lines())
        p = subprocess.Popen(["wine", self.win + "\\Tavenor.exe"], stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.dummies.append(p)
        for _ in range(300):
            if len(self.dummy_lines()) > before:
                return p
            time.sleep(0.1)
        self.fail("the dummy main program did not start")

    def vendra(self, argument, exe="Vendra.exe"):
        return wine([self.win + "\\" + exe, argument])

    # The server
    def modes(self, modes):
        with open(os.path.join(ARGS.scratch, "control.json"), "w") as f:
            json.dump(modes, f)

    def offline(self):
        self.modes({"/Tavenor/Vendra.xml": {"mode": "404"},
                    "/Tavenor/Vendralist.xml": {"mode": "404"}})

    def serve(self, files, version="1.0.14.1", exe="Tavenor.exe", listed=None):
        for name, data in files.items():
            target = os.path.join(self.root, "Tavenor", *name.split("\\"))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
        doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?><Update><Version>%s</Version>"
               "<Exe>%s</Exe><Notes>\u65b0\u7248</Notes></Update>" % (version, exe))
        with open(os.path.join(self.root, "Tavenor", "Vendra.xml"), "wb") as f:
            f.write(doc.encode("utf-8"))
        entries = listed if listed is not None else [(n, md5(d)) for n, d in files.items()]
        body = "".join('<File Name="%s" Hash="%s"/>' % (n, h) for n, h in entries)
        with open(os.path.join(self.root, "Tavenor", "Vendralist.xml"), "wb") as f:
            f.write(("<?xml version=\"1.0\" encoding=\"utf-8\"?><List>%s</List>" % body)
                    .encode("utf-8"))

    def start_run_in_request(self):
        """Starts "-h" in the background; returns once its first request arrived."""
        start = len(log_lines())
        run = subprocess.Popen(["wine", self.win + "\\Vendra.exe", "-h"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        for _ in range(200):
            if len(log_lines()) > start:
                break
            time.sleep(0.1)
        return start, run

    def new_dummy(self):
        with open(ARGS.dummy, "rb") as f:
            return f.read() + b"new main program"


def start_server():
    """Starts the loopback server (again) on the tests' scratch folder."""
    global SERVER, SERVER_OUT
    SERVER_OUT = open(os.path.join(ARGS.scratch, "server.out"), "w")
    SERVER = subprocess.Popen(
        ["/usr/bin/python3", ARGS.server, "--root", os.path.join(ARGS.scratch, "root"),
         "--port", ARGS.port, "--control", os.path.join(ARGS.scratch, "control.json"),
         "--log", os.path.join(ARGS.scratch, "requests.log")], stdout=SERVER_OUT,
        stderr=SERVER_OUT)
    for _ in range(100):
        with open(os.path.join(ARGS.scratch, "server.out")) as f:
            if "listening" in f.read():
                return
        if SERVER.poll() is not None:
            sys.exit("the test server did not start")
        time.sleep(0.1)
    sys.exit("the test server did not start listening")


def stop_server():
    SERVER.terminate()
    SERVER.wait(timeout=10)
    SERVER_OUT.close()


def run(extra=()):
    """Runs the tests of __main__ against a server of their own; returns the exit code."""
    global ARGS
    parser = argparse.ArgumentParser()
    for name in ("scratch", "port", "vendra", "dummy", "server") + tuple(extra):
        parser.add_argument("--" + name, required=True)
    ARGS, rest = parser.parse_known_args()
    shutil.rmtree(ARGS.scratch, ignore_errors=True)
    os.makedirs(os.path.join(ARGS.scratch, "root"))
    with open(os.path.join(ARGS.scratch, "control.json"), "w") as f:
        f.write("{}")
    start_server()
    try:
        program = unittest.main(module="__main__", argv=[sys.argv[0]] + rest, exit=False,
                                verbosity=2)
        return 0 if program.result.wasSuccessful() else 1
    finally:
        if SERVER.poll() is None:
            stop_server()
