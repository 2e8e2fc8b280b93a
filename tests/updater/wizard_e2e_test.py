#!/usr/bin/python3
"""End-to-end tests of the update wizard ("-s"): the test variant in scratch
installations under the sandbox prefix (see e2e_support), driven by clicks
and closes posted to its window, observed through its trace (one line at
every step's end, one at every progress report), screenshots, the files,
the registry and the server's request log.
"""
import json
import os
import subprocess
import sys
import time

import e2e_support as support

NEXT = (372, 327)  # the Next button at (337, 315), 70 x 24
CANCEL = (451, 327)  # the Cancel button at (416, 315)
RESTART_CHECK = (210, 163)  # "立即重启程序" at (200, 150)
WEBSITE_CHECK = (210, 193)  # "访问官方网站" at (200, 180)
WEBSITE_LINK = (40, 327)  # "官方网站" at (17, 317), 60 x 20
LOCAL = "1.0.13.915"
FINISHED = "更新下载完成,下次启动Tavenor后安装生效.您还可以:"
WEBSITE = "https://www.tavenor.example/"


class Page:
    """One trace line at a step's end."""

    def __init__(self, fields):
        self.state = int(fields[0])
        self.caption, self.status, self.info, self.next, self.list = fields[1:6]
        self.rows = [tuple(r.split("|")) for r in fields[6:]]


