#!/usr/bin/env python3
"""The browser player's figures in headless chromium: the sample show's page
size, the first frame's time after the page starts loading, and the first
transition's wall time against its nominal waits (the scripted device's
virtual time for the same frames). Usage: browser_bench.py KORVEX SCRIPTED_FRAMES SAMPLES"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
from webdriver import Browser  # noqa: E402

KORVEX, SCRIPTED, SAMPLES = sys.argv[1:4]
SEED = "7"

with tempfile.TemporaryDirectory() as folder:
    page = os.path.join(folder, "show.html")
    subprocess.run([KORVEX, f"--html={page}", f"--seed={SEED}", os.path.join(SAMPLES, "*")], check=True)
    print(f"page size: {os.path.getsize(page) / 1024:.1f} KiB")
    out = subprocess.run([SCRIPTED, "60000:Escape", f"--seed={SEED}", os.path.join(SAMPLES, "*")],
                         capture_output=True, text=True, check=True).stdout
    frames = [(int(t), int(h)) for t, h in (l.split() for l in out.splitlines() if l and l[0].isdigit())]
    # The first transition ends with the window drawn: the last frame before the show idles.
    last = max(i for i, (t, _) in enumerate(frames) if t < 30_000_000_000)
    # Measured from the transition's second frame: the first also holds the
    # page's start-up (the first full drawing) in its time.
    nominal_ms = (frames[last][0] - frames[1][0]) / 1e6
    browser = Browser()
    try:
        firsts, ratios = [], []
        for _ in range(5):
            browser.open("file://" + page)
            got = browser.run("""
              const [second, hash] = a;
              for (;;) {
                const frames = window.korvexFrames ? window.korvexFrames() : [];
                const found = frames.find(([, h]) => h === hash);
                const start = frames.find(([, h]) => h === second);
                if (found) return {first: window.korvexTiming.firstDrawAt(), start: start[0], end: found[0]};
                await new Promise((r) => setTimeout(r, 50));
              }""", frames[1][1], frames[last][1])
            firsts.append(got["first"])
            ratios.append((got["end"] - got["start"]) / 1e6 / nominal_ms)
        print(f"first frame after navigation start: median {sorted(firsts)[2]:.1f} ms (of {len(firsts)} loads)")
        print(f"first transition: nominal {nominal_ms:.0f} ms, wall/nominal median {sorted(ratios)[2]:.4f},"
              f" worst {max(ratios, key=lambda r: abs(r - 1)):.4f}")
    finally:
        browser.close()
