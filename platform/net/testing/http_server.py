#!/usr/bin/env python3
"""A small web server on loopback for the tests; prints its port and runs until it is stopped.

  /file/NAME?size=N     200 with Content-Length and N bytes of the test pattern
  /chunked/NAME?size=N  200, chunked, no Content-Length
  /missing              404 with a page as its body
  /redirect/NAME?size=N 302 to /file/NAME?size=N
  /status/CODE          that status with a page as its body and no Location (a 3xx nobody follows)
  /early/NAME?size=N    announces N bytes, sends half of them and closes
  /slow/NAME?size=N     the pattern in small pieces with pauses between them
  /static/NAME          the file NAME of the folder given as the first argument
"""
import os
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit


def pattern(size):
    block = bytes((i * 7 + 3) % 251 for i in range(251 * 64))
    whole, rest = divmod(size, len(block))
    return block * whole + block[:rest]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        parts = urlsplit(self.path)
        kind = parts.path.split("/")[1] if parts.path.count("/") >= 1 else ""
        size = int(parse_qs(parts.query).get("size", ["0"])[0])
        body = pattern(size)
        if kind == "static" and ROOT:
            name = os.path.basename(parts.path.split("/", 2)[2])
            path = os.path.join(ROOT, name)
            if os.path.isfile(path):
                with open(path, "rb") as served:
                    body = served.read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            kind = "missing"
        if kind == "file":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif kind == "chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for start in range(0, len(body), 1000):
                piece = body[start:start + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        elif kind == "redirect":
            self.send_response(302)
            self.send_header("Location", "/file/" + parts.path.split("/", 2)[2] + "?" + parts.query)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif kind == "status":
            page = b"<html><body>Choose another</body></html>"
            self.send_response(int(parts.path.split("/")[2]))
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)
        elif kind == "early":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
        elif kind == "slow":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                for start in range(0, len(body), 4096):
                    self.wfile.write(body[start:start + 4096])
                    self.wfile.flush()
                    time.sleep(0.05)
            except OSError:
                pass
        else:
            page = b"<html><body>Not here</body></html>"
            self.send_response(404)
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)


ROOT = sys.argv[1] if len(sys.argv) > 1 else None


def end_with_parent():
    """Ends this server when the test that started it is gone, however that test ended."""
    import os
    import threading

    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def main():
    end_with_parent()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
