#!/usr/bin/env python3
"""The tests a ctest run skipped, each with its reason, from the JUnit file
that `ctest --output-junit` writes: the reason is what the test said on
skipping (a GoogleTest skip's message, a script's "SKIPPED ..." line), else
its output's last line. Prints nothing when none skipped.
Usage: skipped_tests.py RESULTS.xml [WHAT]"""
import sys
import xml.etree.ElementTree as ElementTree


def reason(output):
    lines = [line.strip() for line in output.splitlines()]
    # GoogleTest: "file:line: Skipped", then the message up to its [  SKIPPED ] line.
    for k, line in enumerate(lines):
        if line.endswith(": Skipped"):
            message = []
            for follow in lines[k + 1:]:
                if follow.startswith("[  SKIPPED ]"):
                    break
                if follow:
                    message.append(follow)
            if message:
                return " ".join(message)
    said = [line for line in lines if "SKIPPED" in line and not line.startswith("[  SKIPPED ]")]
    if said:
        return " / ".join(said)
    shown = [line for line in lines if line]
    return shown[-1] if shown else "(it said nothing)"


def skipped(path):
    cases = ElementTree.parse(path).getroot().iter("testcase")
    # A parameterised GoogleTest's name comes with its parameter ("  # GetParam() = ..."), left off.
    return [(case.get("name").split("  # GetParam()")[0], reason(case.findtext("system-out") or ""))
            for case in cases if case.find("skipped") is not None]


def main():
    path = sys.argv[1]
    what = sys.argv[2] if len(sys.argv) > 2 else path
    try:
        found = skipped(path)
    except (OSError, ElementTree.ParseError) as error:
        print(f"(no list of skipped tests for {what}: {error})")
        return
    if not found:
        return
    print(f"Skipped in {what}: {len(found)}")
    for name, why in found:
        print(f"  {name}: {why}")


if __name__ == "__main__":
    main()
