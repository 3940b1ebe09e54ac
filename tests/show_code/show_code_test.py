"""cmake/show_code.ld against the program it orders: every input section it
names is still one of the program's, so the code a show runs still lies at
the head of the program's code. A line that finds no section (a routine
renamed, gone or now inlined) fails here; bench/show_code.sh writes the
list again.
Usage: show_code_test.py LIST MAP (the list and the link map of korvex)"""
import re
import sys

list_file, map_file = sys.argv[1:]
wanted = [line.strip() for line in open(list_file, encoding="utf-8") if line.startswith("*")]
if not wanted:
    sys.exit(f"{list_file} names no section")

# In the map, each description of the script is a line of its own (" *(...)"),
# followed by the input sections it took, one " .name" line each.
found = {}
description = None
in_code = False
for line in open(map_file, encoding="utf-8", errors="replace"):
    line = line.rstrip("\n")
    if line and not line.startswith(" "):
        in_code = line.split()[0] == ".text"
        description = None
        continue
    if not in_code:
        continue
    if line.startswith(" *") and not line.startswith(" *fill*"):
        description = line.strip()
        found.setdefault(description, 0)
    elif re.match(r"^ \.\S", line) and description is not None:
        found[description] += 1

missing = [name for name in wanted if found.get(name, 0) == 0]
for name in missing:
    print(f"{list_file}: {name} takes no section of the program")
if missing:
    print(f"{len(missing)} of {len(wanted)} lines are stale: run bench/show_code.sh to write the list again")
    sys.exit(1)
print(f"all {len(wanted)} sections of {list_file} are in the program")
