#!/usr/bin/env python3
"""Serves the game's web site (build/web/site) to a browser on this machine.

    scripts/web/serve.py [FOLDER] [--host HOST] [--port PORT] [--quiet]

The site is served on 127.0.0.1 unless --host says otherwise; the port is 8080, or the first free
one after it when 8080 is taken (an explicit --port must be free; --port 0 lets the system choose).
Once listening it prints one line, "Dustfront is at http://HOST:PORT/", and serves until stopped.
"""

import argparse
import errno
import functools
import http.server
import os
import socket
import sys

DEFAULT_PORT = 8080
PORTS_TRIED = 100

# The types a browser insists on: a .wasm file streams only as application/wasm, and a manifest
# is read as an app's only under its own type.
TYPES = {
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.css': 'text/css',
    '.html': 'text/html',
    '.json': 'application/json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.data': 'application/octet-stream',
}

# Asked again on every load, so that a new build reaches the browser: the page, the service worker
# that decides what else is fetched, and the manifest. The rest the service worker keeps by version.
ALWAYS_ASKED = {'', 'index.html', 'sw.js', 'manifest.webmanifest'}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def __init__(self, *args, quiet=False, **kwargs):
        self.quiet = quiet
        super().__init__(*args, **kwargs)

    def end_headers(self):
        path = self.path.split('?', 1)[0].split('#', 1)[0]
        if path.lstrip('/') in ALWAYS_ASKED:
            self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):  # pylint: disable=redefined-builtin
        if not self.quiet:
            super().log_message(format, *args)


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    # A port still in TIME_WAIT from a server just stopped is free to take again; a port another
    # server listens on is not (SO_REUSEADDR on Linux does not share a listening port).
    allow_reuse_address = True


def bind(host, port, handler):
    """The server on the port asked for, or with no port asked for, on the first free one from
    8080 on."""
    family = socket.AF_INET6 if ':' in host else socket.AF_INET
    SiteServer.address_family = family
    candidates = [port] if port is not None else range(DEFAULT_PORT, DEFAULT_PORT + PORTS_TRIED)
    last_error = None
    for candidate in candidates:
        try:
            return SiteServer((host, candidate), handler)
        except OSError as error:
            if error.errno != errno.EADDRINUSE:
                raise
            last_error = error
    if port is not None:
        raise OSError(last_error.errno, f'port {port} is taken')
    raise OSError(last_error.errno,
                  f'ports {DEFAULT_PORT} to {DEFAULT_PORT + PORTS_TRIED - 1} are all taken')


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(prog='serve.py', description='Serves the game\'s web site.')
    parser.add_argument('folder', nargs='?', default=os.path.join(root, 'build', 'web', 'site'),
                        help='the site folder (default: build/web/site of this clone)')
    parser.add_argument('--host', default='127.0.0.1',
                        help='the address to listen on (default 127.0.0.1: this machine only)')
    parser.add_argument('--port', type=int, default=None,
                        help=f'the port (default {DEFAULT_PORT} or the first free one after it; '
                        '0: any free port)')
    parser.add_argument('--quiet', action='store_true', help='print no line per request')
    args = parser.parse_args(argv)

    if args.port is not None and not 0 <= args.port <= 65535:
        parser.error(f'--port: {args.port} is not a port number (0 to 65535)')
    folder = os.path.abspath(args.folder)
    if not os.path.isfile(os.path.join(folder, 'index.html')):
        print(f'serve.py: {folder}: no index.html there; build the web preset first '
              '(scripts/play-web does both)', file=sys.stderr)
        return 1

    handler = functools.partial(SiteHandler, directory=folder, quiet=args.quiet)
    try:
        server = bind(args.host, args.port, handler)
    except OSError as error:
        print(f'serve.py: cannot listen on {args.host}: {error.strerror}', file=sys.stderr)
        return 1
    host, port = server.server_address[:2]
    shown = f'[{host}]' if ':' in host else host
    print(f'Dustfront is at http://{shown}:{port}/', flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
