#!/usr/bin/env python3
"""korvex --serve's server, from outside (loopback only, bounded in count
and time): the page and the event stream, every other path and method
refused, Last-Event-ID, a 1 MB request line, a request sent a byte a
second, 10 000 connections opened and dropped, the show moving on through
all of it; 503 beyond 10 000 followers; the stream's end with the show; a
save in a watched show; the command line's refusals.
Usage: server_test.py KORVEX SAMPLES"""
import http.client
import json
import os
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from audience_support import Show  # noqa: E402

KORVEX, SAMPLES = sys.argv[1:3]


class EventStream:
    """A raw /events connection; events read as they come."""

    def __init__(self, address, last_id=None):
        self.socket = socket.create_connection(address, timeout=30)
        headers = f"Last-Event-ID: {last_id}\r\n" if last_id is not None else ""
        self.socket.sendall(f"GET /events HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n{headers}\r\n".encode())
        self.buffer = b""
        self.head = self._until(b"\r\n\r\n")

    def _until(self, mark, timeout=30):
        deadline = time.monotonic() + timeout
        while mark not in self.buffer:
            if time.monotonic() >= deadline:
                raise socket.timeout("no event in time")
            self.socket.settimeout(max(0.01, deadline - time.monotonic()))
            chunk = self.socket.recv(65536)
            if not chunk:
                raise EOFError(self.buffer)
            self.buffer += chunk
        part, _, self.buffer = self.buffer.partition(mark)
        return part.decode()

    def event(self, timeout=30):
        """The next event's fields (chunked framing and comments skipped)."""
        deadline = time.monotonic() + timeout
        while True:
            block = self._until(b"\n\n", deadline - time.monotonic())
            fields = {}
            for line in block.split("\n"):
                if ":" in line and not line.startswith(":"):
                    name, _, value = line.partition(":")
                    fields[name.strip().split("\r")[-1]] = value.strip()
            if "data" in fields or "event" in fields:
                return fields

    def close(self):
        self.socket.close()


