#!/usr/bin/python3
"""End-to-end tests of the updater's silent modes: its test variant in scratch
installations under a sandbox Wine prefix (see e2e_support)."""
import json
import os
import time
import sys

import e2e_support as support


class Installation(support.Installation):
    # The tests
    def test_download_then_offline_apply_replaces_and_restarts(self):
        new_main = self.new_dummy()
        self.serve({"Tavenor.exe": new_main, "Resource\\a.png": b"\x89PNG picture",
                    "data.txt": b"new data\r\n"})
        self.vendra("-h")
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))
        self.assertTrue(self.exists("Updata\\" + "Resource\\a.png".encode().hex().upper()))
        self.assertEqual(self.read("data.txt"), b"old data\r\n")
        self.assertIsNone(support.reg_query("DisplayVersion"))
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
        self.assertEqual(support.reg_query("DisplayVersion"), "1.0.14.1")
        self.assertEqual(support.reg_query("InstallLocation"), self.win + "\\")
        self.assertEqual(support.reg_query("UninstallString"), '"%s\\uninstall.exe"' % self.win)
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
        self.assertIsNone(support.reg_query("DisplayVersion"))
        self.assertEqual(support.reg_query("InstallLocation"), self.win + "\\")

    def test_all_files_matching_records_the_version_only(self):
        self.serve({"data.txt": b"old data\r\n"})
        self.vendra("-h")
        self.assertEqual(support.reg_query("DisplayVersion"), "1.0.14.1")
        self.assertIsNone(support.reg_query("InstallLocation"))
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
        before = support.listing(support.drive_c(), skip)
        hostile = ["..\\evil1.txt", "C:\\evil2.txt", "\\evil3.txt", "a\\..\\..\\evil4.txt",
                   "Updata\\Vendralist.dat", "..\\..\\windows\\evil5.txt"]
        for name in hostile:
            self.serve({"data.txt": b"new data\r\n"},
                       listed=[("data.txt", support.md5(b"new data\r\n")), (name, support.md5(b"evil"))])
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
            % support.md5(b"evil")).encode())
        self.offline()
        self.vendra("-h")
        self.assertTrue(self.exists("Updata\\Vendralist.bad"))
        self.assertEqual(support.listing(support.drive_c(), skip), before)
        self.assertEqual(self.read("data.txt"), b"old data\r\n")
        self.assertIsNone(support.reg_query("DisplayVersion"))

    def test_wrong_hash_or_cut_download_writes_no_list(self):
        data = b"new data\r\n" * 500
        for mode in ({"mode": "wronghash"}, {"mode": "cut", "bytes": 100}):
            self.serve({"data.txt": data})
            self.modes({"/Tavenor/data.txt": mode})
            self.vendra("-h")
            self.assertFalse(self.exists("Updata\\Vendralist.dat"), mode)
            self.assertIsNone(support.reg_query("DisplayVersion"), mode)
            self.assertEqual(self.read("data.txt"), b"old data\r\n")

    def test_self_update_through_a_lower_case_entry(self):
        with open(support.ARGS.vendra, "rb") as f:
            old = f.read()
        new = old + b"new updater"
        self.serve({"vendra.exe": new})
        self.vendra("-h")
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))
        self.offline()
        self.vendra("-h")
        self.assertEqual(self.read("Vendra.exe"), new)
        self.assertEqual(self.read("Updata\\Vendra.exe"), old)
        self.assertEqual(support.reg_query("DisplayVersion"), "1.0.14.1")
        self.assertEqual(self.vendra("-x").returncode, 0)

    def test_two_runs_together_one_works(self):
        self.serve({"data.txt": b"new data\r\n"})
        self.modes({"/Tavenor/Vendra.xml": {"mode": "slow", "delay": 6}})
        start, first = self.start_run_in_request()
        self.vendra("-h")
        self.assertIsNone(first.poll(), "the second run waited for the first")
        first.wait(timeout=90)
        requests = [json.loads(line)["path"] for line in support.log_lines()[start:]]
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


if __name__ == "__main__":
    sys.exit(support.run())
