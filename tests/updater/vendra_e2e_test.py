#!/usr/bin/python3
"""End-to-end tests of the updater's test variant under a sandbox Wine prefix.

Each test lays out a scratch installation inside the sandbox's drive_c with
the updater and a dummy main program, serves an update from the loopback
server and looks at what a user would see: files, the registry (64-bit
view), the dummy's log of its command lines, the server's request log.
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


def reg_set(name, value, view):
    subprocess.run(["wine", "reg", "add", KEY, "/v", name, "/t", "REG_SZ", "/d", value, "/f", view],
                   stdin=subprocess.DEVNULL, capture_output=True, timeout=60, check=True)


class InstallationBase(unittest.TestCase):
    """A scratch installation with the updater and the dummy main program."""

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


class Installation(InstallationBase):
    def test_download_then_offline_apply_replaces_and_restarts(self):
        new_main = self.new_dummy()
        self.serve({"Tavenor.exe": new_main, "Resource\\a.png": b"\x89PNG picture",
                    "data.txt": b"new data\r\n"})
        self.vendra("-h")
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))
        self.assertTrue(self.exists("Updata\\" + "Resource\\a.png".encode().hex().upper()))
        self.assertEqual(self.read("data.txt"), b"old data\r\n")
        self.assertIsNone(reg_query("DisplayVersion"))
        listed = self.read("Updata\\Vendralist.dat")
        self.assertTrue(listed.startswith(
            b'<?xml version="1.0" encoding="gb18030"?>\r\n<Updata>\r\n\t<Version>1.0.14.1'))

        dummy = self.start_dummy()
        self.offline()
        self.vendra("-h")
        dummy.wait(timeout=30)  # ended by the updater
        self.assertEqual(self.read("data.txt"), b"new data\r\n")
        self.assertEqual(self.read("Resource\\a.png"), b"\x89PNG picture")
        self.assertEqual(self.read("Tavenor.exe"), new_main)
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))
        self.assertEqual(reg_query("DisplayVersion"), "1.0.14.1")
        self.assertEqual(reg_query("InstallLocation"), self.win + "\\")
        self.assertEqual(reg_query("UninstallString"), '"%s\\uninstall.exe"' % self.win)
        for _ in range(300):
            if len(self.dummy_lines()) == 2:
                break
            time.sleep(0.1)
        self.assertEqual(self.dummy_lines()[-1], '"%s\\Tavenor.exe"' % self.win)

    def test_a_cached_copy_changed_since_download_is_not_installed(self):
        self.serve({"data.txt": b"new data\r\n", "more.txt": b"more\r\n"})
        self.vendra("-h")
        self.put("Updata\\" + "data.txt".encode().hex().upper(), b"tampered")
        self.offline()
        self.vendra("-h")
        self.assertEqual(self.read("data.txt"), b"old data\r\n")
        self.assertEqual(self.read("more.txt"), b"more\r\n")
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))
        self.assertIsNone(reg_query("DisplayVersion"))
        self.assertEqual(reg_query("InstallLocation"), self.win + "\\")

    def test_all_files_matching_records_the_version_only(self):
        self.serve({"data.txt": b"old data\r\n"})
        self.vendra("-h")
        self.assertEqual(reg_query("DisplayVersion"), "1.0.14.1")
        self.assertIsNone(reg_query("InstallLocation"))
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))

    def test_offline_list_that_does_not_load_is_set_aside(self):
        self.offline()
        self.put("Updata\\Vendralist.dat", b"this is not xml")
        self.vendra("-h")
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))
        self.assertEqual(self.read("Updata\\Vendralist.bad"), b"this is not xml")

    def test_hostile_names_change_nothing_outside_the_folder(self):
        skip = ["users", os.path.join("windows", "temp"),
                os.path.join("Tavenor E2E", self.name)]
        before = listing(drive_c(), skip)
        hostile = ["..\\evil1.txt", "C:\\evil2.txt", "\\evil3.txt", "a\\..\\..\\evil4.txt",
                   "Updata\\Vendralist.dat", "..\\..\\windows\\evil5.txt"]
        for name in hostile:
            self.serve({"data.txt": b"new data\r\n"},
                       listed=[("data.txt", md5(b"new data\r\n")), (name, md5(b"evil"))])
            with open(os.path.join(self.root, "evil"), "wb") as f:
                f.write(b"evil")
            # Whatever address the name becomes, the server answers with
            # bytes that match the listed hash.
            self.modes({"*": {"fallback": "evil"}})
            self.vendra("-h")
            self.assertFalse(self.exists("Updata\\Vendralist.dat"), name)
        # A program name outside the folder in the version document.
        self.serve({"data.txt": b"new data\r\n"}, exe="..\\evil.exe")
        self.vendra("-h")
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))
        # A pending list written with hostile names is set aside unapplied.
        self.put("Updata\\" + "x".encode().hex().upper(), b"evil")
        self.put("Updata\\Vendralist.dat", (
            '<?xml version="1.0" encoding="gb18030"?>\r\n<Updata><Version>9</Version>'
            '<Exe>Tavenor.exe</Exe><FileList><File Hash="%s" Name="..\\x"/></FileList></Updata>'
            % md5(b"evil")).encode())
        self.offline()
        self.vendra("-h")
        self.assertTrue(self.exists("Updata\\Vendralist.bad"))
        self.assertEqual(listing(drive_c(), skip), before)
        self.assertEqual(self.read("data.txt"), b"old data\r\n")
        self.assertIsNone(reg_query("DisplayVersion"))

    def test_wrong_hash_or_cut_download_writes_no_list(self):
        data = b"new data\r\n" * 500
        for mode in ({"mode": "wronghash"}, {"mode": "cut", "bytes": 100}):
            self.serve({"data.txt": data})
            self.modes({"/Tavenor/data.txt": mode})
            self.vendra("-h")
            self.assertFalse(self.exists("Updata\\Vendralist.dat"), mode)
            self.assertIsNone(reg_query("DisplayVersion"), mode)
            self.assertEqual(self.read("data.txt"), b"old data\r\n")

    def test_self_update_through_a_lower_case_entry(self):
        with open(ARGS.vendra, "rb") as f:
            old = f.read()
        new = old + b"new updater"
        self.serve({"vendra.exe": new})
        self.vendra("-h")
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))
        self.offline()
        self.vendra("-h")
        self.assertEqual(self.read("Vendra.exe"), new)
        self.assertEqual(self.read("Updata\\Vendra.exe"), old)
        self.assertEqual(reg_query("DisplayVersion"), "1.0.14.1")
        self.assertEqual(self.vendra("-x").returncode, 0)

    def test_two_runs_together_one_works(self):
        self.serve({"data.txt": b"new data\r\n"})
        self.modes({"/Tavenor/Vendra.xml": {"mode": "slow", "delay": 6}})
        start, first = self.start_run_in_request()
        self.vendra("-h")
        self.assertIsNone(first.poll(), "the second run waited for the first")
        first.wait(timeout=90)
        requests = [json.loads(line)["path"] for line in log_lines()[start:]]
        self.assertEqual(requests.count("/Tavenor/Vendralist.xml"), 1, requests)
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))

    def test_elevated_run_waits_while_its_starter_holds_the_event(self):
        self.serve({"data.txt": b"new data\r\n"})
        self.modes({"/Tavenor/Vendra.xml": {"mode": "slow", "delay": 1}})
        _, first = self.start_run_in_request()
        self.vendra("-slient")
        first.wait(timeout=90)
        # The first run downloaded and wrote the list; the elevated run, once
        # the first had let go of the event, applied it.
        self.assertEqual(self.read("data.txt"), b"new data\r\n")
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))

    def test_unwritable_cache_asks_the_shell_to_elevate(self):
        os.makedirs(self.path("Updata\\updata.log"))
        self.serve({"data.txt": b"new data\r\n"})
        self.vendra("-s")
        self.vendra("-h")
        self.assertEqual(self.read("shell.log").decode().splitlines(), [
            "runas|%s\\Vendra.exe|-show|1" % self.win,
            "runas|%s\\Vendra.exe|-slient|1" % self.win])
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))


def main():
    """Starts the loopback server and runs the tests of the __main__ module."""
    global ARGS, SERVER
    parser = argparse.ArgumentParser()
    for name in ("scratch", "port", "vendra", "dummy", "server"):
        parser.add_argument("--" + name, required=True)
    ARGS, rest = parser.parse_known_args()
    shutil.rmtree(ARGS.scratch, ignore_errors=True)
    os.makedirs(os.path.join(ARGS.scratch, "root"))
    with open(os.path.join(ARGS.scratch, "control.json"), "w") as f:
        f.write("{}")
    out = open(os.path.join(ARGS.scratch, "server.out"), "w")
    SERVER = subprocess.Popen(
        ["/usr/bin/python3", ARGS.server, "--root", os.path.join(ARGS.scratch, "root"),
         "--port", ARGS.port, "--control", os.path.join(ARGS.scratch, "control.json"),
         "--log", os.path.join(ARGS.scratch, "requests.log")], stdout=out, stderr=out)
    try:
        for _ in range(100):
            with open(os.path.join(ARGS.scratch, "server.out")) as f:
                started = "listening" in f.read()
            if started:
                break
            if SERVER.poll() is not None:
                sys.exit("the test server did not start")
            time.sleep(0.1)
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        return 0 if program.result.wasSuccessful() else 1
    finally:
        SERVER.terminate()
        SERVER.wait(timeout=10)
        out.close()


if __name__ == "__main__":
    sys.exit(main())
