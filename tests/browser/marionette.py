"""A small client (standard library only) for Debian's Firefox ESR over its
Marionette protocol, which Debian ships no geckodriver for: headless, a fresh
profile, a free port; open a page, run scripts, send input actions, take a
screenshot, set a preference, stop; a phone's viewport. The same calls as
webdriver.Browser."""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

FIREFOX = "/usr/bin/firefox-esr"

# A quiet profile: no first-run pages, updates, reports or background
# fetches, and Marionette on the given port.
PREFERENCES = {
    "app.normandy.enabled": False,
    "app.update.disabledForTesting": True,
    "browser.aboutwelcome.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.safebrowsing.downloads.remote.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "datareporting.healthreport.uploadEnabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "extensions.update.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
}


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def installed():
    return os.access(FIREFOX, os.X_OK)


class MarionetteError(RuntimeError):
    pass


class Firefox:
    """One headless Firefox and one Marionette session."""

    name = "firefox"

    def __init__(self, width=1000, height=700, preferences=None, arguments=()):
        self.profile = tempfile.mkdtemp(prefix="korvex-firefox-")
        port = _free_port()
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for key, value in {**PREFERENCES, **(preferences or {}), "marionette.port": port}.items():
                prefs.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")
        environment = dict(os.environ, MOZ_HEADLESS="1", HOME=self.profile)
        self.process = subprocess.Popen(
            [FIREFOX, "-headless", "-marionette", "-remote-allow-system-access", "-no-remote", "-profile", self.profile,
             f"--window-size={width},{height}", *arguments],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment)
        self.next_id = 0
        self.buffer = b""
        deadline = time.monotonic() + 60
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", port), timeout=120)
                break
            except OSError:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self._stop()
                    raise
                time.sleep(0.1)
        self._receive()  # the greeting: application type and protocol level
        self._command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": True}}})
        self._command("WebDriver:SetWindowRect", {"width": width, "height": height})

    # A phone's viewport as Firefox's responsive design mode makes one: the
    # page's meta viewport taken as a phone takes it, in a window with no
    # toolbars. A window is at least 500 CSS pixels wide, so its pixels are
    # made larger (layout.css.devPixelsPerPx) and the page zoomed in until
    # 500 of them hold `width` of the page's; Gecko counts 60 units to a CSS
    # pixel and a whole number of them to a device pixel, hence the ratios.
    PHONE_RATIOS = {390: (50, 39), 360: (25, 18)}  # width: units a device pixel, for the window and the page

    @classmethod
    def phone(cls, width, height):
        window_units, page_units = cls.PHONE_RATIOS[width]
        assert 500 * page_units == width * window_units
        browser = cls(500, round(height * window_units / page_units),
                      {"dom.meta-viewport.enabled": True, "layout.css.devPixelsPerPx": str(60 / window_units),
                       "browser.zoom.siteSpecific": False}, ["-kiosk"])
        browser.zoom = window_units / page_units
        return browser

    zoom = None

    def open(self, url):
        self._command("WebDriver:Navigate", {"url": url})
        if self.zoom is not None:  # the page's zoom, set again on each page
            self._command("Marionette:SetContext", {"value": "chrome"})
            try:
                self._command("WebDriver:ExecuteScript", {
                    "script": "Services.wm.getMostRecentWindow('navigator:browser')"
                              ".gBrowser.selectedBrowser.fullZoom = arguments[0];", "args": [self.zoom]})
            finally:
                self._command("Marionette:SetContext", {"value": "content"})

    # --- the protocol: "length:json" packets; commands [0, id, name, params],
    # replies [1, id, error, result]
    def _send(self, message):
        data = json.dumps(message).encode()
        self.socket.sendall(str(len(data)).encode() + b":" + data)

    def _receive(self):
        while b":" not in self.buffer:
            self._fill()
        length, _, rest = self.buffer.partition(b":")
        self.buffer = rest
        while len(self.buffer) < int(length):
            self._fill()
        packet, self.buffer = self.buffer[:int(length)], self.buffer[int(length):]
        return json.loads(packet)

    def _fill(self):
        chunk = self.socket.recv(65536)
        if not chunk:
            raise MarionetteError("Firefox closed the connection")
        self.buffer += chunk

    def _command(self, name, params=None):
        self.next_id += 1
        self._send([0, self.next_id, name, params or {}])
        while True:
            reply = self._receive()
            if reply[0] == 1 and reply[1] == self.next_id:
                break
        if reply[2]:
            raise MarionetteError(f"{name}: {reply[2].get('error')}: {reply[2].get('message')}")
        result = reply[3]
        return result.get("value", result) if isinstance(result, dict) else result

    # --- the calls the tests make, as webdriver.Browser has them

    def run(self, script, *args):
        """Runs an async function body; its return value comes back."""
        wrapped = ("const done = arguments[arguments.length - 1];"
                   f"(async (...a) => {{ {script} }})(...Array.from(arguments).slice(0, -1))"
                   ".then(done, (e) => done({error: String(e && e.stack || e)}));")
        self._command("WebDriver:SetTimeouts", {"script": 120000})
        value = self._command("WebDriver:ExecuteAsyncScript", {"script": wrapped, "args": list(args)})
        if isinstance(value, dict) and "error" in value and len(value) == 1:
            raise RuntimeError(value["error"])
        return value

    def actions(self, sources):
        """W3C input actions (pointer, key), then every input released."""
        self._command("WebDriver:PerformActions", {"actions": sources})
        self._command("WebDriver:ReleaseActions")

    def screenshot(self, path):
        with open(path, "wb") as out:
            out.write(base64.b64decode(self._command("WebDriver:TakeScreenshot", {"full": False})))

    def set_preference(self, name, value):
        """A browser preference, at once (e.g. ui.prefersReducedMotion)."""
        self._command("Marionette:SetContext", {"value": "chrome"})
        try:
            setter = "setIntPref" if isinstance(value, int) and not isinstance(value, bool) else (
                "setBoolPref" if isinstance(value, bool) else "setStringPref")
            self._command("WebDriver:ExecuteScript", {
                "script": f"Services.prefs.{setter}(arguments[0], arguments[1]);", "args": [name, value]})
        finally:
            self._command("Marionette:SetContext", {"value": "content"})

    def reduce_motion(self, reduce):
        self.set_preference("ui.prefersReducedMotion", 1 if reduce else 0)

    def _stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def close(self):
        try:
            self._command("WebDriver:DeleteSession")
            self.socket.close()
        finally:
            self._stop()
