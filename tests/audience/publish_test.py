#!/usr/bin/env python3
"""korvex --publish through nginx with the nchan module (started here on a
free loopback port with a configuration of its own in a scratch folder, as
README shows it): the page that `korvex --html --stream` makes, served by
the same nginx, follows the show driven in tmux as it follows --serve; a
page that joins late gets the channel's last place. Skipped, saying why,
without nginx or nchan.
Usage: publish_test.py KORVEX SAMPLES"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "browser"))
sys.path.insert(0, HERE)
from audience_support import Show, wait_until_equal  # noqa: E402
from webdriver import Browser  # noqa: E402

KORVEX, SAMPLES = sys.argv[1:3]
NGINX = "/usr/sbin/nginx"
NCHAN = "/usr/lib/nginx/modules/ngx_nchan_module.so"

# The publisher's location on loopback only; the subscribers' public; the
# channel's buffer holds the last place for a page that joins late.
CONFIGURATION = """
load_module {nchan};
worker_processes 1;
daemon off;
master_process off;
pid {folder}/nginx.pid;
error_log {folder}/error.log warn;
events {{ worker_connections 4096; }}
http {{
    access_log off;
    client_body_temp_path {folder}/body;
    proxy_temp_path {folder}/proxy;
    fastcgi_temp_path {folder}/fastcgi;
    uwsgi_temp_path {folder}/uwsgi;
    scgi_temp_path {folder}/scgi;
    server {{
        listen 127.0.0.1:{port};
        location = /publish {{
            allow 127.0.0.1;
            deny all;
            nchan_publisher;
            nchan_channel_id show;
            nchan_message_buffer_length 1;
            nchan_message_timeout 0;
        }}
        location = /events {{
            nchan_subscriber eventsource;
            nchan_channel_id show;
            nchan_subscriber_first_message oldest;
        }}
        location = / {{
            root {folder};
            try_files /show.html =404;
            default_type text/html;
        }}
    }}
}}
"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Publish(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="korvex-nchan-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        port = free_port()
        self.base = f"http://127.0.0.1:{port}"
        with open(os.path.join(self.folder, "nginx.conf"), "w") as out:
            out.write(CONFIGURATION.format(nchan=NCHAN, folder=self.folder, port=port))
        self.nginx = subprocess.Popen([NGINX, "-p", self.folder, "-c", os.path.join(self.folder, "nginx.conf"),
                                       "-e", os.path.join(self.folder, "error.log")],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop_nginx)
        pattern = os.path.join(SAMPLES, "*")
        made = subprocess.run([KORVEX, "--seed=5", f"--html={self.folder}/show.html",
                               f"--stream={self.base}/events", pattern], capture_output=True, text=True, timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        deadline = time.monotonic() + 30
        while True:
            try:
                urllib.request.urlopen(self.base + "/", timeout=5).read()
                break
            except OSError:
                if time.monotonic() > deadline or self.nginx.poll() is not None:
                    self.fail("nginx did not start: " + open(os.path.join(self.folder, "error.log")).read())
                time.sleep(0.1)
        self.show = Show(KORVEX, ["--seed=5", f"--publish={self.base}/publish", pattern])
        self.addCleanup(self.show.stop)
        self.browser = Browser()
        self.addCleanup(self.browser.close)

    def stop_nginx(self):
        self.nginx.terminate()
        self.nginx.wait(timeout=30)

    def test_a_page_follows_the_channel(self):
        self.assertIn("posted to", self.wait_for_notice())
        self.browser.open(self.base + "/")
        wait_until_equal(self, self.browser, self.show, "at the start")
        for key, what in [("F6", "F6"), ("NPage", "PgDn"), ("F10", "F10"), ("F7", "F7"), ("F7", "F7 again")]:
            self.show.keys(key)
            wait_until_equal(self, self.browser, self.show, what)
        # A second page joins late: the channel's last place, at once.
        self.show.keys("F6")
        time.sleep(3)
        self.browser.open(self.base + "/")
        wait_until_equal(self, self.browser, self.show, "joined late")
        self.assertLessEqual(len(self.browser.run("return window.korvexFrames();")), 3)

    def wait_for_notice(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if os.path.exists(self.show.errors):
                text = open(self.show.errors).read()
                if text:
                    return text
            time.sleep(0.05)
        return ""


if __name__ == "__main__":
    if not os.access(NGINX, os.X_OK) or not os.path.exists(NCHAN):
        print(f"SKIPPED the --publish test: {NGINX} or {NCHAN} is missing (make test installs nginx-light "
              "and libnginx-mod-nchan)")
        sys.exit(77)
    result = unittest.TextTestRunner(verbosity=2).run(unittest.TestLoader().loadTestsFromTestCase(Publish))
    sys.exit(0 if result.wasSuccessful() else 1)
