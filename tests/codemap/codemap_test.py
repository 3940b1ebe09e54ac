"""docs/CODEMAP.md against the tree: every file has a line, every name a
line gives is a file (or a folder, or a pattern) that is there, and the
floors of src/ it names are cmake/libraries.cmake's. A row's names
are its first cell's `quoted` words, each read from the folder its section's
heading names, else from the top; a bare name after a path in the same cell
is in that path's folder, and `.cpp` after `name.hpp` is `name.cpp`.
Usage: codemap_test.py REPOSITORY"""
import os
import re
import subprocess
import sys

root = sys.argv[1]
os.chdir(root)

if os.path.exists(".git"):
    listed = subprocess.run(["git", "ls-files"],
                            capture_output=True, text=True, check=True).stdout.split("\n")
else:  # an unpacked archive: every file outside the build trees
    listed = [os.path.relpath(os.path.join(d, f)) for d, dirs, files in os.walk(".")
              for f in files if not d.startswith(("./build", "./.git"))]
files = sorted(f for f in listed if f and os.path.isfile(f) and f != "docs/CODEMAP.md")


def pattern(name):
    """A name as a regular expression: `*` any run within one folder, `<target>` one folder."""
    text = re.escape(name).replace(r"\*", "[^/]*").replace(re.escape("<target>"), "[^/]+")
    return re.compile(text + (".*" if name.endswith("/") else ""))


def matching(name):
    """The files a name stands for: itself, everything below a folder, or a pattern's matches."""
    expression = pattern(name)
    return [f for f in files if expression.fullmatch(f)]


covered = set()
failures = []
folder = ""
for number, line in enumerate(open("docs/CODEMAP.md", encoding="utf-8"), 1):
    heading = re.match(r"#+ .*`([^`]+/)`\s*$", line)
    if line.startswith("#"):
        folder = heading.group(1) if heading else ""
        continue
    if not line.startswith("| `"):
        continue
    previous = None  # the last name resolved in this cell, as a path
    for name in re.findall(r"`([^`]+)`", line.split("|")[1]):
        if re.fullmatch(r"\.[a-z]+", name) and previous:
            candidates = [os.path.splitext(previous)[0] + name]
        else:
            candidates = [folder + name, name]
            if previous and "/" not in name:
                candidates.insert(0, os.path.dirname(previous) + "/" + name)
        found = next(((c, matching(c)) for c in candidates if matching(c)), None)
        if not found:
            failures.append(f"docs/CODEMAP.md:{number}: `{name}` is no file of the tree")
            continue
        previous = found[0]
        covered.update(found[1])

failures += [f"{f} has no line in docs/CODEMAP.md" for f in files if f not in covered]

# The floors of src/ as the map names them ("stand on floors, from the ground
# up: `a/`, `b/`; `c/` ..."), against the korvex_floor lines of
# cmake/libraries.cmake, the one place they are written.
with open("cmake/libraries.cmake", encoding="utf-8") as table:
    floors = [line.split("(", 1)[1].split(")", 1)[0].split() for line in table if line.startswith("korvex_floor(")]
codemap = open("docs/CODEMAP.md", encoding="utf-8").read()
named = re.search(r"stand on floors, from the ground up: (.*?)\. A file includes", codemap, re.S)
if not named:
    failures.append("docs/CODEMAP.md names no floors (\"stand on floors, from the ground up: ...\")")
else:
    mapped = [re.findall(r"`([^`/]+)/`", part) for part in named.group(1).split(";")]
    if mapped != floors:
        failures.append(f"docs/CODEMAP.md's floors {mapped} are not cmake/libraries.cmake's {floors}")
for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print(f"docs/CODEMAP.md gives each of the {len(files)} files a line, and every line's file is there")
