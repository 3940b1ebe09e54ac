#!/usr/bin/env python3
"""Pages that follow a show: korvex --serve driven in tmux (F6, PgDn, F10,
F7 and back), its page open in headless Chromium or Firefox ESR, their cells
the show's after each move; a page that joins late is at the show's place
at once, with no transition replayed; a page whose reader looks around
stays where the reader is, and Follow takes it back to the show's place; a
link to a document opens there, not following.
Usage: follow_test.py KORVEX SAMPLES chromium|firefox"""
import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "browser"))
sys.path.insert(0, HERE)
import marionette  # noqa: E402
from audience_support import Show, page_screen, differences, wait_until_equal, PAGE_SCREEN  # noqa: E402
from webdriver import Browser  # noqa: E402

KORVEX, SAMPLES, BROWSER = sys.argv[1:4]


def open_browser():
    return marionette.Firefox() if BROWSER == "firefox" else Browser()


class FollowingPage(unittest.TestCase):
    def setUp(self):
        self.show = Show(KORVEX, ["--seed=5", "--serve=127.0.0.1:0", os.path.join(SAMPLES, "*")])
        self.addCleanup(self.show.stop)
        self.url = self.show.url()
        self.browser = open_browser()
        self.addCleanup(self.browser.close)

    def test_the_page_follows_every_move(self):
        self.browser.open(self.url)
        wait_until_equal(self, self.browser, self.show, "at the start")
        for keys, what in [(["F6"], "F6"), (["NPage"], "PgDn"), (["F10"], "F10"), (["F7"], "F7's blank screen"),
                           (["F7"], "F7 again"), (["F10"], "F10 again"), (["F1"], "F1's help box"),
                           (["Escape"], "the help box closed"), (["F6"], "F6 to the last document")]:
            self.show.keys(*keys)
            page = wait_until_equal(self, self.browser, self.show, what)
            self.assertTrue(page["following"], what)

    def test_a_page_that_joins_late_is_at_the_place_at_once(self):
        self.show.keys("F6")
        time.sleep(1)
        self.show.keys("NPage")
        time.sleep(1)
        self.browser.open(self.url)
        wait_until_equal(self, self.browser, self.show, "joined late")
        # The document came whole: no transition's steps among the frames.
        frames = self.browser.run("return window.korvexFrames();")
        self.assertLessEqual(len(frames), 3, "the late page replayed a transition")
        self.show.keys("F5")
        wait_until_equal(self, self.browser, self.show, "F5 after joining")

    def test_a_reader_looks_around_and_follows_again(self):
        self.browser.open(self.url)
        wait_until_equal(self, self.browser, self.show, "at the start")
        # The reader's own F6: the page leaves the show's place.
        self.browser.run("document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', "
                         "{key: 'F6', bubbles: true})); return 0;")
        time.sleep(3)
        page = self.browser.run(PAGE_SCREEN)
        self.assertFalse(page["following"])
        self.assertTrue(differences(page_screen(page["cells"], page["blink"]), self.show.screen()),
                        "the reader's F6 moved the page")
        self.assertFalse(self.browser.run("return document.getElementById('follow').hidden;"))
        # The show moves on without the reader's page.
        self.show.keys("F6")
        time.sleep(3)
        self.show.keys("F6")
        time.sleep(3)
        page = self.browser.run(PAGE_SCREEN)
        self.assertTrue(differences(page_screen(page["cells"], page["blink"]), self.show.screen()),
                        "a page the reader took did not stay where the reader was")
        # Follow: back at the show's place.
        self.browser.run("document.getElementById('follow').click(); return 0;")
        page = wait_until_equal(self, self.browser, self.show, "Follow")
        self.assertTrue(page["following"])
        self.assertTrue(self.browser.run("return document.getElementById('follow').hidden;"))
        # And the F key does the same after the reader's scroll.
        self.browser.run("document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', "
                         "{key: 'PageDown', bubbles: true})); return 0;")
        time.sleep(1)
        self.assertFalse(self.browser.run(PAGE_SCREEN)["following"])
        self.browser.run("document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', "
                         "{key: 'f', bubbles: true})); return 0;")
        wait_until_equal(self, self.browser, self.show, "the F key")


    def test_a_link_to_a_document_opens_there_not_following(self):
        self.browser.open(self.url + "#3")
        deadline = time.monotonic() + 30
        label = ""
        while time.monotonic() < deadline and not label.startswith("3NIGHT"):
            time.sleep(0.2)
            label = self.browser.run("return document.getElementById('screen').getAttribute('aria-label');")
        self.assertTrue(label.startswith("3NIGHT, document 3 of 3"), label)
        self.assertFalse(self.browser.run(PAGE_SCREEN)["following"])
        self.browser.run("document.getElementById('follow').click(); return 0;")
        wait_until_equal(self, self.browser, self.show, "Follow from a link")
        self.assertEqual(self.browser.run("return location.hash;"), "")


if __name__ == "__main__":
    if BROWSER == "firefox" and not marionette.installed():
        print(f"SKIPPED the Firefox tests: {marionette.FIREFOX} is not installed (make test installs it)")
        sys.exit(77)
    result = unittest.TextTestRunner(verbosity=2).run(unittest.TestLoader().loadTestsFromTestCase(FollowingPage))
    sys.exit(0 if result.wasSuccessful() else 1)