class WizardBase(support.Installation):
    """A scratch installation with the wizard's driving and watching; no tests of its own."""

    def setUp(self):
        super().setUp()
        self.proc = None

    def tearDown(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        super().tearDown()

    # Running and driving the wizard
    def start(self):
        env = dict(os.environ, TAVENOR_WIZARD_TRACE=self.win + "\\trace.txt")
        self.proc = subprocess.Popen(["wine", self.win + "\\Vendra.exe", "-s"], env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def drive(self, *args):
        return subprocess.run(["wine", support.ARGS.driver] + [str(a) for a in args],
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)

    def click(self, point):
        self.assertEqual(self.drive("click", *point).returncode, 0, "the wizard is there")

    def window_up(self):
        return self.drive("find").returncode == 0

    def trace(self):
        if not self.exists("trace.txt"):
            return []
        return self.read("trace.txt").decode("gbk").splitlines()

    def pages(self):
        return [Page(line.split("\t")) for line in self.trace() if not line.startswith("progress")]

    def progress(self):
        return [line.split("\t")[1:] for line in self.trace() if line.startswith("progress")]

    def page(self, n, timeout=60):
        """Waits for the n-th step end (1-based) and returns it."""
        for _ in range(timeout * 10):
            pages = self.pages()
            if len(pages) >= n:
                # The step's end also gives the Next button the focus; the
                # window takes clicks once its repaint has passed.
                time.sleep(0.4)
                return pages[n - 1]
            if self.proc.poll() is not None:
                self.fail("the wizard ended before step end %d" % n)
            time.sleep(0.1)
        self.fail("no step end %d within %d s" % (n, timeout))

    def wait_request(self, path, start=0, timeout=30):
        for _ in range(timeout * 10):
            if any(json.loads(l)["path"] == path for l in support.log_lines()[start:]):
                return
            time.sleep(0.1)
        self.fail("no request for " + path)

    def requested(self, start=0):
        return [json.loads(l)["path"] for l in support.log_lines()[start:]]

    def ended(self, timeout=30):
        self.assertEqual(self.proc.wait(timeout=timeout), 0)

    def screenshot(self, name):
        found = self.drive("find")
        self.assertEqual(found.returncode, 0)
        x, y, w, h = found.stdout.decode().split()
        os.makedirs(support.ARGS.screenshots, exist_ok=True)
        target = os.path.join(support.ARGS.screenshots, name + ".png")
        subprocess.run(["import", "-window", "root", "-crop", "%sx%s+%s+%s" % (w, h, x, y),
                        "+repage", target], check=True, timeout=60)

    def through_the_download(self):
        """Starts the wizard, clicks Next on the first two pages; the step end
        of the download."""
        self.start()
        self.page(1)
        self.click(NEXT)
        self.page(2)
        self.click(NEXT)
        return self.page(3)

    def serve_sample(self, **modes):
        """The sample update: a changed file, a big one, one that matches and
        one whose valid copy is cached already."""
        self.big = os.urandom(1536000)
        self.put("same.txt", b"same\r\n")
        self.put("Updata\\" + "cached.txt".encode().hex().upper(), b"c" * 300)
        self.serve({"data.txt": b"new data\r\n", "big.bin": self.big, "same.txt": b"same\r\n",
                    "cached.txt": b"c" * 300})
        self.modes({"/Tavenor/" + name: mode for name, mode in modes.items()})


class Wizard(WizardBase):
    def test_three_steps_then_finish_applies_and_restarts(self):
        self.serve_sample(**{"big.bin": {"mode": "trickle", "length": True, "chunks": 4,
                                         "delay": 0.4}})
        self.start()
        version = self.page(1)
        self.assertEqual((version.state, version.caption, version.next), (1, "下一步", "enabled"))
        self.assertEqual(version.status, "本地版本:%s    服务器版本:1.0.14.1" % LOCAL)
        self.assertEqual(version.info, "新版")
        self.screenshot("1-version")

        self.click(NEXT)
        files = self.page(2)
        self.assertEqual((files.state, files.caption, files.list), (2, "下一步", "list"))
        self.assertEqual(files.status, "文件效验完毕,请点击 下一步 开始下载安装更新.")
        self.assertEqual(files.rows, [(n, "-    ", "-") for n in ("data.txt", "big.bin",
                                                                   "cached.txt")])
        self.screenshot("2-files")

        start = len(support.log_lines())
        self.click(NEXT)
        self.wait_request("/Tavenor/big.bin", start)
        time.sleep(0.6)
        self.screenshot("3-download")
        done = self.page(3)
        self.assertEqual((done.state, done.caption, done.list), (3, "完成", "nolist"))
        self.assertEqual(done.status, FINISHED)
        rows = dict((r[0], r[1:]) for r in done.rows)
        self.assertEqual(rows["big.bin"], ("1,500 KB", "下载完毕"))
        self.assertEqual(rows["cached.txt"], ("0 KB", "下载完毕"))
        self.assertEqual(rows["data.txt"][1], "下载完毕")
        self.assertEqual(sorted(self.requested(start)), ["/Tavenor/big.bin", "/Tavenor/data.txt"])
        big_row = [p for p in self.progress() if p[0] == "2"]
        self.assertGreater(len(big_row), 1, "the download reported its progress")
        self.assertTrue(all(p[1] == "1,500 KB" for p in big_row), big_row)
        self.assertTrue(all(p[2].endswith(" %") for p in big_row), big_row)
        listed = self.read("Updata\\Vendralist.dat")
        self.assertTrue(listed.startswith(
            b'<?xml version="1.0" encoding="gb18030"?>\r\n<Updata>\r\n\t<Version>1.0.14.1'))
        for name in (b"data.txt", b"big.bin", b"cached.txt"):
            self.assertIn(b'Name="' + name + b'"', listed)
        self.assertNotIn(b"same.txt", listed)
        self.screenshot("4-finished")

        self.click(NEXT)  # "完成", both boxes checked
        self.ended()
        self.assertEqual(self.read("data.txt"), b"new data\r\n")
        self.assertEqual(self.read("big.bin"), self.big)
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))
        self.assertEqual(support.reg_query("DisplayVersion"), "1.0.14.1")
        self.assertEqual(support.reg_query("InstallLocation"), self.win + "\\")
        for _ in range(300):
            if self.dummy_lines():
                break
            time.sleep(0.1)
        self.assertEqual(self.dummy_lines(), ['"%s\\Tavenor.exe"' % self.win])
        self.assertEqual(self.read("shell.log").decode().splitlines(), ["|%s||1" % WEBSITE])

    def test_equal_version_finishes_and_a_lower_one_is_offered(self):
        self.serve({"data.txt": b"new data\r\n"}, version=LOCAL)
        self.start()
        page = self.page(1)
        self.assertEqual((page.state, page.caption), (1, "完成"))
        self.assertEqual(page.info, "恭喜!您当前使用的Tavenor已是最新版本!")
        self.click(NEXT)
        self.ended()  # no question on the way
        self.assertFalse(self.exists("shell.log"))

        os.remove(self.path("trace.txt"))
        self.serve({"data.txt": b"new data\r\n"}, version="1.0.12.1")
        self.start()
        page = self.page(1)
        self.assertEqual((page.state, page.caption), (1, "下一步"))
        self.assertEqual(page.status, "本地版本:%s    服务器版本:1.0.12.1" % LOCAL)
        self.click(CANCEL)
        self.assertEqual(self.drive("answer", "confirm").returncode, 0)
        self.ended()

    def test_server_away_offers_refetch_which_runs_step_one_again(self):
        self.serve({"data.txt": b"new data\r\n"})
        support.stop_server()
        try:
            self.start()
            page = self.page(1)
        finally:
            support.start_server()
        self.assertEqual((page.state, page.caption, page.next), (0, "重新获取", "enabled"))
        self.assertEqual(page.status, "本地版本:%s    服务器版本:连接失败" % LOCAL)
        self.assertEqual(page.info, "连接服务器失败.")
        self.screenshot("5-connection-failed")
        self.click(WEBSITE_LINK)
        for _ in range(50):
            if self.exists("shell.log"):
                break
            time.sleep(0.1)
        self.assertIn("|%s|" % WEBSITE, self.read("shell.log").decode())
        self.click(NEXT)
        page = self.page(2)
        self.assertEqual((page.state, page.caption), (1, "下一步"))
        self.assertEqual(page.status, "本地版本:%s    服务器版本:1.0.14.1" % LOCAL)
        self.click(NEXT)
        page = self.page(3)
        self.assertEqual(page.rows, [("data.txt", "-    ", "-")])

    def test_every_file_matching_shows_the_finished_page_at_once(self):
        self.serve({"data.txt": b"old data\r\n"})
        self.start()
        self.page(1)
        self.click(NEXT)
        page = self.page(2)
        self.assertEqual((page.state, page.caption, page.list, page.rows),
                         (3, "完成", "nolist", []))
        self.assertEqual(page.status, FINISHED)
        self.click(RESTART_CHECK)
        self.click(WEBSITE_CHECK)
        time.sleep(0.5)
        self.click(NEXT)
        self.ended()
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))
        self.assertIsNone(support.reg_query("DisplayVersion"))
        self.assertFalse(self.exists("shell.log"))

    def test_wrong_hash_stops_at_its_row_and_a_second_run_completes(self):
        files = {"a.txt": b"a" * 2000, "b.txt": b"b" * 2000, "c.txt": b"c" * 2000}
        self.serve(files)
        self.modes({"/Tavenor/b.txt": {"mode": "wronghash"}})
        page = self.through_the_download()
        self.assertEqual((page.state, page.caption), (2, "重新下载"))
        self.assertEqual(page.status, "文件效验失败,请与联系作者汇报!")
        self.assertEqual(page.rows[0][2], "下载完毕")
        self.assertEqual(page.rows[1][2], "效验失败")
        self.assertEqual(page.rows[2], ("c.txt", "-    ", "-"))
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))
        self.screenshot("6-hash-failed")

        self.modes({})
        start = len(support.log_lines())
        self.click(NEXT)
        page = self.page(4)
        self.assertEqual((page.state, page.caption), (3, "完成"))
        self.assertEqual(sorted(self.requested(start)), ["/Tavenor/b.txt", "/Tavenor/c.txt"])
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))

    def test_a_folder_in_a_cached_copy_place_gives_a_write_failure(self):
        self.serve({"a.txt": b"a" * 100})
        blocker = "Updata\\" + "a.txt".encode().hex().upper()
        os.makedirs(self.path(blocker))
        page = self.through_the_download()
        self.assertEqual((page.state, page.caption), (2, "重试"))
        self.assertEqual(page.status, "文件写入失败,请检查文件是否被占用!")
        self.assertEqual(page.rows[0][2], "写入失败")
        os.rmdir(self.path(blocker))
        self.click(NEXT)
        self.assertEqual(self.page(4).state, 3)
        self.assertEqual(self.read(blocker), b"a" * 100)

    def test_without_content_length_the_size_grows_and_no_per_cent_shows(self):
        data = os.urandom(600 * 1024)
        self.serve({"n.bin": data})
        self.modes({"/Tavenor/n.bin": {"mode": "trickle", "chunks": 6, "delay": 0.4}})
        page = self.through_the_download()
        self.assertEqual(page.state, 3)
        reports = self.progress()
        self.assertGreater(len(reports), 2, reports)
        self.assertTrue(all(r[2] == "-" for r in reports), reports)
        sizes = [int(r[1].split()[0].replace(",", "")) for r in reports]
        self.assertEqual(sizes, sorted(sizes))
        self.assertGreater(sizes[-1], 100, "the size column shows what arrived")
        for line in self.trace():
            self.assertNotIn("inf", line)
            self.assertNotIn("nan", line)

    def test_closing_during_step_one_asks_and_confirming_ends_at_once(self):
        self.serve({"data.txt": b"new data\r\n"})
        self.modes({"/Tavenor/Vendra.xml": {"mode": "slow", "delay": 3}})
        start = len(support.log_lines())
        self.start()
        self.wait_request("/Tavenor/Vendra.xml", start)
        self.assertEqual(self.drive("close").returncode, 0)
        self.assertEqual(self.drive("answer", "cancel").returncode, 0, "the question showed")
        time.sleep(0.8)
        self.assertTrue(self.window_up(), "取消 keeps the wizard")
        self.assertEqual(self.page(1).caption, "下一步")

        self.click(CANCEL)
        self.assertEqual(self.drive("answer", "confirm").returncode, 0)
        self.ended()

        # A confirmed close while the version request still waits: the
        # request ends at once and the worker does not outlive the controls.
        os.remove(self.path("trace.txt"))
        start = len(support.log_lines())
        self.modes({"/Tavenor/Vendra.xml": {"mode": "slow", "delay": 60}})
        self.start()
        self.wait_request("/Tavenor/Vendra.xml", start)
        self.drive("close")
        self.assertEqual(self.drive("question").returncode, 0)
        self.screenshot("7-question")
        self.drive("answer", "confirm")
        self.assertEqual(self.proc.wait(timeout=15), 0, "the wizard ended without a crash")
        self.assertEqual(self.pages(), [])

    def test_closing_during_the_download_waits_for_its_end(self):
        self.serve({"a.txt": b"a" * 5000})
        self.modes({"/Tavenor/a.txt": {"mode": "slow", "delay": 10}})
        self.start()
        self.page(1)
        self.click(NEXT)
        self.page(2)
        start = len(support.log_lines())
        self.click(NEXT)
        self.wait_request("/Tavenor/a.txt", start)
        self.assertEqual(self.drive("close").returncode, 0)
        self.assertEqual(self.drive("sysclose").returncode, 0)
        time.sleep(1)
        self.assertTrue(self.window_up())
        self.assertNotEqual(self.drive("question").returncode, 0, "no question while it downloads")
        self.assertFalse(self.exists("Updata\\Vendralist.dat"))
        page = self.page(3)
        self.assertEqual(page.state, 3)
        self.assertTrue(self.window_up(), "the window stays after the download")
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))
        # "完成" with both boxes cleared only closes; the list stays.
        self.click(RESTART_CHECK)
        self.click(WEBSITE_CHECK)
        time.sleep(0.5)
        self.click(NEXT)
        self.ended()
        self.assertTrue(self.exists("Updata\\Vendralist.dat"))
        self.assertEqual(self.read("data.txt"), b"old data\r\n")
        self.assertFalse(self.exists("shell.log"))


if __name__ == "__main__":
    sys.exit(support.run(extra=("driver", "screenshots")))
