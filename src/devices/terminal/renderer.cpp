// The renderer: each cell's look (pc/cell_look.hpp), a diff against the last frame, SGR only where the
// colours change, and the cheapest cursor move between the cells that must be written.
#include "devices/terminal/renderer.hpp"

#include <cstdio>

#include "devices/terminal/colours.hpp"
#include "pc/cell_look.hpp"
#include "pc/cp437.hpp"
#include "pc/screen.hpp"

// The quick test: equal bytes look the same unless they blink and the
// blink mode or phase differs.
static bool same_bytes_same_look(const ScreenFrame& last, const ScreenFrame& next, int cell) {
    const std::uint8_t attribute = next.cells[cell * 2 + 1];
    if (last.cells[cell * 2] != next.cells[cell * 2] || last.cells[cell * 2 + 1] != attribute) return false;
    return !(attribute & 0x80) ||
           (last.blink_mode == next.blink_mode && last.blink_hidden == next.blink_hidden);
}

static bool same_look(CellLook a, CellLook b) {
    return a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background;
}

static int digit_count(int number) { return number >= 100 ? 3 : number >= 10 ? 2 : 1; }

static void append_number(std::string& out, int number) {
    char digits[12];
    const int length = std::snprintf(digits, sizeof digits, "%d", number);
    out.append(digits, static_cast<std::size_t>(length));
}

// A CSI sequence with one count, the count left out when it is 1.
static int counted_cost(int count) { return count == 1 ? 3 : 3 + digit_count(count); }

static void append_counted(std::string& out, int count, char final_byte) {
    out += "\x1b[";
    if (count != 1) append_number(out, count);
    out += final_byte;
}

// The cheapest way from the pen's column to `column` on the same row.
static int column_move_cost(int from, int column, bool* use_return, bool* use_absolute) {
    int best = 1 + (column > 1 ? counted_cost(column - 1) : 0);  // CR, then forward
    *use_return = true;
    *use_absolute = false;
    if (counted_cost(column) < best) {  // HPA
        best = counted_cost(column);
        *use_return = false;
        *use_absolute = true;
    }
    if (from != 0 && from != column) {
        const int relative = counted_cost(from < column ? column - from : from - column);
        if (relative < best) {
            best = relative;
            *use_return = *use_absolute = false;
        }
    }
    if (from == column) {
        best = 0;
        *use_return = *use_absolute = false;
    }
    return best;
}

static void append_column_move(std::string& out, int from, int column) {
    bool use_return = false, use_absolute = false;
    if (column_move_cost(from, column, &use_return, &use_absolute) == 0) return;
    if (use_return) {
        out += '\r';
        if (column > 1) append_counted(out, column - 1, 'C');
    } else if (use_absolute) {
        append_counted(out, column, 'G');
    } else if (from < column) {
        append_counted(out, column - from, 'C');
    } else {
        append_counted(out, from - column, 'D');
    }
}

static int row_move_cost(int from, int row) {
    if (from == row) return 0;
    if (row == from + 1) return 1;  // LF
    return counted_cost(row > from ? row - from : from - row);
}

static void append_row_move(std::string& out, int from, int row) {
    if (from == row) return;
    if (row == from + 1) {
        out += '\n';  // output processing is off: only down a row
    } else if (row > from) {
        append_counted(out, row - from, 'B');
    } else {
        append_counted(out, from - row, 'A');
    }
}

static int position_cost(int row, int column) { return 4 + digit_count(row) + digit_count(column); }

// Moves the cursor to the terminal position by the cheapest of a full
// position and a row move followed by a column move.
static void move_to(std::string& out, TerminalPen& pen, int row, int column) {
    if (pen.row == row && pen.column == column) return;
    bool use_return = false, use_absolute = false;
    const int full = position_cost(row, column);
    if (pen.row != 0) {
        const int relative =
            row_move_cost(pen.row, row) + column_move_cost(pen.column, column, &use_return, &use_absolute);
        if (relative <= full) {
            append_row_move(out, pen.row, row);
            append_column_move(out, pen.column, column);
            pen.row = row;
            pen.column = column;
            return;
        }
    }
    out += "\x1b[";
    append_number(out, row);
    out += ';';
    append_number(out, column);
    out += 'H';
    pen.row = row;
    pen.column = column;
}

