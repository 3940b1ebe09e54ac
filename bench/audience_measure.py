#!/usr/bin/env python3
"""The audience of a show: `korvex --serve` (and, with NCHAN=1, `korvex --publish` through a
local nginx with nchan) on a pseudo-terminal, CLIENTS event streams open on loopback. Measures
the time from a key written to the show (F10: a move with no transition) to the first byte of
its event at every client, median and worst over MOVES moves; the same to the first frame the
page draws for it in headless Chromium; the show's and the helper's peak RSS; the wall time of
the show's transitions (F6, F5: the first byte of each to the end of its output) with the
clients connected; the show's and the helper's wake-ups over 10 s of nothing.

Usage: audience_measure.py [KORVEX [CLIENTS [MOVES]]]   (defaults: build/release/korvex 2000 20)
"""
import os
import re
import resource
import select
import selectors
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "browser"))
from webdriver import Browser  # noqa: E402

from show_pty import start_on_pty

KORVEX = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/korvex")
CLIENTS = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
MOVES = int(sys.argv[3]) if len(sys.argv) > 3 else 20
SAMPLES = os.path.join(HERE, "..", "samples", "*")
F5, F6, F10 = b"\x1b[15~", b"\x1b[17~", b"\x1b[21~"
NGINX = """
load_module /usr/lib/nginx/modules/ngx_nchan_module.so;
worker_processes 1;
daemon off;
master_process off;
pid {folder}/nginx.pid;
error_log {folder}/error.log warn;
worker_rlimit_nofile 20000;
events {{ worker_connections 12000; }}
http {{
    access_log off;
    client_body_temp_path {folder}/body;
    server {{
        listen 127.0.0.1:{port};
        location = /publish {{ allow 127.0.0.1; deny all; nchan_publisher; nchan_channel_id show;
                               nchan_message_buffer_length 1; nchan_message_timeout 0; }}
        location = /events {{ nchan_subscriber eventsource; nchan_channel_id show;
                              nchan_subscriber_first_message oldest; }}
        location = / {{ root {folder}; try_files /show.html =404; default_type text/html; }}
    }}
}}
"""


def start(arguments):
    return start_on_pty(KORVEX, arguments)


def drain(master, seconds):
    """The show's output read for a while (so it never waits on its terminal); gives its
    bytes with the instant of each read."""
    reads = []
    deadline = time.monotonic() + seconds
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            return reads
        ready, _, _ = select.select([master], [], [], left)
        if ready:
            try:
                reads.append((time.monotonic(), os.read(master, 65536)))
            except OSError:
                return reads


def open_streams(address, path, count):
    selector = selectors.DefaultSelector()
    request = f"GET {path} HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n".encode()
    streams = []
    for n in range(count):
        stream = socket.create_connection(address)
        stream.sendall(request)
        stream.setblocking(False)
        selector.register(stream, selectors.EVENT_READ)
        streams.append(stream)
    # Each one's head and first event taken.
    settle(selector, streams, 30)
    return selector, streams


