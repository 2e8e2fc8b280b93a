#!/usr/bin/python3
"""Loopback update server for the updater's tests (standard library only).

Serves the files below --root on 127.0.0.1:--port. A JSON control file
(--control), which the tests rewrite at will, maps request paths to modes:
  {"/Tavenor/x": {"mode": "404"}}
Modes: normal (default), 404 (an HTML page with status 404), nolength (no
Content-Length, the connection closes at the end), slow (waits "delay"
seconds before answering), cut (announces the whole length, closes after
"bytes" bytes), trickle (the file in "chunks" pieces "delay" seconds apart,
with a Content-Length only when "length" is true), wronghash (the file with one byte changed), cookie (adds
"Set-Cookie: <cookie>"), bigheaders (headers far beyond 1 KiB), status (the file
with status "code"), huge (announces "bytes" bytes and sends zeros until the
client goes).
Every request is logged as one JSON line (--log): method, path, headers,
body. The server ends after --lifetime seconds (600 by default), after
--max-requests requests, or when the process that started it ends.
"""
import argparse
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--control", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--lifetime", type=float, default=600)
    parser.add_argument("--max-requests", type=int, default=2000)
    args = parser.parse_args()

    log_lock = threading.Lock()
    count = [0]
    starter = os.getppid()

    def modes():
        try:
            with open(args.control, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def record(self, body):
            with log_lock:
                count[0] += 1
                entry = {"method": self.command, "path": self.path,
                         "headers": [[k, v] for k, v in self.headers.items()],
                         "body": body.decode("latin-1")}
                with open(args.log, "a", encoding="utf-8") as f:
                    f.write(json.dumps(entry) + "\n")
                if count[0] >= args.max_requests:
                    threading.Thread(target=server.shutdown, daemon=True).start()

        def answer(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
            self.record(body)
            path = self.path.split("?", 1)[0]
            mode = modes().get(path, {})
            kind = mode.get("mode", "normal")
            local = os.path.join(args.root, *[p for p in path.split("/") if p not in ("", ".", "..")])
            fallback = modes().get("*", {}).get("fallback")
            if kind != "404" and not os.path.isfile(local) and fallback:
                local = os.path.join(args.root, fallback)
            if kind == "huge":
                total = int(mode.get("bytes", 1 << 30))
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(total))
                self.end_headers()
                chunk = bytes(1 << 16)
                try:
                    while total > 0:
                        self.wfile.write(chunk[:min(total, len(chunk))])
                        total -= len(chunk)
                except OSError:
                    pass
                self.close_connection = True
                return
            if kind == "404" or not os.path.isfile(local):
                page = b"<html><body><h1>404 Not Found</h1></body></html>"
                self.send_response(404)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)
                return
            with open(local, "rb") as f:
                data = f.read()
            if kind == "slow":
                time.sleep(float(mode.get("delay", 5)))
            if kind == "wronghash":
                data = (data[:-1] + bytes([data[-1] ^ 1])) if data else b"x"
            self.send_response(int(mode.get("code", 200)) if kind == "status" else 200)
            self.send_header("Content-Type", "application/octet-stream")
            if kind == "cookie":
                self.send_header("Set-Cookie", mode.get("cookie", "sid=1; path=/"))
            if kind == "bigheaders":
                for i in range(40):
                    self.send_header("X-Filler-%d" % i, "f" * 60)
                self.send_header("Set-Cookie", "big=1; path=/")
            if kind == "trickle":
                chunks = max(1, int(mode.get("chunks", 5)))
                if mode.get("length"):
                    self.send_header("Content-Length", str(len(data)))
                else:
                    self.send_header("Connection", "close")
                    self.close_connection = True
                self.end_headers()
                step = -(-len(data) // chunks)
                for at in range(0, len(data), step):
                    if at:
                        time.sleep(float(mode.get("delay", 0.5)))
                    self.wfile.write(data[at:at + step])
                    self.wfile.flush()
                return
            if kind == "nolength":
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(data)
                self.close_connection = True
                return
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if kind == "cut":
                self.wfile.write(data[:int(mode.get("bytes", 0))])
                self.wfile.flush()
                self.close_connection = True
                return
            self.wfile.write(data)

        do_GET = answer
        do_POST = answer

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    deadline = time.time() + args.lifetime

    def watchdog():
        while time.time() < deadline and os.getppid() == starter:
            time.sleep(0.5)
        server.shutdown()

    threading.Thread(target=watchdog, daemon=True).start()
    print("listening", flush=True)
    server.serve_forever()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
