#!/usr/bin/env python3
"""scripts/web/serve.py: the types and cache headers a browser needs, the port it picks, and its
errors."""

import http.client
import importlib.util
import os
import socket
import subprocess
import sys
import tempfile
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'web',
                     'serve.py')


def load_serve():
    spec = importlib.util.spec_from_file_location('serve', SERVE)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class Served(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.TemporaryDirectory()
        for name in ['index.html', 'page.js', 'page.css', 'sw.js', 'manifest.webmanifest',
                     'dustfront.js', 'dustfront.wasm', 'dustfront.data', 'icons/dustfront.svg',
                     'icons/dustfront-192.png']:
            path = os.path.join(cls.site.name, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as out:
                out.write(b'x')
        cls.server = subprocess.Popen(
            [sys.executable, SERVE, cls.site.name, '--port', '0', '--quiet'],
            stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        prefix = 'Dustfront is at http://127.0.0.1:'
        if not line.startswith(prefix):
            cls.server.kill()
            raise AssertionError(f'serve.py printed {line!r}')
        cls.port = int(line[len(prefix):].rstrip('/\n'))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.site.cleanup()

    def head(self, path):
        connection = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        connection.request('HEAD', path)
        response = connection.getresponse()
        connection.close()
        return response.status, response.getheader('Content-Type'), response.getheader(
            'Cache-Control')

    def test_types_and_cache_headers(self):
        # path, type, asked again on every load
        cases = [
            ('/', 'text/html', True),
            ('/index.html', 'text/html', True),
            ('/?autoplay&scene=1', 'text/html', True),
            ('/sw.js', 'text/javascript', True),
            ('/manifest.webmanifest', 'application/manifest+json', True),
            ('/dustfront.wasm', 'application/wasm', False),
            ('/dustfront.js', 'text/javascript', False),
            ('/page.js', 'text/javascript', False),
            ('/page.css', 'text/css', False),
            ('/dustfront.data', 'application/octet-stream', False),
            ('/icons/dustfront.svg', 'image/svg+xml', False),
            ('/icons/dustfront-192.png', 'image/png', False),
        ]
        for path, kind, no_cache in cases:
            with self.subTest(path=path):
                status, got_type, cache = self.head(path)
                self.assertEqual(status, 200)
                self.assertEqual(got_type, kind)
                self.assertEqual(cache, 'no-cache' if no_cache else None)

    def test_missing_file_is_not_found(self):
        self.assertEqual(self.head('/nothing.js')[0], 404)


class Ports(unittest.TestCase):
    def setUp(self):
        self.serve = load_serve()
        self.site = tempfile.TemporaryDirectory()
        self.addCleanup(self.site.cleanup)

    def taken_port(self):
        holder = socket.socket()
        holder.bind(('127.0.0.1', 0))
        holder.listen()
        self.addCleanup(holder.close)
        return holder.getsockname()[1]

    def test_default_port_taken_moves_to_a_free_one_after_it(self):
        taken = self.taken_port()
        self.serve.DEFAULT_PORT = taken
        server = self.serve.bind('127.0.0.1', None, self.serve.SiteHandler)
        self.addCleanup(server.server_close)
        self.assertGreater(server.server_address[1], taken)

    def test_port_asked_for_and_taken_is_an_error(self):
        taken = self.taken_port()
        with open(os.path.join(self.site.name, 'index.html'), 'w'):
            pass
        result = subprocess.run([sys.executable, SERVE, self.site.name, '--port', str(taken)],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertIn(f'port {taken} is taken', result.stderr)

    def test_folder_without_a_site_is_an_error_naming_it(self):
        result = subprocess.run([sys.executable, SERVE, self.site.name], capture_output=True,
                                text=True, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertIn(self.site.name, result.stderr)
        self.assertIn('no index.html', result.stderr)
        self.assertEqual(result.stdout, '')


if __name__ == '__main__':
    unittest.main()
