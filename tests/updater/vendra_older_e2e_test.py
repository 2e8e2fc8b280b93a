#!/usr/bin/python3
"""End-to-end tests of the older updater's test variant under a sandbox Wine prefix.

The same scratch installations and loopback server as the updater's own
end-to-end tests; the older form reads and writes the registry in the view a
32-bit program sees by default, so the tests look at both views.
"""
import os
import sys
import time

import e2e_support as base

V32, V64 = "/reg:32", "/reg:64"


class OlderInstallation(base.Installation):
    def requests(self):
        return len(base.log_lines())

    def test_show_is_no_mode_of_the_older_form(self):
        self.serve({"data.txt": b"new data\r\n"})
        before = self.requests()
        started = time.monotonic()
        self.assertEqual(self.vendra("-show").returncode, 0)
        self.assertLess(time.monotonic() - started, 60)  # no window waits for a user
        self.assertFalse(self.exists("Updata"))
        self.assertEqual(self.requests(), before)
        for view in (V32, V64):
            self.assertIsNone(base.reg_query("DisplayVersion", view))
        self.assertEqual(self.read("data.txt"), b"old data\r\n")

    def test_offline_pending_list_is_applied_and_the_main_program_restarted(self):
        # Recorded by the installation; the older apply leaves them alone.
        base.reg_set("InstallLocation", "D:\\Elsewhere\\", V32)
        base.reg_set("UninstallString", "D:\\Elsewhere\\uninstall.exe", V32)
        new_main = self.new_dummy()
        with open(base.ARGS.vendra, "rb") as f:
            old_updater = f.read()
        new_updater = old_updater + b"new updater"
        self.serve({"Tavenor.exe": new_main, "Resource\\a.png": b"\x89PNG picture",
                    "data.txt": b"new data\r\n", "Vendra.exe": new_updater})
        # No version recorded: any server version is newer.
        self.vendra("-h")
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))
        self.assertIsNone(base.reg_query("DisplayVersion", V32))

        dummy = self.start_dummy()
        self.offline()
        before = self.requests()
        self.vendra("-h")
        dummy.wait(timeout=30)  # ended by the updater
        self.assertEqual(self.read("data.txt"), b"new data\r\n")
        self.assertEqual(self.read("Resource\\a.png"), b"\x89PNG picture")
        self.assertEqual(self.read("Tavenor.exe"), new_main)
        self.assertEqual(self.read("Vendra.exe"), new_updater)
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))
        # The list was applied before the server was asked.
        self.assertEqual(self.requests(), before)
        self.assertEqual(base.reg_query("DisplayVersion", V32), "1.0.14.1")
        self.assertIsNone(base.reg_query("DisplayVersion", V64))
        self.assertEqual(base.reg_query("InstallLocation", V32), "D:\\Elsewhere\\")
        self.assertEqual(base.reg_query("UninstallString", V32), "D:\\Elsewhere\\uninstall.exe")
        self.assertIsNone(base.reg_query("InstallLocation", V64))
        for _ in range(300):
            if len(self.dummy_lines()) == 2:
                break
            time.sleep(0.1)
        self.assertEqual(self.dummy_lines()[-1], '"%s\\Tavenor.exe"' % self.win)

        # The updater moved aside goes at the next start with an argument.
        self.assertEqual(self.read("Updata\\Vendra.exe"), old_updater)
        self.vendra("-x")
        self.assertFalse(self.exists("Updata\\Vendra.exe"))

    def test_versions_compare_as_texts_from_the_32_bit_view(self):
        self.serve({"data.txt": b"new data\r\n"}, version="1.0.14.1")
        # Only the 32-bit view counts: the same version in the 64-bit view
        # leaves the local version empty.
        base.reg_set("DisplayVersion", "1.0.14.1", V64)
        self.vendra("-h")
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))
        os.remove(self.path("Updata\\Vendralist.dat"))

        base.reg_set("DisplayVersion", "1.0.14.1", V32)
        before = self.requests()
        self.vendra("-h")
        self.assertEqual(len(base.log_lines()) - before, 1)  # the version document only
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))

        # A lower server version differs, so it is offered as an update.
        base.reg_set("DisplayVersion", "1.0.15", V32)
        self.vendra("-h")
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))

    def test_all_files_matching_records_the_version_in_the_32_bit_view(self):
        self.serve({"data.txt": b"old data\r\n"})
        self.vendra("-h")
        self.assertEqual(base.reg_query("DisplayVersion", V32), "1.0.14.1")
        self.assertIsNone(base.reg_query("DisplayVersion", V64))
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))

    def test_hostile_pending_list_is_set_aside(self):
        self.put("Updata\\" + "x".encode().hex().upper(), b"evil")
        self.put("Updata\\Vendralist.dat", (
            '<?xml version="1.0" encoding="gb18030"?>\r\n<Updata><Version>9</Version>'
            '<Exe>Tavenor.exe</Exe><FileList><File Hash="%s" Name="..\\x"/></FileList></Updata>'
            % base.md5(b"evil")).encode())
        self.offline()
        self.vendra("-h")
        self.assertTrue(self.exists("Updata\\Vendralist.bad"))
        self.assertFalse(os.path.exists(os.path.join(os.path.dirname(self.host), "x")))
        self.assertIsNone(base.reg_query("DisplayVersion", V32))


if __name__ == "__main__":
    sys.exit(base.run())
