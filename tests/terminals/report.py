# docs/TERMINALS.md from the matrix's results: the table of terminals and
# colour modes with what passed, the failures' first examples, then the
# fixed text on limits and fonts.
import json

import re

from report_text import FONTS, INTRO, LIMITS, PALETTE_MODE, PIXELS
from screen_check import SHADES, VGA
from terminals import APPROXIMATE_TOLERANCE, has_limit


def plain(outcome):
    """The outcome without numpy arrays and sets, for JSON."""
    modes = {}
    for mode, value in outcome["modes"].items():
        entry = {key: value[key] for key in ("error", "picked", "passed", "steps") if key in value}
        if "result" in value:
            result = dict(value["result"])
            result["blink_cells"] = len(result["blink_cells"])
            result["shades"] = {"%02X" % byte: sum(s) / len(s) for byte, s in result["shades"].items()}
            entry["result"] = result
        if "palette" in value and value["palette"].mode == "16":
            entry["palette"] = ["%02X%02X%02X" % value["palette"].expected(i)
                                if value["palette"].expected(i) else None for i in range(16)]
        modes[mode] = entry
    return dict(outcome, modes=modes)


def save(path, outcomes):
    with open(path, "w") as out:
        json.dump(outcomes, out, indent=1)


def load(path):
    with open(path) as data:
        return json.load(data)


# How far a shade's measured ink share may be from its own (0.25, 0.50, 0.75).
SHADE_SLACK = 0.10
# A 16-colour palette is far from VGA's when a colour is off by this much in a channel.
PALETTE_FAR = 0x30

# What each known limit is called in the matrix.
LIMIT_NAMES = {
    "approximate-24-bit": "24-bit approximated",
    "light-shades": "shades light",
    "palette-far": "palette far from VGA",
    "flat-shades": "shades blended flat",
}


def palette_distance(entry):
    """The largest channel difference between a learned 16-colour palette and VGA's."""
    colours = [bytes.fromhex(p) for p in entry.get("palette") or [] if p]
    return max((abs(a - b) for rgb, vga in zip(colours, VGA) for a, b in zip(rgb, vga)), default=0)


def shades_off(result):
    return sorted(byte for byte, share in result["shades"].items()
                  if abs(share - SHADES[int(byte, 16)]) > SHADE_SLACK)


def judge(name, entry):
    """(faults, limits): the checks a mode failed, by name, and the terminal's
    own known limits that showed (reported, never failed)."""
    if entry.get("error"):
        return ["runs"], []
    if "picked" in entry:
        return ([] if entry["passed"] else ["auto"]), []
    faults, limits = [], []
    result = entry["result"]
    if result["colour"]:
        faults.append("colours")
    if result.get("inexact"):
        (limits if has_limit(name, "approximate-24-bit") else faults).append("approximate-24-bit")
    if result["block_gaps"] or result["line_gaps"]:
        faults.append("edges")
    if shades_off(result):
        (limits if has_limit(name, "light-shades") else faults).append("light-shades")
    if result.get("shades_flat"):
        (limits if has_limit(name, "flat-shades") else faults).append("flat-shades")
    if palette_distance(entry) > PALETTE_FAR and has_limit(name, "palette-far"):
        limits.append("palette-far")
    faults += sorted({step for step, passed, _ in entry["steps"] if not passed})
    return faults, limits


def palette_passes(outcome):
    palette = outcome.get("palette")
    return palette is None or (not palette.get("error") and palette.get("passed"))


def passes(outcome):
    return (not outcome.get("error") and all(not judge(outcome["name"], m)[0] for m in outcome["modes"].values())
            and palette_passes(outcome))


def answer_ending(answers):
    """How the terminal ends its palette answers, from its raw answers."""
    match = re.search(r"\x1b\]4;\d+;[^\x07\x1b\x9c]*(\x07|\x1b\\|\x9c|\x1b)", answers or "")
    if not match:
        return "no answer"
    return {"\x07": "BEL", "\x1b\\": "ESC \\", "\x9c": "C1 ST", "\x1b": "a bare ESC"}[match.group(1)]


def palette_cells(outcome):
    """The palette table's cells: answers, their ending, mode, Esc, TERM."""
    palette = outcome.get("palette")
    if palette is None:
        return ["not run"] * 5
    if palette.get("error"):
        return ["did not run: %s ✗" % palette["error"]] + [""] * 4
    answered = len(palette["before"])
    esc = "✓" if palette["after-esc"] == palette["before"] else "✗ %s" % palette["after-esc"]
    term = "✓" if palette["after-term"] == palette["before"] else "✗ %s" % palette["after-term"]
    return ["%d of 16" % answered, answer_ending(palette.get("answers")),
            "on" if palette["palette_mode"] else "off", esc if answered else "— (nothing to put back)",
            term if answered else "—"]


def cell_text(name, entry):
    if entry.get("error"):
        return "does not run ✗"
    if "picked" in entry:
        return "picks %s%s" % (entry["picked"], ", ✓" if entry["passed"] else " ✗")
    result = entry["result"]
    faults, limits = judge(name, entry)
    text = "%d cells" % result["cells"]
    if result["colour"]:
        text += ", %d colour ✗" % result["colour"]
    if result["block_gaps"] or result["line_gaps"]:
        text += ", %d/%d block, %d/%d line edges ✗" % (result["block_gaps"], result["block_cells"],
                                                        result["line_gaps"], result["line_cells"])
    other = [LIMIT_NAMES.get(f, f) for f in faults if f not in ("colours", "edges")]
    text += ", ✗ " + " ".join(other) if other else ", ✓" if not faults else ""
    if limits:
        text += " (limit: %s)" % ", ".join(LIMIT_NAMES[limit] for limit in limits)
    return text