def settle(selector, streams, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        events = selector.select(0.5)
        if not events:
            return
        for key, _ in events:
            try:
                key.fileobj.recv(65536)
            except OSError:
                pass


def first_bytes(selector, streams, master, since, seconds=30):
    """The instant each stream's next bytes arrive after `since`, the show read meanwhile."""
    waiting = {stream.fileno(): stream for stream in streams}
    latencies = []
    deadline = time.monotonic() + seconds
    while waiting and time.monotonic() < deadline:
        for key, _ in selector.select(0.05):
            now = time.monotonic()
            try:
                data = key.fileobj.recv(65536)
            except OSError:
                data = b""
            if data and b"data:" in data and key.fileobj.fileno() in waiting:
                latencies.append(now - since)
                del waiting[key.fileobj.fileno()]
        while select.select([master], [], [], 0)[0]:
            os.read(master, 65536)
    return latencies, len(waiting)


def figures(values_s):
    values = sorted(v * 1000 for v in values_s)
    return f"median {statistics.median(values):.1f} ms, worst {values[-1]:.1f} ms ({len(values)})"


def peak_rss_kb(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        for line in open(f"/proc/{pid}/task/{task}/status"):
            if line.startswith("voluntary_ctxt_switches:"):
                total += int(line.split()[1])
    return total


def helper_of(pid):
    found = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout.split()
    return int(found[0]) if found else None


def page_latency(browser, url, master, moves):
    """Key to the page's first frame for it, over `moves` F10 presses."""
    browser.open(url)
    time.sleep(3)
    drain(master, 0.1)
    latencies = []
    for _ in range(moves):
        drawn = len(browser.run("return window.korvexFollowing.placesDrawn();"))
        sent = time.time()
        os.write(master, F10)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            drain(master, 0.05)
            places = browser.run("return window.korvexFollowing.placesDrawn();")
            if len(places) > drawn:
                latencies.append(places[drawn][1] / 1000 - sent)
                break
        drain(master, 0.2)
    return latencies


def transitions(master, count):
    """Wall time of each transition's output: its first byte to its last before 400 ms of quiet."""
    walls = []
    for n in range(count):
        os.write(master, F6 if n % 2 == 0 else F5)
        reads = drain(master, 2.5)
        if reads:
            walls.append(reads[-1][0] - reads[0][0])
    return walls


def start_show(show_arguments, address):
    """The show started and settled; its pid, pty, the stream's address."""
    pid, master = start(show_arguments)
    text = b""
    deadline = time.monotonic() + 30
    while b"korvex:" not in text and time.monotonic() < deadline:
        text += b"".join(data for _, data in drain(master, 0.2))
    drain(master, 2)
    if address is None:
        found = re.search(rb"http://([0-9.]+):([0-9]+)/", text)
        address = (found.group(1).decode(), int(found.group(2)))
    return pid, master, address


def stop_show(pid, master):
    os.write(master, b"\x1b")
    drain(master, 1)
    os.waitpid(pid, 0)


def measure_transitions(show_arguments, address, events_path):
    """The same transitions (one seed) alone and with CLIENTS streams open: each one's wall time."""
    pid, master, found = start_show(show_arguments, address)
    alone = transitions(master, 8)
    stop_show(pid, master)
    pid, master, found = start_show(show_arguments, address)
    selector, streams = open_streams(found, events_path, CLIENTS)
    drain(master, 1)
    walls = transitions(master, 8)
    for stream in streams:
        stream.close()
    stop_show(pid, master)
    ratios = [w / a for w, a in zip(walls, alone)]
    print(f"transitions alone {[round(a * 1000) for a in alone]} ms, with {CLIENTS} clients "
          f"{[round(w * 1000) for w in walls]} ms: with/alone median {statistics.median(ratios):.4f}, "
          f"worst {max(ratios):.4f}")


def measure(name, show_arguments, address, events_path, page_url):
    print(f"== {name}")
    measure_transitions(show_arguments, address, events_path)
    pid, master, address = start_show(show_arguments, address)
    helper = helper_of(pid)
    page_url = page_url or f"http://{address[0]}:{address[1]}/"
    for clients in (1, CLIENTS):
        selector, streams = open_streams(address, events_path, clients)
        drain(master, 1)
        latencies, missing = [], 0
        for _ in range(MOVES):
            settle(selector, streams, 0.3)
            drain(master, 0.3)
            since = time.monotonic()
            os.write(master, F10)
            got, lost = first_bytes(selector, streams, master, since)
            latencies += got
            missing += lost
        print(f"{clients} clients: key to the event's first byte: {figures(latencies)}; never came: {missing}")
        browser = Browser()
        try:
            print(f"{clients} clients: key to the page's frame (Chromium): {figures(page_latency(browser, page_url, master, 10))}")
        finally:
            browser.close()
        if clients == CLIENTS:
            before_show, before_helper = switches(pid), switches(helper) if helper else 0
            time.sleep(30)
            print(f"wake-ups over 30 s idle with {clients} clients: show {switches(pid) - before_show}, "
                  f"helper {switches(helper) - before_helper if helper else '-'}")
            print(f"peak RSS with {clients} clients: show {peak_rss_kb(pid)} kB, helper "
                  f"{peak_rss_kb(helper) if helper else '-'} kB")
        for stream in streams:
            selector.unregister(stream)
            stream.close()
    # Streams waiting for a place see their client gone at the next comment line (20 s).
    time.sleep(25)
    before_show, before_helper = switches(pid), switches(helper) if helper else 0
    time.sleep(10)
    print(f"wake-ups over 10 s idle with no clients: show {switches(pid) - before_show}, helper "
          f"{switches(helper) - before_helper if helper else '-'}")
    stop_show(pid, master)


def plain_show_rss():
    pid, master = start(["--seed=5", SAMPLES])
    drain(master, 3)
    os.write(master, F6)
    drain(master, 3)
    rss = peak_rss_kb(pid)
    os.write(master, b"\x1b")
    drain(master, 1)
    os.waitpid(pid, 0)
    return rss


def main():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    print(f"plain show, peak RSS: {plain_show_rss()} kB")
    measure("--serve", ["--seed=5", "--serve=127.0.0.1:0", SAMPLES], None, "/events", None)
    if os.environ.get("NCHAN") == "1":
        folder = tempfile.mkdtemp(prefix="korvex-nchan-")
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        with open(os.path.join(folder, "nginx.conf"), "w") as out:
            out.write(NGINX.format(folder=folder, port=port))
        base = f"http://127.0.0.1:{port}"
        subprocess.run([KORVEX, "--seed=5", f"--html={folder}/show.html", f"--stream={base}/events", SAMPLES],
                       check=True)
        nginx = subprocess.Popen(["nginx", "-p", folder, "-c", f"{folder}/nginx.conf", "-e", f"{folder}/error.log"])
        time.sleep(1)
        try:
            measure("--publish through nginx + nchan", ["--seed=5", f"--publish={base}/publish", SAMPLES],
                    ("127.0.0.1", port), "/events", base + "/")
        finally:
            nginx.terminate()
            nginx.wait()
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
