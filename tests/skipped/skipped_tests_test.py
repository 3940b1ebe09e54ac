#!/usr/bin/env python3
"""skipped_tests.py on a small JUnit file as ctest writes it: each skipped
test with its reason (a GoogleTest skip's message, a script's SKIPPED line,
else its last line) under its name without its parameter, the tests that
ran left out, and a missing file said.
Usage: skipped_tests_test.py"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "skipped_tests.py")

RESULTS = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="5" failures="0" disabled="0" skipped="3">
  <testcase name="Art/Screens.MatchAnsilove/blink_8  # GetParam() = blink_8" classname="x" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>[ RUN      ] Art.MatchesAnsilove
/tree/tests/art_test.cpp:12: Skipped
../shared/art is not there: the tree's own art checks the same rules
[  SKIPPED ] Art.MatchesAnsilove (0 ms)
[  SKIPPED ] 1 test, listed below:
[  SKIPPED ] Art.MatchesAnsilove
</system-out>
  </testcase>
  <testcase name="Art.Passes" classname="Art.Passes" status="run">
    <system-out>[       OK ] Art.Passes (0 ms)
</system-out>
  </testcase>
  <testcase name="browser" classname="browser" status="notrun">
    <skipped message="SKIP_RETURN_CODE=77"/>
    <system-out>SKIPPED the browser tests: the browser player is not built
</system-out>
  </testcase>
  <testcase name="e2e.quiet" classname="e2e.quiet" status="notrun">
    <skipped message="SKIP_RETURN_CODE=77"/>
    <system-out>starting
no tmux here
</system-out>
  </testcase>
  <testcase name="e2e.ran" classname="e2e.ran" status="run">
    <system-out>row x: SKIPPED: needs root
</system-out>
  </testcase>
</testsuite>
"""


def run(*arguments):
    return subprocess.run([sys.executable, SCRIPT, *arguments], capture_output=True, text=True, check=True).stdout


class SkippedTests(unittest.TestCase):
    def test_each_skipped_test_with_its_reason(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "results.xml")
            with open(path, "w") as out:
                out.write(RESULTS)
            self.assertEqual(run(path, "the release suite").splitlines(), [
                "Skipped in the release suite: 3",
                "  Art/Screens.MatchAnsilove/blink_8: ../shared/art is not there: the tree's own art checks the same rules",
                "  browser: SKIPPED the browser tests: the browser player is not built",
                "  e2e.quiet: no tmux here",
            ])

    def test_none_skipped_prints_nothing_and_a_missing_file_is_said(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "results.xml")
            with open(path, "w") as out:
                out.write(RESULTS.replace("<skipped", "<ignored"))
            self.assertEqual(run(path), "")
            self.assertIn("no list of skipped tests for the bare clone", run(path + ".gone", "the bare clone"))


if __name__ == "__main__":
    unittest.main()
