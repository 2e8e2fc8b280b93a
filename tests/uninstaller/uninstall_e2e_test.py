#!/usr/bin/python3
"""End-to-end tests of the uninstaller under its own sandbox Wine prefix.

Each test lays a sample installation into the sandbox's drive_c (the real
uninstall.exe, a dummy Tavenor.exe, a picture, the uninstall list), the
registry entries in both views, the start-menu folder and the desktop
shortcut, points TMP at a folder with a blank in its name, starts
uninstall.exe from the install folder as a user does, clicks through its
window with the driver and then looks at what is left: files, registry,
the deletions scheduled for the next restart.

    uninstall_e2e_test.py --uninstall EXE --driver EXE --dummy EXE --shots DIR
    uninstall_e2e_test.py ... --lay-only     (the sample installation only)
"""
import argparse
import os
import shutil
import subprocess
import sys
import time
import unittest

ARGS = None
TITLE = "Tavenor卸载程序"
BOX_TITLE = "卸载失败:"
INSTALL_WIN = "C:\\Program Files\\Tavenor\\"
TEMP_WIN = "C:\\Temp Dir"
REG_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavenor"
RUN_KEY = r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run"
SESSION_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager"
# Client coordinates of the buttons' centres: "卸载", "取消", and the second
# button moved 50 pixels left as "完成".
UNINSTALL_AT = (255, 394)
CANCEL_AT = (355, 394)
DONE_AT = (305, 394)


def drive_c(*parts):
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", *parts)


def unix(win_path):
    """A C:\\ path of the prefix as a host path."""
    assert win_path[:3].upper() == "C:\\", win_path
    return drive_c(*[p for p in win_path[3:].split("\\") if p])


def run(args, timeout=120, check=False):
    return subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout,
                          check=check)


def wine(args, timeout=120, **kw):
    return run(["wine"] + args, timeout=timeout, **kw)


def driver(*args, timeout=60):
    return wine([ARGS.driver] + list(args), timeout=timeout)


def reg(*args):
    return wine(["reg"] + list(args))


def reg_value(key, name, view):
    out = reg("query", key, "/v", name, view).stdout.decode("gbk", "replace")
    for line in out.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[0] == name and parts[1].startswith("REG_"):
            return parts[2] if len(parts) == 3 else ""
    return None


def pending_renames():
    """The files of PendingFileRenameOperations (every source, upper case)."""
    value = reg_value(SESSION_KEY, "PendingFileRenameOperations", "/reg:64")
    if value is None:
        return []
    names = [v for v in value.replace("\\0", "\0").split("\0") if v]
    return [n[4:].upper() if n.startswith("\\??\\") else n.upper() for n in names]


def listing():
    """Every file and folder of drive_c except Wine's own system folder."""
    top = drive_c()
    seen = set()
    for root, dirs, files in os.walk(top):
        rel = os.path.relpath(root, top)
        if rel == "windows" or rel.startswith("windows" + os.sep):
            dirs[:] = []
            continue
        for name in dirs + files:
            seen.add(os.path.normpath(os.path.join(rel, name)))
    return seen


