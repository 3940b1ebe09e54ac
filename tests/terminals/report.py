# docs/TERMINALS.md from the matrix's results: the table of terminals and
# colour modes with what passed, the failures' first examples, then the
# fixed text on limits and fonts.
import json

from report_text import FONTS, INTRO, LIMITS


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


def mode_failures(entry):
    """The checks a mode failed, by name."""
    if entry.get("error"):
        return ["runs"]
    if "picked" in entry:
        return [] if entry["passed"] else ["auto"]
    failed = []
    result = entry["result"]
    if result["colour"]:
        failed.append("colours")
    if result["block_gaps"] or result["line_gaps"]:
        failed.append("edges")
    failed += sorted({step for step, passed, _ in entry["steps"] if not passed and step not in ("start",)})
    return failed


def passes(outcome):
    return not outcome.get("error") and all(not mode_failures(m) for m in outcome["modes"].values())


def cell_text(entry):
    if entry.get("error"):
        return "does not run"
    if "picked" in entry:
        return "picks %s%s" % (entry["picked"], "" if entry["passed"] else " ✗")
    result = entry["result"]
    failed = mode_failures(entry)
    text = "%d cells" % result["cells"]
    if result["colour"]:
        text += ", %d colour ✗" % result["colour"]
    if result["block_gaps"] or result["line_gaps"]:
        text += ", %d/%d block, %d/%d line edges ✗" % (result["block_gaps"], result["block_cells"],
                                                        result["line_gaps"], result["line_cells"])
    other = [f for f in failed if f not in ("colours", "edges")]
    return text + (", ✗ " + " ".join(other) if other else ", ✓" if not failed else "")


def write(path, outcomes):
    modes = ["truecolor", "256", "16", "auto"]
    lines = [INTRO, "## The matrix", "",
             "Cells checked and what failed (✓ every check passed; ✗ the check named failed;",
             "`edges` counts cells whose blocks or lines stop short of the cell's edge).", "",
             "| terminal | Debian package | 24-bit | 256 | 16 | auto |", "|---|---|---|---|---|---|"]
    for outcome in outcomes:
        row = [outcome["name"], "`%s`" % outcome["package"]]
        for mode in modes:
            entry = outcome["modes"].get(mode)
            row.append(cell_text(entry) if entry else "—" if not outcome.get("error") else outcome["error"])
        lines.append("| " + " | ".join(row) + " |")
    lines += ["", "## What failed, in detail", ""]
    for outcome in outcomes:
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
                if result.get("shades_flat"):
                    details.append("%d shade cells drawn as one flat colour between foreground and background"
                                   % result["shades_flat"])
                if result["shades"]:
                    details.append("ink share of ░ ▒ ▓ (0.25, 0.50, 0.75 wanted): " + ", ".join(
                        "%s %.2f" % (byte, share) for byte, share in sorted(result["shades"].items())))
            if entry.get("palette"):
                details.append("16-colour palette (VGA 0–15): " + " ".join(p or "?" for p in entry["palette"]))
            if details:
                lines.append("- **%s, %s**: %s" % (outcome["name"], mode, "; ".join(details)))
    lines += ["", LIMITS, FONTS]
    with open(path, "w") as out:
        out.write("\n".join(lines))