def term_text(outcome):
    """The TERM KORVEX ran with, as the terminal set it (and the outer one's under a multiplexer)."""
    term = (outcome.get("palette") or {}).get("term")
    if not term:
        return "not measured"
    text = "`%s`" % term
    if outcome.get("outer_term"):
        text += " (in xterm with `%s`)" % outcome["outer_term"]
    return text


def pixel_lines(pixel_results):
    """The pixel painters' section: what --pixels=auto chose in each terminal,
    then each painter's screens against --png."""
    lines = ["", PIXELS, "| terminal | `--pixels=auto` (the default) drew |", "|---|---|"]
    lines += ["| %s | %s |" % (choice["name"], choice["chose"]) for choice in pixel_results.get("auto", [])]
    lines += ["", "| terminal | Debian package | painter | screens | scales | against `--png` |",
              "|---|---|---|---|---|---|"]
    for result in pixel_results.get("painters", []):
        if result.get("error"):
            lines.append("| %s | `%s` | %s | — | — | %s |" % (result["name"], result["package"], result["painter"],
                                                          result["error"]))
            continue
        steps = result["steps"]
        wrong = [step for step in steps if step["wrong"] != 0]
        lines.append("| %s | `%s` | %s | %d | %s | %s |" % (
            result["name"], result["package"], result["painter"], len(steps),
            ", ".join(str(s) for s in sorted({step["scale"] for step in steps})),
            "✓ every pixel" if not wrong else "✗ " + ", ".join(
                "%s: %d pixels" % (step["step"], step["wrong"]) for step in wrong[:4])))
    return lines


def write(path, outcomes, pixel_results=None):
    modes = ["truecolor", "256", "16", "auto"]
    lines = [INTRO, "## The matrix", "",
             "Cells checked and what failed (✓ every check passed; ✗ the check named failed;",
             "`edges` counts cells whose blocks or lines stop short of the cell's edge; *limit* names a",
             "terminal's own known limit, measured and reported, not failed: see the limits below).", "",
             "| terminal | Debian package | TERM | 24-bit | 256 | 16 | auto |", "|---|---|---|---|---|---|---|"]
    for outcome in outcomes:
        row = [outcome["name"], "`%s`" % outcome["package"], term_text(outcome)]
        for mode in modes:
            entry = outcome["modes"].get(mode)
            text = cell_text(outcome["name"], entry) if entry else "—" if not outcome.get("error") else outcome["error"]
            palette = outcome.get("palette") or {}
            if mode == "auto" and entry and palette.get("palette_mode"):
                text = "palette mode (its 16 entries set to VGA's), %s" % ("✓" if entry.get("passed") else "✗")
            row.append(text)
        lines.append("| " + " | ".join(row) + " |")
    lines += ["", PALETTE_MODE, "| terminal | entries answered | answers end with | palette mode | "
              "entries after Esc | after SIGTERM |", "|---|---|---|---|---|---|"]
    for outcome in outcomes:
        lines.append("| " + " | ".join([outcome["name"]] + palette_cells(outcome)) + " |")
    lines += ["", "The matrix %s." % ("passes: every check that is not a terminal's own limit"
                                      if all(passes(outcome) for outcome in outcomes) else "FAILS"),
              "", "## What was measured, in detail", ""]
    for outcome in outcomes:
        palette = outcome.get("palette") or {}
        if palette.get("before"):
            lines.append("- **%s, palette**: entry 1, set by the user to rgb:12/34/56, read as %s before the show "
                         "and %s after it" % (outcome["name"], palette["before"].get("1", "nothing"),
                                              palette["after-esc"].get("1", "nothing")))
        if outcome.get("second_keys"):
            lines.append("- **%s**: %s, as the README tells its reader, because the terminal keeps the "
                         "function keys for itself." % (outcome["name"], ", ".join(
                             "%s sent as %s" % (key, sent.replace("alt+", "Alt-"))
                             for key, sent in outcome["second_keys"].items())))
        for mode, entry in outcome["modes"].items():
            details = []
            if entry.get("error"):
                details.append("did not run: " + entry["error"])
            for step, passed, detail in entry.get("steps", []):
                if not passed:
                    details.append("step `%s` failed%s" % (step, ": " + detail if detail else ""))
                elif step == "blink":
                    details.append("blink: " + detail)
            result = entry.get("result")
            if result:
                details += ["colour: " + e for e in result["examples"][:3]]
                details += ["edge: " + e for e in result["block_examples"][:2]]
                if result.get("inexact"):
                    details.append("%d cell colours near VGA (within %d) but not exact" % (
                        result["inexact"], APPROXIMATE_TOLERANCE))
                if result.get("shades_flat"):
                    details.append("%d shade cells drawn as one flat colour between foreground and background"
                                   % result["shades_flat"])
                if result["shades"]:
                    details.append("ink share of ░ ▒ ▓ (0.25, 0.50, 0.75 wanted): " + ", ".join(
                        "%s %.2f" % (byte, share) for byte, share in sorted(result["shades"].items())))
            if entry.get("palette"):
                details.append("16-colour palette (VGA 0–15): " + " ".join(p or "?" for p in entry["palette"]) +
                               " (largest difference from VGA: %d)" % palette_distance(entry))
            if details:
                lines.append("- **%s, %s**: %s" % (outcome["name"], mode, "; ".join(details)))
    if pixel_results:
        lines += pixel_lines(pixel_results)
    lines += ["", LIMITS, FONTS]
    with open(path, "w") as out:
        out.write("\n".join(lines))