class Server(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.show = Show(KORVEX, ["--seed=5", "--serve=127.0.0.1:0", os.path.join(SAMPLES, "*")])
        url = urllib.parse.urlparse(cls.show.url())
        cls.address = (url.hostname, url.port)

    @classmethod
    def tearDownClass(cls):
        cls.show.stop()

    def request(self, method, path, body=None):
        connection = http.client.HTTPConnection(*self.address, timeout=30)
        connection.request(method, path, body=body)
        answer = connection.getresponse()
        data = answer.read()
        connection.close()
        return answer.status, dict(answer.getheaders()), data

    def test_the_page_and_every_other_path_and_method(self):
        status, headers, page = self.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertTrue(headers["Content-Type"].startswith("text/html"))
        self.assertIn(b'"follow":"/events"', page)
        self.assertIn(b"connect-src 'self'", page)
        self.assertEqual(self.request("GET", "/?motion=full")[0], 200)
        self.assertEqual(self.request("HEAD", "/")[0], 200)
        for method, path, status in [("GET", "/index.html", 404), ("GET", "/../../etc/passwd", 404),
                                     ("GET", "/events/", 404), ("GET", "//", 404), ("GET", "/korvex-player.html", 404),
                                     ("POST", "/", 405), ("POST", "/events", 405), ("PUT", "/", 405),
                                     ("DELETE", "/events", 405), ("OPTIONS", "/", 405)]:
            with self.subTest(method=method, path=path):
                got, headers, _ = self.request(method, path, b"x" * 100 if method == "POST" else None)
                self.assertEqual(got, status)
                if status == 405:
                    self.assertEqual(headers.get("Allow"), "GET, HEAD")

    def test_the_stream_and_last_event_id(self):
        stream = EventStream(self.address)
        self.assertIn("text/event-stream", stream.head)
        first = stream.event()
        # The newest place once the show is still (a move may be under way).
        try:
            while True:
                first = stream.event(timeout=2)
        except socket.timeout:
            pass
        place = json.loads(first["data"])
        self.assertEqual(set(place), {"document", "documents", "top", "attribute", "blink", "blank", "help",
                                      "autoScroll", "interval", "serial"})
        self.assertEqual(first["id"], str(place["serial"]))
        stream.close()
        # Resuming at the place it has: nothing until the show moves.
        resumed = EventStream(self.address, last_id=first["id"])
        with self.assertRaises(socket.timeout):
            resumed.event(timeout=1.5)
        # Resuming from an older place: the place as it is now, at once.
        older = EventStream(self.address, last_id=int(first["id"]) - 1)
        self.assertEqual(older.event()["id"], first["id"])
        self.show.keys("F10")
        moved = resumed.event()
        self.assertGreater(int(moved["id"]), int(first["id"]))
        self.assertEqual(older.event()["id"], moved["id"])
        resumed.close()
        older.close()
        self.show.keys("F10")

    def test_abuse_leaves_the_show_and_its_followers_going(self):
        follower = EventStream(self.address)
        before = follower.event()
        # A request line of 1 MB: refused or closed, never taken.
        with socket.create_connection(self.address, timeout=30) as big:
            try:
                big.sendall(b"GET /" + b"a" * (1 << 20) + b" HTTP/1.1\r\nHost: x\r\n\r\n")
                answer = big.recv(100)
            except (ConnectionResetError, BrokenPipeError):
                answer = b""
            self.assertFalse(answer.startswith(b"HTTP/1.1 200"), answer)
        # A request sent a byte a second is closed within its time limit.
        closed_after = None
        with socket.create_connection(self.address, timeout=30) as slow:
            started = time.monotonic()
            for byte in b"GET / HTTP/1.1\r\nHost: slowly-slowly-slowly-slowly\r\n\r\n":
                try:
                    slow.sendall(bytes([byte]))
                    slow.settimeout(1)
                    if slow.recv(1) == b"":
                        closed_after = time.monotonic() - started
                        break
                except socket.timeout:
                    continue
                except (ConnectionResetError, BrokenPipeError):
                    closed_after = time.monotonic() - started
                    break
            self.assertIsNotNone(closed_after, "a request sent a byte a second was never closed")
        # 10 000 connections opened and dropped, some with half a request.
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, 4096)), hard))
        for batch in range(20):
            sockets = []
            for n in range(500):
                connection = socket.socket()
                connection.setblocking(False)
                connection.connect_ex(self.address)
                sockets.append(connection)
            for n, connection in enumerate(sockets):
                if n % 2:
                    try:
                        connection.send(b"GET /events HTTP/1.1\r\n")
                    except OSError:
                        pass
                connection.close()
        # Through all of it the show moved and its follower heard each move.
        self.show.keys("F6")
        after = follower.event()
        self.assertEqual(json.loads(after["data"])["document"], json.loads(before["data"])["document"] + 1)
        self.assertEqual(self.request("GET", "/")[0], 200)
        follower.close()
        self.show.keys("F5")


class Ending(unittest.TestCase):
    def test_the_stream_ends_with_the_show(self):
        show = Show(KORVEX, ["--serve=127.0.0.1:0", os.path.join(SAMPLES, "*")])
        self.addCleanup(show.stop)
        url = urllib.parse.urlparse(show.url())
        stream = EventStream((url.hostname, url.port))
        stream.event()
        show.keys("Escape")
        self.assertEqual(stream.event()["event"], "end")
        stream.close()
        # And the server with it.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                socket.create_connection((url.hostname, url.port), timeout=1).close()
                time.sleep(0.1)
            except OSError:
                break
        else:
            self.fail("the server outlived the show")


class StreamLimit(unittest.TestCase):
    STREAMS = 10000

    def test_followers_beyond_the_limit_are_answered_503(self):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        if hard < self.STREAMS + 500:
            self.skipTest(f"the descriptor limit {hard} is below {self.STREAMS + 500}")
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        show = Show(KORVEX, ["--serve=127.0.0.1:0", os.path.join(SAMPLES, "*")])
        self.addCleanup(show.stop)
        url = urllib.parse.urlparse(show.url())
        address = self.address = (url.hostname, url.port)
        streams = []
        self.addCleanup(lambda: [stream.close() for stream in streams])
        request = b"GET /events HTTP/1.1\r\nHost: x\r\n\r\n"
        for n in range(self.STREAMS):
            stream = socket.create_connection(address, timeout=30)
            stream.sendall(request)
            streams.append(stream)
            if n % 500 == 499:  # each batch answered before the next
                for answered in streams[-500:]:
                    self.assertTrue(answered.recv(15).startswith(b"HTTP/1.1 200"))
        status, _, _ = Server.request(self, "GET", "/events")
        self.assertEqual(status, 503)
        # The page is still served.
        self.assertEqual(Server.request(self, "GET", "/")[0], 200)


