#!/usr/bin/env python3
"""A real FTP server on loopback for the tests: serves ROOT to one user, prints its port and runs
until it is stopped. --slow throttles the data channel so that a transfer can be stopped midway;
--hostile adds listing lines whose names would leave a local folder."""
import argparse
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class HostileFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        yield from super().format_list(basedir, listing, ignore_err)
        for name in ("../escaped.zip", "sub/../../escaped2.zip", ".."):
            yield ("-rw-r--r--   1 owner    group           3 Jan 01 12:00 %s\r\n" % name).encode()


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
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--slow", action="store_true")
    parser.add_argument("--hostile", action="store_true")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    handler.permit_foreign_addresses = False
    handler.banner = "test server ready"
    # A refused login answers at once, so the retries of the tests take no time.
    handler.auth_failed_timeout = 0.05
    if args.hostile:
        handler.abstracted_fs = HostileFS
    if args.slow:
        dtp = ThrottledDTPHandler
        dtp.read_limit = 256 * 1024
        dtp.write_limit = 256 * 1024
        handler.dtp_handler = dtp
    end_with_parent()
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    import logging
    logging.disable(logging.CRITICAL)
    sys.exit(main())
