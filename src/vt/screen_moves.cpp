// Lines inserted where the last frame's rows come back lower down (the old
// picture pushed down), characters deleted and inserted where a part of a
// row comes back further left (pushed out to the left). Each is used only
// where it saves many cells; the cells it leaves blank are written after.
#include "vt/screen_moves.hpp"

#include <charconv>

// Below this many cells saved, a move costs about what it saves.
constexpr int RowMoveLeastCells = 2 * ScreenMoveLeastCells;
constexpr int ShiftLeastCells = ScreenMoveLeastCells;
constexpr int LargestShift = 2;  // columns or rows a frame's content is looked for moved by

static bool same(const CellLook& a, const CellLook& b) {
    return a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background;
}

static bool shows(const ShownScreen& shown, int cell, const CellLook& look) {
    return shown.known[cell] && same(shown.looks[cell], look);
}

// In decimal, without printf (whose code the show would otherwise keep mapped).
static void append_number(std::string& out, int number) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

static void append_csi(std::string& out, int count, char final_byte) {
    out += "\x1b[";
    if (count != 1) append_number(out, count);
    out += final_byte;
}

// The cursor to a screen cell (0-based column and row), by a full position.
static void position(std::string& out, TerminalPen& pen, const RenderTarget& target, int column, int row) {
    const int terminal_row = target.origin_row + row + 1;
    const int terminal_column = target.origin_column + column + 1;
    if (pen.row == terminal_row && pen.column == terminal_column) return;
    out += "\x1b[";
    append_number(out, terminal_row);
    out += ';';
    append_number(out, terminal_column);
    out += 'H';
    pen.row = terminal_row;
    pen.column = terminal_column;
}

// Whether every cell of the next frame's row shows what the terminal now
// shows `by` rows higher.
static bool row_moved_from_above(const CellLook* next, const ShownScreen& shown, int row, int by) {
    for (int cell = row * ScreenColumns; cell < (row + 1) * ScreenColumns; ++cell) {
        if (!shows(shown, cell - by * ScreenColumns, next[cell])) return false;
    }
    return true;
}

// Rows moved down by inserting lines at `top` within a scroll region of the
// screen's rows; the inserted rows are unknown.
static void move_rows_down(ShownScreen& shown, const RenderTarget& target, TerminalPen& pen, std::string& out,
                           int top, int by) {
    const bool whole_height = target.origin_row == 0 && target.terminal_rows == ScreenRows;
    const bool wider = target.terminal_columns > ScreenColumns;
    if (wider) {
        // Inserted lines take the background in force across the terminal.
        out += "\x1b[49m";
        pen.background = -1;
    }
    if (!whole_height) {
        out += "\x1b[";
        append_number(out, target.origin_row + 1);
        out += ';';
        append_number(out, target.origin_row + ScreenRows);
        out += 'r';
        pen.row = pen.column = 1;  // setting the region homes the cursor
    }
    position(out, pen, target, 0, top);
    append_csi(out, by, 'L');
    pen.column = 0;  // some terminals put the cursor in the first column, some leave it
    if (!whole_height) {
        out += "\x1b[r";
        pen.row = pen.column = 1;
    }
    for (int cell = ScreenCells - 1; cell >= (top + by) * ScreenColumns; --cell) {
        shown.looks[cell] = shown.looks[cell - by * ScreenColumns];
        shown.known[cell] = shown.known[cell - by * ScreenColumns];
    }
    for (int cell = top * ScreenColumns; cell < (top + by) * ScreenColumns; ++cell) shown.known[cell] = false;
}

static void look_for_row_moves(const CellLook* next, ShownScreen& shown, const RenderTarget& target,
                               TerminalPen& pen, std::string& out) {
    int best_saved = RowMoveLeastCells - 1, best_top = -1, best_by = 0;
    for (int by = 1; by <= LargestShift; ++by) {
        // The rows from the bottom up that match the rows `by` above them.
        int top = ScreenRows;
        while (top - 1 - by >= 0 && row_moved_from_above(next, shown, top - 1, by)) --top;
        if (top == ScreenRows) continue;
        int saved = 0;
        for (int cell = top * ScreenColumns; cell < ScreenCells; ++cell)
            saved += !shows(shown, cell, next[cell]);
        if (saved > best_saved) {
            best_saved = saved;
            best_top = top - by;
            best_by = by;
        }
    }
    if (best_top >= 0) move_rows_down(shown, target, pen, out, best_top, best_by);
}

// In one row: deleting `by` characters at `start` brings cells [start, end)
// into place; inserting `by` at `end` puts the cells after them back. The
// cells [end, end + by) and those the deletion pulled in are unknown.
static void shift_row_left(ShownScreen& shown, const RenderTarget& target, TerminalPen& pen, std::string& out,
                           int row, int start, int end, int by) {
    const int first = row * ScreenColumns;
    position(out, pen, target, start, row);
    append_csi(out, by, 'P');
    // The cells after `end` are put back where they were; at the screen's
    // right edge only what lies beyond it on a wider terminal is.
    const bool put_back =
        end < ScreenColumns - by || target.origin_column + ScreenColumns < target.terminal_columns;
    if (put_back) {
        position(out, pen, target, end, row);
        append_csi(out, by, '@');
    }
    for (int column = start; column < end; ++column) {
        shown.looks[first + column] = shown.looks[first + column + by];
        shown.known[first + column] = shown.known[first + column + by];
    }
    const int unknown_end = put_back ? end + by : ScreenColumns;
    for (int column = end; column < unknown_end && column < ScreenColumns; ++column) {
        shown.known[first + column] = false;
    }
}

static void look_for_shifts(const CellLook* next, ShownScreen& shown, const RenderTarget& target,
                            TerminalPen& pen, std::string& out) {
    for (int row = 0; row < ScreenRows; ++row) {
        const int first = row * ScreenColumns;
        int start = 0;
        while (start < ScreenColumns && shows(shown, first + start, next[first + start])) ++start;
        int best_saved = ShiftLeastCells - 1, best_end = 0, best_by = 0;
        for (int by = 1; by <= LargestShift; ++by) {
            int end = start, saved = 0;
            while (end + by < ScreenColumns && shows(shown, first + end + by, next[first + end])) {
                saved += !shows(shown, first + end, next[first + end]);
                ++end;
            }
            if (saved > best_saved) {
                best_saved = saved;
                best_end = end;
                best_by = by;
            }
        }
        if (best_by > 0) shift_row_left(shown, target, pen, out, row, start, best_end, best_by);
    }
}

void append_screen_moves(const CellLook* next, ShownScreen& shown, const RenderTarget& target,
                         TerminalPen& pen, std::string& out) {
    look_for_row_moves(next, shown, target, pen, out);
    look_for_shifts(next, shown, target, pen, out);
}