class Watching(unittest.TestCase):
    def test_a_save_makes_the_page_again_and_pages_load_it(self):
        folder = tempfile.mkdtemp(prefix="korvex-watched-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name in os.listdir(SAMPLES):
            if name.upper().endswith((".DEB", ".DET")):
                shutil.copy(os.path.join(SAMPLES, name), folder)
        show = Show(KORVEX, ["--watch", "--serve=127.0.0.1:0", os.path.join(folder, "*")])
        self.addCleanup(show.stop)
        url = urllib.parse.urlparse(show.url())
        stream = EventStream((url.hostname, url.port))
        stream.event()
        text = os.path.join(folder, "1TITLE.DET")
        with open(text + ".new", "wb") as new:
            new.write(open(text, "rb").read() + b"Zebrafinch saved.\r\n")
        os.rename(text + ".new", text)
        while stream.event().get("event") != "reload":
            pass
        connection = http.client.HTTPConnection(url.hostname, url.port, timeout=30)
        connection.request("GET", "/")
        self.assertIn(b"Zebrafinch saved.", connection.getresponse().read())
        connection.close()
        stream.close()


class CommandLine(unittest.TestCase):
    def run_korvex(self, *arguments):
        return subprocess.run([KORVEX, *arguments], capture_output=True, text=True, timeout=60,
                              stdin=subprocess.DEVNULL)

    def test_refusals(self):
        pattern = os.path.join(SAMPLES, "*")
        for arguments, message in [
                (["--serve=bogus", pattern], "--serve takes [ADDRESS:]PORT"),
                (["--serve=127.0.0.1:65536", pattern], "--serve takes [ADDRESS:]PORT"),
                (["--serve=localhost:8080", pattern], "--serve takes [ADDRESS:]PORT"),
                (["--serve=[::1:8080", pattern], "--serve takes [ADDRESS:]PORT"),
                (["--serve=0"], "--serve and --publish need a PATTERN or --deck"),
                (["--serve=0", "--html=x.html", pattern], "--serve and --publish go with a show"),
                (["--serve=0", "--png=out", pattern], "--serve and --publish go with a show"),
                (["--publish=ftp://x/y", pattern], "--publish takes an http:// or https:// URL"),
                (["--stream=http://x/events", pattern], "--stream goes with --html"),
                (["--serve=0", "--art", pattern], "not --art"),
                (["--html=x.html", "--stream=http://x/ev\"ents", pattern], "--stream takes an http"),
        ]:
            with self.subTest(arguments=arguments):
                result = self.run_korvex(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stderr.count("\n"), 2, result.stderr)  # the line and the --help hint

    def test_a_pub_sub_server_not_there_is_told_before_the_show(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]  # closed again: nothing listens there
        result = self.run_korvex(f"--publish=http://127.0.0.1:{port}/publish", os.path.join(SAMPLES, "*"))
        self.assertEqual(result.returncode, 2)
        self.assertIn(f"korvex: --publish: cannot reach http://127.0.0.1:{port}/publish", result.stderr)

    def test_a_port_in_use_is_told_before_the_show(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            result = self.run_korvex(f"--serve=127.0.0.1:{port}", os.path.join(SAMPLES, "*"))
        self.assertEqual(result.returncode, 2)
        self.assertIn(f"cannot listen on 127.0.0.1 port {port}", result.stderr)
        self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    result = unittest.TextTestRunner(verbosity=2).run(unittest.defaultTestLoader.loadTestsFromModule(
        sys.modules[__name__]))
    sys.exit(0 if result.wasSuccessful() else 1)