class Sample:
    """The sample installation and everything around it."""

    def __init__(self):
        folders = dict(line.split("=", 1) for line in
                       driver("folders").stdout.decode("utf-8").splitlines() if "=" in line)
        self.programs_win, self.desktop_win = folders["programs"], folders["desktop"]
        self.programs, self.desktop = unix(self.programs_win), unix(self.desktop_win)
        self.install = unix(INSTALL_WIN)
        self.temp = unix(TEMP_WIN)
        self.copy = os.path.join(self.temp, "_unistall.tmp")

    def lay(self, files=None, folders=None, extra=(), write_list=True):
        for path in (self.install, drive_c("Other"), self.temp,
                     os.path.join(self.programs, "Tavenor")):
            shutil.rmtree(path, ignore_errors=True)
        for path in (drive_c("keep.txt"),):
            if os.path.exists(path):
                os.remove(path)
        os.makedirs(os.path.join(self.install, "Resource"))
        os.makedirs(self.temp)
        shutil.copy(ARGS.uninstall, os.path.join(self.install, "uninstall.exe"))
        shutil.copy(ARGS.dummy, os.path.join(self.install, "Tavenor.exe"))
        with open(os.path.join(self.install, "Resource", "a.png"), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\nsample")
        # What the hostile entries point at, outside the install folder.
        os.makedirs(drive_c("Other"))
        for path in (drive_c("Other", "keep.txt"), drive_c("keep.txt")):
            with open(path, "w") as f:
                f.write("keep\n")
        for name in extra:
            full = os.path.join(self.install, *name.split("\\"))
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write("x\n")
        if files is None:
            files = ["Tavenor.exe", "Resource\\a.png", "uninstall.exe", "uninstall.dat",
                     "..\\Other\\keep.txt", "C:\\keep.txt"]
        if folders is None:
            folders = ["Resource", "..", ".", "Missing"]
        if write_list:
            text = "[File]\r\n" + "".join("%d=%s\r\n" % (i + 1, v) for i, v in enumerate(files))
            text += "\r\n[Directory]\r\n"
            text += "".join("%d=%s\r\n" % (i + 1, v) for i, v in enumerate(folders))
            with open(os.path.join(self.install, "uninstall.dat"), "wb") as f:
                f.write(text.encode("gbk"))
        # Registry entries in the 64-bit view, and twins in the 32-bit view
        # that the uninstaller must leave alone.
        for view, location in (("/reg:64", INSTALL_WIN), ("/reg:32", "C:\\Twin32\\")):
            reg("add", REG_KEY, "/v", "InstallLocation", "/d", location, "/f", view)
            reg("add", REG_KEY, "/v", "DisplayVersion", "/d", "1.0.14.0", "/f", view)
            reg("add", REG_KEY, "/v", "UninstallString", "/d", INSTALL_WIN + "uninstall.exe",
                "/f", view)
            reg("add", RUN_KEY, "/v", "Tavenor", "/d", INSTALL_WIN + "Tavenor.exe", "/f", view)
        reg("delete", SESSION_KEY, "/v", "PendingFileRenameOperations", "/f", "/reg:64")
        reg("add", r"HKCU\Environment", "/v", "TMP", "/d", TEMP_WIN, "/f")
        os.makedirs(os.path.join(self.programs, "Tavenor"))
        os.makedirs(self.desktop, exist_ok=True)
        target = INSTALL_WIN + "Tavenor.exe"
        for link in (self.programs_win + "\\Tavenor\\Tavenor.lnk",
                     self.desktop_win + "\\Tavenor.lnk"):
            driver("lnk", link, target)

    def start(self, *arguments):
        """Starts uninstall.exe from the install folder, as its uninstall command does."""
        return subprocess.Popen(["wine", INSTALL_WIN + "uninstall.exe"] + list(arguments),
                                cwd=self.install, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wait_for(condition, seconds, step=0.25):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(step)
    return condition()


def jpeg_size(data):
    """(width, height) from a JPEG's first frame header, or None."""
    if data[:2] != b"\xff\xd8":
        return None
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            return None
        marker, length = data[i + 1], int.from_bytes(data[i + 2:i + 4], "big")
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return (int.from_bytes(data[i + 7:i + 9], "big"),
                    int.from_bytes(data[i + 5:i + 7], "big"))
        i += 2 + length
    return None


class Program(unittest.TestCase):
    """What the program file carries: its manifest and the window's background."""

    def resource(self, kind, number):
        out = os.path.join(ARGS.shots, "resource-%d-%d.bin" % (kind, number))
        os.makedirs(ARGS.shots, exist_ok=True)
        if os.path.exists(out):
            os.remove(out)
        result = driver("resource", "Z:" + os.path.abspath(ARGS.uninstall).replace("/", "\\"),
                        str(kind), str(number), "Z:" + out.replace("/", "\\"))
        self.assertEqual(result.returncode, 0, "resource %d/%d" % (kind, number))
        with open(out, "rb") as f:
            return f.read()

    def test_manifest_asks_for_administrator_rights(self):
        manifest = self.resource(24, 1).decode("utf-8")
        self.assertIn('level="requireAdministrator"', manifest)

    def test_background_is_a_jpeg_of_the_window_s_size(self):
        self.assertEqual(jpeg_size(self.resource(10, 130)), (595, 425))


class Uninstall(unittest.TestCase):
    def setUp(self):
        self.sample = Sample()
        self.shots = ARGS.shots
        os.makedirs(self.shots, exist_ok=True)

    def tearDown(self):
        reg("delete", r"HKCU\Environment", "/v", "TMP", "/f")
        reg("add", r"HKCU\Environment", "/v", "TMP", "/d", "C:\\users\\root\\Temp", "/f")
        # A window left over from a failed test.
        for title in (TITLE, BOX_TITLE):
            for _ in range(3):
                if driver("find", title).returncode != 0:
                    break
                driver("key", title, "27")
                driver("close", title)
                time.sleep(1)

    def window_gone(self):
        return driver("find", TITLE).returncode != 0

    def open_window(self):
        first = self.sample.start()
        first.wait(timeout=60)
        self.assertTrue(os.path.isfile(self.sample.copy), "the copy in the temporary folder")
        self.assertEqual(driver("wait", TITLE, "30000").returncode, 0, "the copy's window")
        time.sleep(1.0)  # the show animation

    def click_through(self, after_click=None):
        """Clicks "卸载", then "完成" until the window is gone."""
        driver("click", TITLE, *map(str, UNINSTALL_AT))
        if after_click:
            after_click()
        self.click_through_done()

    def click_through_done(self):
        """Clicks "完成" until the window is gone (bounded)."""
        end = time.time() + 120
        while time.time() < end and not self.window_gone():
            driver("click", TITLE, *map(str, DONE_AT))
            time.sleep(0.5)
        self.assertTrue(self.window_gone(), "the window closed on 完成")
        self.assertTrue(wait_for(lambda: pending_renames() != [], 30),
                        "the copy scheduled its deletion")

    def test_uninstall_removes_exactly_the_listed_items(self):
        s = self.sample
        s.lay()
        before = listing()
        self.open_window()
        shown = driver("find", TITLE).stdout.decode()
        self.assertIn("width=600", shown)
        self.assertIn("height=435", shown)
        self.assertIn("layered=0", shown)
        driver("shot", TITLE, "Z:" + os.path.join(self.shots, "before.bmp").replace("/", "\\"))
        driver("click", TITLE, *map(str, UNINSTALL_AT))
        # At the end the window shows "卸载完毕" with "完成" enabled.
        self.assertTrue(wait_for(lambda: not os.path.exists(s.install), 60), "install folder gone")
        time.sleep(1.0)
        driver("shot", TITLE, "Z:" + os.path.join(self.shots, "after.bmp").replace("/", "\\"))
        self.click_through_done()

        self.assertFalse(os.path.exists(s.install))
        self.assertTrue(os.path.isfile(drive_c("Other", "keep.txt")))
        self.assertTrue(os.path.isfile(drive_c("keep.txt")))
        self.assertFalse(os.path.exists(os.path.join(s.programs, "Tavenor")))
        self.assertFalse(os.path.exists(os.path.join(s.desktop, "Tavenor.lnk")))
        after = listing()
        install_rel = os.path.relpath(s.install, drive_c())
        programs_rel = os.path.relpath(os.path.join(s.programs, "Tavenor"), drive_c())
        desktop_rel = os.path.relpath(os.path.join(s.desktop, "Tavenor.lnk"), drive_c())
        gone = before - after
        for path in gone:
            self.assertTrue(path == install_rel or path.startswith(install_rel + os.sep)
                            or path == programs_rel or path.startswith(programs_rel + os.sep)
                            or path == desktop_rel, "removed outside the listed items: " + path)
        self.assertEqual(after - before, {os.path.relpath(s.copy, drive_c())})

        self.assertIsNone(reg_value(REG_KEY, "InstallLocation", "/reg:64"))
        self.assertIsNone(reg_value(RUN_KEY, "Tavenor", "/reg:64"))
        self.assertEqual(reg_value(REG_KEY, "InstallLocation", "/reg:32"), "C:\\Twin32\\")
        self.assertIsNotNone(reg_value(RUN_KEY, "Tavenor", "/reg:32"))
        self.assertEqual(pending_renames(), [(TEMP_WIN + "\\_unistall.tmp").upper()])

    def test_close_requests_during_the_work_are_refused(self):
        s = self.sample
        many = ["Many\\f%04d.txt" % i for i in range(3000)]
        files = ["Tavenor.exe", "Resource\\a.png"] + many
        s.lay(files=files, folders=["Resource", "Many"], extra=many + ["notes.txt"])
        self.open_window()

        def close_at_once():
            driver("close", TITLE)
            driver("sysclose", TITLE)
            time.sleep(1.0)
            self.assertFalse(self.window_gone(), "the window stays while the worker runs")

        self.click_through(after_click=close_at_once)
        # The work completed; the unlisted file keeps the install folder.
        self.assertFalse(os.path.exists(os.path.join(s.install, "Many")))
        self.assertFalse(os.path.exists(os.path.join(s.install, "Tavenor.exe")))
        self.assertEqual(sorted(os.listdir(s.install)),
                         ["notes.txt", "uninstall.dat", "uninstall.exe"])
        self.assertIsNone(reg_value(REG_KEY, "InstallLocation", "/reg:64"))

    def test_a_second_working_copy_ends_at_once(self):
        s = self.sample
        s.lay()
        self.open_window()
        started = time.time()
        second = wine([TEMP_WIN + "\\_unistall.tmp", "-uninst"], timeout=60)
        self.assertLess(time.time() - started, 30)
        self.assertEqual(pending_renames(), [], "the second copy scheduled nothing")
        self.assertTrue(os.path.isfile(os.path.join(s.install, "Tavenor.exe")))
        del second
        # The first copy closes on "取消" without deleting anything.
        driver("click", TITLE, *map(str, CANCEL_AT))
        self.assertTrue(wait_for(self.window_gone, 30))
        self.assertTrue(os.path.isfile(os.path.join(s.install, "Tavenor.exe")))
        self.assertEqual(reg_value(REG_KEY, "InstallLocation", "/reg:64"), INSTALL_WIN)

    def test_other_arguments_change_nothing(self):
        s = self.sample
        s.lay()
        before = listing()
        wine([INSTALL_WIN + "uninstall.exe", "-x"], timeout=60)
        self.assertNotEqual(driver("find", TITLE).returncode, 0, "no window")
        self.assertEqual(listing(), before)
        self.assertEqual(pending_renames(), [])
        self.assertEqual(reg_value(REG_KEY, "InstallLocation", "/reg:64"), INSTALL_WIN)

    def test_a_missing_list_shows_the_box_and_changes_nothing(self):
        s = self.sample
        s.lay(write_list=False)
        before = listing()
        first = s.start()
        self.assertEqual(driver("wait", BOX_TITLE, "30000").returncode, 0, "the box")
        time.sleep(0.5)
        driver("shot", BOX_TITLE, "Z:" + os.path.join(self.shots, "missing-list.bmp")
               .replace("/", "\\"))
        driver("key", BOX_TITLE, "27")
        first.wait(timeout=30)
        self.assertNotEqual(driver("find", BOX_TITLE).returncode, 0)
        self.assertEqual(listing(), before)
        self.assertEqual(pending_renames(), [])
        self.assertEqual(reg_value(REG_KEY, "InstallLocation", "/reg:64"), INSTALL_WIN)

    def test_a_junction_in_a_listed_folder_keeps_its_target(self):
        s = self.sample
        s.lay()
        link = INSTALL_WIN + "Resource\\linked"
        if driver("junction", link, "C:\\Other").returncode != 0:
            self.skipTest("this Wine cannot make a junction (the walk's unit test covers it)")
        self.open_window()
        self.click_through()
        self.assertTrue(os.path.isfile(drive_c("Other", "keep.txt")))
        self.assertFalse(os.path.exists(os.path.join(s.install, "Resource")))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for name in ("uninstall", "driver", "dummy", "shots"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--lay-only", action="store_true")
    ARGS, rest = parser.parse_known_args()
    if ARGS.lay_only:
        Sample().lay()
        return 0
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
