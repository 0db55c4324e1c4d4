#!/usr/bin/env python3
"""A SQL Server stand-in for tests: speaks TDS 7.4 and keeps each database in a SQLite file.

Usage: mssql_standin.py --host 127.0.0.1 --port 0 --data-dir DIR --user USER --password PASS [--version-2000]
Prints "LISTENING <port>" once the socket listens; serves until SIGTERM or SIGINT."""

import argparse
import os
import signal
import socket
import sys
import threading
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from catalog import Server  # noqa: E402
from session import Session  # noqa: E402


def log(msg):
    sys.stderr.write('[mssql-standin] %s\n' % msg)
    sys.stderr.flush()


def serve_client(server, sock, addr):
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    try:
        Session(server, sock, addr, log).run()
    except Exception:
        log('connection %s failed:\n%s' % (addr, traceback.format_exc()))
        try:
            sock.close()
        except OSError:
            pass


def main(argv=None):
    ap = argparse.ArgumentParser(description='SQL Server stand-in backed by SQLite')
    ap.add_argument('--host', default='127.0.0.1')
    ap.add_argument('--port', type=int, default=0)
    ap.add_argument('--data-dir', required=True)
    ap.add_argument('--user', required=True)
    ap.add_argument('--password', required=True)
    ap.add_argument('--version-2000', action='store_true')
    args = ap.parse_args(argv)

    server = Server(args.data_dir, args.user, args.password, args.version_2000)
    family = socket.AF_INET6 if ':' in args.host else socket.AF_INET
    listener = socket.socket(family, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((args.host, args.port))
    listener.listen(64)
    port = listener.getsockname()[1]

    stopping = threading.Event()

    def stop(signum, frame):
        stopping.set()
        try:
            listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        listener.close()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    sys.stdout.write('LISTENING %d\n' % port)
    sys.stdout.flush()
    log('serving %s on %s:%d (data in %s)' % ('SQL Server 2000' if args.version_2000 else 'SQL Server 2022',
                                              args.host, port, server.data_dir))
    while not stopping.is_set():
        try:
            sock, addr = listener.accept()
        except OSError:
            break
        t = threading.Thread(target=serve_client, args=(server, sock, addr), daemon=True)
        t.start()
    log('stopped')
    return 0


if __name__ == '__main__':
    sys.exit(main())