static int glyph_length(std::uint8_t glyph) {
    const char32_t code_point = Cp437Glyphs[glyph];
    return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : 3;
}

// Writes one cell at the pen's position, changing colours as needed.
static void write_cell(std::string& out, TerminalPen& pen, const RenderTarget& target, CellLook look) {
    // A blank shows no foreground, so the one in force serves, known or not.
    const int foreground = is_blank(look.glyph) ? pen.foreground : look.foreground;
    append_colour_sgr(out, target.colours, foreground, look.background, pen.foreground, pen.background);
    pen.foreground = foreground;
    pen.background = look.background;
    append_glyph(out, look.glyph);
    // After the last column the terminal waits to wrap; where the cursor is
    // then differs between terminals, so it counts as not known.
    pen.column = pen.column == target.terminal_columns ? 0 : pen.column + 1;
}

// Whether the cells between the pen and `cell` on its row can be written
// again more cheaply than the cursor can be moved over them.
static bool rewrite_is_cheaper(const ScreenFrame& next, const TerminalPen& pen, int cell, int column) {
    if (pen.column == 0 || column <= pen.column || column - pen.column > 4) return false;
    int rewrite_cost = 0;
    for (int skipped = cell - (column - pen.column); skipped < cell; ++skipped) {
        const CellLook look = frame_cell_look(next, skipped);
        const bool colours_hold =
            look.background == pen.background && (look.foreground == pen.foreground || is_blank(look.glyph));
        if (!colours_hold) return false;
        rewrite_cost += glyph_length(look.glyph);
    }
    bool use_return = false, use_absolute = false;
    return rewrite_cost < column_move_cost(pen.column, column, &use_return, &use_absolute);
}

void render_frame(const ScreenFrame* last, const ScreenFrame& next, const RenderTarget& target,
                  TerminalPen& pen, std::string& out) {
    const std::size_t frame_start = out.size();
    out += "\x1b[?2026h";
    const std::size_t body_start = out.size();
    if (last == nullptr) {
        // Nothing on the terminal is known: reset the colours and clear it all.
        out += "\x1b[0m\x1b[2J";
        pen = UnknownPen;
    }
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
        if (last != nullptr && same_bytes_same_look(*last, next, cell)) continue;
        const CellLook look = frame_cell_look(next, cell);
        if (last != nullptr && same_look(look, frame_cell_look(*last, cell))) continue;
        const int row = target.origin_row + cell / ScreenColumns + 1;
        const int column = target.origin_column + cell % ScreenColumns + 1;
        if (pen.cursor_shown != 0) {
            // Keep the cursor out of sight while cells are written.
            out += "\x1b[?25l";
            pen.cursor_shown = 0;
        }
        if (pen.row == row && rewrite_is_cheaper(next, pen, cell, column)) {
            for (int skipped = cell - (column - pen.column); skipped < cell; ++skipped) {
                write_cell(out, pen, target, frame_cell_look(next, skipped));
            }
        }
        move_to(out, pen, row, column);
        write_cell(out, pen, target, look);
    }
    // The console's cursor, where the program has it shown.
    if (next.cursor_visible) {
        move_to(out, pen, target.origin_row + next.cursor_row, target.origin_column + next.cursor_column);
        if (pen.cursor_shown != 1) {
            out += "\x1b[?25h";
            pen.cursor_shown = 1;
        }
    } else if (pen.cursor_shown != 0) {
        out += "\x1b[?25l";
        pen.cursor_shown = 0;
    }
    if (out.size() == body_start) {
        out.resize(frame_start);  // nothing changed: nothing to send
        return;
    }
    out += "\x1b[?2026l";
}
