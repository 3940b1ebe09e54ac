"""A small WebDriver client (standard library only) for Debian's headless
chromium through chromedriver: start, open a page, run scripts, send input
actions, emulate the reduced-motion setting and a phone, run DevTools
commands (the accessibility tree), take a screenshot, read the browser's
network log, stop."""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser:
    """One chromedriver and one headless chromium session."""

    name = "chromium"

    def __init__(self, width=1000, height=700):
        self.profile = tempfile.mkdtemp(prefix="korvex-chromium-")
        self.port = _free_port()
        self.driver = subprocess.Popen([CHROMEDRIVER, f"--port={self.port}"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{self.port}"
        for _ in range(100):
            try:
                self._call("GET", "/status")
                break
            except OSError:
                time.sleep(0.05)
        args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", f"--user-data-dir={self.profile}",
                f"--window-size={width},{height}"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        capabilities = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": CHROMIUM, "args": args},
            "goog:loggingPrefs": {"performance": "ALL"},
        }}}
        self.session = self._call("POST", "/session", capabilities)["sessionId"]

    @classmethod
    def phone(cls, width, height):
        """A phone's viewport as DevTools' device mode makes one: its size,
        three device pixels to a CSS pixel, the meta viewport and touch."""
        browser = cls()
        browser.cdp("Emulation.setDeviceMetricsOverride",
                    {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
        browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        return browser

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=120) as reply:
            answer = json.loads(reply.read() or b"{}")
        return answer.get("value", answer)

    def _session(self, method, path, body=None):
        return self._call(method, f"/session/{self.session}{path}", body)

    def open(self, url):
        self._session("POST", "/url", {"url": url})

    def run(self, script, *args):
        """Runs an async function body; its return value comes back."""
        wrapped = ("const done = arguments[arguments.length - 1];"
                   f"(async (...a) => {{ {script} }})(...Array.from(arguments).slice(0, -1))"
                   ".then(done, (e) => done({error: String(e && e.stack || e)}));")
        self._session("POST", "/timeouts", {"script": 120000})
        value = self._session("POST", "/execute/async", {"script": wrapped, "args": list(args)})
        if isinstance(value, dict) and "error" in value and len(value) == 1:
            raise RuntimeError(value["error"])
        return value

    def cdp(self, command, params=None):
        """A Chrome DevTools Protocol command, through chromedriver."""
        return self._session("POST", "/goog/cdp/execute", {"cmd": command, "params": params or {}})

    def actions(self, sources):
        """W3C input actions (pointer, key), then every input released."""
        self._session("POST", "/actions", {"actions": sources})
        self._session("DELETE", "/actions")

    def reduce_motion(self, reduce):
        """What the page's prefers-reduced-motion query reports, at once."""
        features = [{"name": "prefers-reduced-motion", "value": "reduce" if reduce else ""}]
        self.cdp("Emulation.setEmulatedMedia", {"features": features})

    def screenshot(self, path):
        with open(path, "wb") as out:
            out.write(base64.b64decode(self._session("GET", "/screenshot")))

    def requested_urls(self):
        """Every URL the browser asked for since the last call."""
        entries = self._session("POST", "/se/log", {"type": "performance"})
        urls = []
        for entry in entries:
            message = json.loads(entry["message"])["message"]
            if message.get("method") == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def close(self):
        try:
            self._call("DELETE", f"/session/{self.session}")
        finally:
            self.driver.terminate()
            self.driver.wait(timeout=10)
            shutil.rmtree(self.profile, ignore_errors=True)
