#!/usr/bin/env python3
"""The code a show runs, as the linker's input sections.

show_code.py CALLGRIND_OUT PROGRAM MAP > cmake/show_code.ld

Reads the routines callgrind saw run in PROGRAM (its output written with
--demangle=no), finds each routine's address in PROGRAM's symbol table and
the input section that holds it in MAP (the link map of PROGRAM), and writes
them as the input section descriptions that cmake/show_code.cmake puts
first in the program's code. bench/show_code.sh runs the show and calls
this; tests/show_code checks that each description still finds its section.
"""
import collections
import bisect
import os
import re
import subprocess
import sys

# The output section of the program's code.
CODE_SECTIONS = ('.text', )

HEADER = """\
/* The code a plain show runs, which korvex's Release build links first in
   its code (cmake/show_code.cmake): the pages a show touches lie together,
   the rest of the code (the exports, the conversions, live authoring, the
   painters of pictures, the messages of failures) in pages a show never
   maps. One input section a line, as the linker names it. Written by
   bench/show_code.sh from a show run under callgrind; tests/show_code fails
   when a line no longer finds its section (write the list again then). */
"""


def routines_run(callgrind_out, program):
    """The names of the routines of PROGRAM that callgrind saw run."""
    objects, functions = {}, {}
    current_object = None
    names = set()
    pattern = re.compile(r'^(c?ob|c?fn)=\((\d+)\)(?: (.*))?$')
    with open(callgrind_out, encoding='utf-8', errors='replace') as lines:
        for line in lines:
            match = pattern.match(line.rstrip('\n'))
            if not match:
                continue
            kind, number, name = match.groups()
            table = objects if kind.endswith('ob') else functions
            if name is not None:
                table[number] = name
            if kind == 'ob':
                current_object = objects[number]
            elif kind == 'fn' and current_object == program:
                # A recursive routine's deeper calls are NAME'2, NAME'3...
                names.add(re.sub(r"'\d+$", '', functions[number]))
    return names


def symbol_addresses(program):
    """Each code symbol of PROGRAM (local ones too) with its addresses."""
    listing = subprocess.run(['nm', '--defined-only', program], check=True, capture_output=True,
                             text=True).stdout
    addresses = collections.defaultdict(list)
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in 'tTwW':
            addresses[fields[2]].append(int(fields[0], 16))
    return addresses


def code_input_sections(map_file):
    """(address, size, section, file) of each input section of the code in MAP."""
    sections = []
    in_code = False
    pending = None
    single = re.compile(r'^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$')
    placed = re.compile(r'^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$')
    with open(map_file, encoding='utf-8', errors='replace') as lines:
        for line in lines:
            line = line.rstrip('\n')
            if line and not line.startswith(' '):
                # An output section's heading: its name, maybe its address too.
                in_code = line.split()[0] in CODE_SECTIONS
                pending = None
                continue
            if not in_code:
                continue
            match = single.match(line)
            if match and match.group(1).startswith('.'):
                name, address, size, owner = match.groups()
            else:
                match = placed.match(line)
                if match and pending:
                    name = pending
                    address, size, owner = match.groups()
                else:
                    words = line.split()
                    pending = words[0] if len(words) == 1 and words[0].startswith('.') else None
                    continue
            pending = None
            if int(size, 16):
                sections.append((int(address, 16), int(size, 16), name, owner.strip()))
    sections.sort()
    return sections


def input_description(section, owner):
    """The linker's name for SECTION: by its name alone where it names one
    routine (-ffunction-sections), with its file where it is a file's whole
    code (an archive's member built without)."""
    if section != '.text':
        return f'*({section})'
    match = re.match(r'^(?:.*/)?([^/(]+)\((.+)\)$', owner)
    if match:
        return f'*{match.group(1)}:{match.group(2)}({section})'
    return f'*{os.path.basename(owner)}({section})'


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: show_code.py CALLGRIND_OUT PROGRAM MAP')
    callgrind_out, program, map_file = sys.argv[1:]
    names = routines_run(callgrind_out, os.path.realpath(program))
    if not names:
        sys.exit(f'show_code: callgrind saw nothing of {program} run')
    addresses = symbol_addresses(program)
    sections = code_input_sections(map_file)
    starts = [section[0] for section in sections]
    chosen = set()
    for name in names:
        # callgrind names a routine without a symbol by its address (the
        # start-up's code from the C library's object files, the PLT).
        found = [int(name, 16)] if re.fullmatch(r'0x[0-9a-f]+', name) else addresses.get(name, [])
        for address in found:
            index = bisect.bisect_right(starts, address) - 1
            if index >= 0 and address < sections[index][0] + sections[index][1]:
                chosen.add(input_description(sections[index][2], sections[index][3]))
    if not chosen:
        sys.exit(f'show_code: no routine run is in the code sections of {map_file}')
    sys.stdout.write(HEADER)
    for description in sorted(chosen):
        sys.stdout.write(f'{description}\n')


if __name__ == '__main__':
    main()
