#!/usr/bin/python3
"""End-to-end tests of the older updater's wizard ("-s"): its test variant in
scratch installations under the sandbox prefix, driven and watched as the
newer wizard's tests do (see wizard_e2e_test), with the registry in the view
a 32-bit program sees by default.
"""
import os
import sys

import e2e_support as support
from wizard_e2e_test import FINISHED, NEXT, WEBSITE, WizardBase

V32, V64 = "/reg:32", "/reg:64"


def pixel(png, x, y):
    """The RGB of one pixel of a screenshot, through ImageMagick."""
    import subprocess
    out = subprocess.run(["convert", png, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8",
                          "txt:-"], capture_output=True, check=True, timeout=60).stdout.decode()
    rgb = out.splitlines()[-1].split("#")[1][:6]
    return tuple(int(rgb[i:i + 2], 16) for i in (0, 2, 4))


class OlderWizard(WizardBase):
    def test_three_steps_to_the_finished_page_make_the_cache_only_for_the_download(self):
        self.serve({"data.txt": b"new data\r\n"})
        self.start()
        version = self.page(1)
        # No version recorded: the local version stays empty.
        self.assertEqual(version.status, "本地版本:    服务器版本:1.0.14.1")
        self.assertEqual(version.caption, "下一步")
        self.screenshot("older-1-version")
        shot = os.path.join(support.ARGS.screenshots, "older-1-version.png")
        # The legacy painter's side picture, not the window's background colour.
        self.assertNotEqual(pixel(shot, 75, 170), pixel(shot, 300, 20))

        self.click(NEXT)
        files = self.page(2)
        self.assertEqual((files.state, files.rows), (2, [("data.txt", "-    ", "-")]))
        self.assertFalse(self.exists("Updata"))
        self.click(NEXT)
        done = self.page(3)
        self.assertEqual((done.state, done.caption, done.status), (3, "完成", FINISHED))
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))
        self.screenshot("older-2-finished")

        self.click(NEXT)  # "完成", both boxes checked
        self.ended()
        self.assertEqual(self.read("data.txt"), b"new data\r\n")
        self.assertEqual(support.reg_query("DisplayVersion", V32), "1.0.14.1")
        self.assertIsNone(support.reg_query("DisplayVersion", V64))
        self.assertIsNone(support.reg_query("InstallLocation", V32))
        # The older shell wrapper names the default verb.
        self.assertEqual(self.read("shell.log").decode().splitlines(), ["open|%s||1" % WEBSITE])

    def test_wrong_hash_shows_the_older_text(self):
        self.serve({"data.txt": b"new data\r\n" * 100})
        self.modes({"/Tavenor/data.txt": {"mode": "wronghash"}})
        page = self.through_the_download()
        self.assertEqual((page.state, page.caption), (2, "重新下载"))
        self.assertEqual(page.status, "文件效验失败,请与网站管理人员联系!")
        self.assertEqual(page.rows[0][2], "效验失败")
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))

    def test_every_file_matching_records_the_version_at_step_two(self):
        self.serve({"data.txt": b"old data\r\n"})
        self.start()
        self.page(1)
        self.click(NEXT)
        page = self.page(2)
        self.assertEqual((page.state, page.caption, page.status), (3, "完成", FINISHED))
        self.assertEqual(support.reg_query("DisplayVersion", V32), "1.0.14.1")
        self.assertIsNone(support.reg_query("DisplayVersion", V64))
        self.assertFalse(self.exists("Updata"))


if __name__ == "__main__":
    sys.exit(support.run(extra=("driver", "screenshots")))
