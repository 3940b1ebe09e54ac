// The renderer: each cell's look (pc/cell_look.hpp), a diff against the last frame, the terminal
// moving what it shows where it can, the cells written grouped by colour with SGR only where the
// colours change, the cheapest cursor move between them, and REP for runs of one glyph.
#include "vt/renderer.hpp"

#include <charconv>
#include <cstring>
#include <string_view>

#include "pc/cell_look.hpp"
#include "pc/screen.hpp"
#include "vga/cp437.hpp"
#include "vt/colours.hpp"
#include "vt/screen_moves.hpp"

static int digit_count(int number) { return number >= 100 ? 3 : number >= 10 ? 2 : 1; }

// A CSI sequence with one count, the count left out when it is 1.
static int counted_cost(int count) { return count == 1 ? 3 : 3 + digit_count(count); }

// The bytes of a frame as they are made: gathered here and added to the
// output a kilobyte at a time, so that a cell costs a few stores, not calls
// into the string.
struct FrameBytes {
    std::string* out;
    std::size_t used;
    char bytes[1024];
};

static void flush(FrameBytes& frame) {
    frame.out->append(frame.bytes, frame.used);
    frame.used = 0;
}

// Where `length` more bytes (at most the buffer's size) go.
static char* room(FrameBytes& frame, std::size_t length) {
    if (frame.used + length > sizeof frame.bytes) flush(frame);
    return frame.bytes + frame.used;
}

static void put(FrameBytes& frame, char byte) {
    *room(frame, 1) = byte;
    ++frame.used;
}

static void append_counted(FrameBytes& frame, int count, char final_byte) {
    char* const start = room(frame, 16);
    char* end = start;
    *end++ = '\x1b';
    *end++ = '[';
    if (count != 1) end = std::to_chars(end, end + 11, count).ptr;
    *end++ = final_byte;
    frame.used += static_cast<std::size_t>(end - start);
}

// The ways along a row: carriage return then forward, to the column (HPA),
// forward or back by a count; none when the cursor is there.
enum class ColumnWay { none, carriage_return, absolute, relative };

struct ColumnMove {
    int cost;  // in bytes
    ColumnWay way;
};

// The cheapest way from the pen's column to `column` on the same row.
static ColumnMove column_move(int from, int column) {
    if (from == column) return {0, ColumnWay::none};
    ColumnMove best = {1 + (column > 1 ? counted_cost(column - 1) : 0), ColumnWay::carriage_return};
    if (counted_cost(column) < best.cost) best = {counted_cost(column), ColumnWay::absolute};
    if (from != 0) {
        const int relative = counted_cost(from < column ? column - from : from - column);
        if (relative < best.cost) best = {relative, ColumnWay::relative};
    }
    return best;
}

static void append_column_move(FrameBytes& frame, int from, int column) {
    switch (column_move(from, column).way) {
    case ColumnWay::none:
        break;
    case ColumnWay::carriage_return:
        put(frame, '\r');
        if (column > 1) append_counted(frame, column - 1, 'C');
        break;
    case ColumnWay::absolute:
        append_counted(frame, column, 'G');
        break;
    case ColumnWay::relative:
        if (from < column)
            append_counted(frame, column - from, 'C');
        else
            append_counted(frame, from - column, 'D');
        break;
    }
}

static int row_move_cost(int from, int row) {
    if (from == row) return 0;
    if (row == from + 1) return 1;  // LF
    return counted_cost(row > from ? row - from : from - row);
}

static void append_row_move(FrameBytes& frame, int from, int row) {
    if (from == row) return;
    if (row == from + 1) {
        put(frame, '\n');  // output processing is off: only down a row
    } else if (row > from) {
        append_counted(frame, row - from, 'B');
    } else {
        append_counted(frame, from - row, 'A');
    }
}

static int position_cost(int row, int column) { return 4 + digit_count(row) + digit_count(column); }

// What moving the cursor to the terminal position costs, in bytes.
static int move_cost(const TerminalPen& pen, int row, int column) {
    if (pen.row == row && pen.column == column) return 0;
    const int full = position_cost(row, column);
    if (pen.row == 0) return full;
    const int relative = row_move_cost(pen.row, row) + column_move(pen.column, column).cost;
    return relative < full ? relative : full;
}

// Moves the cursor to the terminal position by the cheapest of a full
// position and a row move followed by a column move.
static void move_to(FrameBytes& frame, TerminalPen& pen, int row, int column) {
    if (pen.row == row && pen.column == column) return;
    const int full = position_cost(row, column);
    if (pen.row != 0) {
        const int relative = row_move_cost(pen.row, row) + column_move(pen.column, column).cost;
        if (relative <= full) {
            append_row_move(frame, pen.row, row);
            append_column_move(frame, pen.column, column);
            pen.row = row;
            pen.column = column;
            return;
        }
    }
    char* const start = room(frame, 32);  // two numbers of at most 11 characters
    char* end = start;
    *end++ = '\x1b';
    *end++ = '[';
    end = std::to_chars(end, end + 11, row).ptr;
    *end++ = ';';
    end = std::to_chars(end, end + 11, column).ptr;
    *end++ = 'H';
    frame.used += static_cast<std::size_t>(end - start);
    pen.row = row;
    pen.column = column;
}

static int glyph_length(const RenderTarget& target, std::uint8_t glyph) {
    return target.narrow != nullptr ? 1 : glyph_utf8(glyph).length;
}

static bool colours_hold(const TerminalPen& pen, CellLook look) {
    return look.background == pen.background && (look.foreground == pen.foreground || is_blank(look.glyph));
}

// Writes one cell at the pen's position, changing colours as needed.
static void write_cell(FrameBytes& frame, TerminalPen& pen, const RenderTarget& target, CellLook look) {
    // A blank shows no foreground, so the one in force serves, known or not.
    const int foreground = is_blank(look.glyph) ? pen.foreground : look.foreground;
    char* const at = room(frame, LongestColourSgr + 3);
    std::size_t length =
        colour_sgr(at, target.colours, foreground, look.background, pen.foreground, pen.background);
    pen.foreground = foreground;
    pen.background = look.background;
    if (target.narrow != nullptr) {
        frame.used += length;
        flush(frame);
        append_narrow_glyph(*frame.out, *target.narrow, look.glyph, pen.in_alternate);
    } else {
        const Utf8Glyph& glyph = glyph_utf8(look.glyph);
        for (std::size_t k = 0; k < glyph.length; ++k) at[length + k] = glyph.bytes[k];
        frame.used += length + glyph.length;
    }
    // After the last column the terminal waits to wrap; where the cursor is
    // then differs between terminals, so it counts as not known.
    pen.column = pen.column == target.terminal_columns ? 0 : pen.column + 1;
}

// Whether the cells between the pen and `cell` on its row can be written
// again more cheaply than the cursor can be moved over them.
static bool rewrite_is_cheaper(const CellLook* next, const TerminalPen& pen, const RenderTarget& target,
                               int cell, int column) {
    if (pen.column == 0 || column <= pen.column || column - pen.column > 4) return false;
    int rewrite_cost = 0;
    for (int skipped = cell - (column - pen.column); skipped < cell; ++skipped) {
        if (!colours_hold(pen, next[skipped])) return false;
        rewrite_cost += glyph_length(target, next[skipped].glyph);
    }
    return rewrite_cost < column_move(pen.column, column).cost;
}

// The cells a frame must write and the order it takes them in: colour
// groups (a list per background and foreground, blanks by background only)
// in reading order, so the writer can take the next cell of the colours in
// force instead of changing colours for the cell next to the pen.
constexpr int BlankKey = 16;  // blanks: any foreground
constexpr int ColourKeys = 16 * 17;

struct CellsToWrite {
    bool pending[ScreenCells];
    std::int16_t next_of_key[ScreenCells];  // the next cell of the same colour key, or -1
    std::int16_t key_head[ColourKeys];      // the first pending cell of each key, or -1
    std::int16_t key_tail[ColourKeys];
    int first_pending;  // no pending cell comes before it
    int left;
};

static int colour_key(CellLook look) {
    return look.background * 17 + (is_blank(look.glyph) ? BlankKey : look.foreground);
}

// The pending cells of the rows marked, by colour key; none elsewhere.
static void collect_cells(const CellLook* next, const ShownScreen& shown, const bool* rows,
                          CellsToWrite& cells) {
    for (int key = 0; key < ColourKeys; ++key) cells.key_head[key] = cells.key_tail[key] = -1;
    cells.first_pending = ScreenCells;
    cells.left = 0;
    std::memset(cells.pending, 0, sizeof cells.pending);
    std::memset(cells.next_of_key, 0xFF, sizeof cells.next_of_key);  // all -1
    for (int row = 0; row < ScreenRows; ++row) {
        if (!rows[row]) continue;
        for (int cell = row * ScreenColumns; cell < (row + 1) * ScreenColumns; ++cell) {
            const CellLook look = next[cell];
            const CellLook now = shown.looks[cell];
            const bool pending = !shown.known[cell] || now.glyph != look.glyph ||
                                 now.foreground != look.foreground || now.background != look.background;
            if (!pending) continue;
            cells.pending[cell] = true;
            if (cells.first_pending == ScreenCells) cells.first_pending = cell;
            ++cells.left;
            const int key = colour_key(look);
            if (cells.key_tail[key] < 0)
                cells.key_head[key] = static_cast<std::int16_t>(cell);
            else
                cells.next_of_key[cells.key_tail[key]] = static_cast<std::int16_t>(cell);
            cells.key_tail[key] = static_cast<std::int16_t>(cell);
        }
    }
}

// The first pending cell of a colour key, or -1.
static int first_of_key(CellsToWrite& cells, int key) {
    while (cells.key_head[key] >= 0 && !cells.pending[cells.key_head[key]]) {
        cells.key_head[key] = cells.next_of_key[cells.key_head[key]];
    }
    return cells.key_head[key];
}

// The screen cell the pen is on, or -1 off the screen or when not known.
static int cell_at_pen(const TerminalPen& pen, const RenderTarget& target) {
    const int row = pen.row - target.origin_row - 1;
    const int column = pen.column - target.origin_column - 1;
    if (pen.row == 0 || pen.column == 0 || row < 0 || row >= ScreenRows || column < 0 ||
        column >= ScreenColumns)
        return -1;
    return row * ScreenColumns + column;
}

// The bytes of the SGR that changes the pen's colours to these.
static int colour_change_cost(ColourMode mode, int foreground, int background, const TerminalPen& pen) {
    const bool new_foreground = foreground != pen.foreground, new_background = background != pen.background;
    if (!new_foreground && !new_background) return 0;
    int cost = 3;
    if (new_foreground && foreground >= 0) cost += colour_parameters_length(mode, foreground, false);
    if (new_background && background >= 0) cost += colour_parameters_length(mode, background, true);
    return cost + (new_foreground && new_background ? 1 : 0);
}

// The cell to write next: the one at the pen when it needs no colour
// change; else one in the colours in force when moving there costs less
// than the colour change the one at the pen needs; else the one at the
// pen; else the first pending cell.
static int choose_next_cell(const CellLook* next, CellsToWrite& cells, const TerminalPen& pen,
                            const RenderTarget& target) {
    int at_pen = cell_at_pen(pen, target);
    if (at_pen >= 0 && !cells.pending[at_pen]) at_pen = -1;
    if (at_pen >= 0 && colours_hold(pen, next[at_pen])) return at_pen;
    int same = -1;
    if (pen.background >= 0) {
        const int base = pen.background * 17;
        const int blank = first_of_key(cells, base + BlankKey);
        same = pen.foreground >= 0 ? first_of_key(cells, base + pen.foreground) : -1;
        if (same < 0 || (blank >= 0 && blank < same)) same = blank;
    }
    if (same >= 0) {
        if (at_pen < 0) return same;
        const CellLook look = next[at_pen];
        const int change = colour_change_cost(
            target.colours, is_blank(look.glyph) ? pen.foreground : look.foreground, look.background, pen);
        const int row = target.origin_row + same / ScreenColumns + 1;
        const int column = target.origin_column + same % ScreenColumns + 1;
        if (move_cost(pen, row, column) < change) return same;
    }
    if (at_pen >= 0) return at_pen;
    while (!cells.pending[cells.first_pending]) ++cells.first_pending;
    return cells.first_pending;
}

// After the cell just written, the pending cells right of it on its row
// with the same glyph and colours, as one REP where that is shorter; in
// tmux before 3.5 only after a glyph of one byte.
static int repeat_run(const CellLook* next, CellsToWrite& cells, const RenderTarget& target, TerminalPen& pen,
                      int cell, FrameBytes& frame) {
    const CellLook look = next[cell];
    if (target.repeat == Repeat::none) return 0;
    if (target.repeat == Repeat::one_byte_glyphs && glyph_length(target, look.glyph) != 1) return 0;
    // What REP repeats in the line-drawing set differs between terminals.
    if (target.narrow != nullptr && target.narrow->alternate[look.glyph]) return 0;
    int run = 0;
    // A REP that leaves the cursor in the last column or beyond is left
    // out: some terminals (libvterm among them) lose the next glyph after it.
    int row_end = (cell / ScreenColumns + 1) * ScreenColumns;
    const int room = target.terminal_columns - 1 - pen.column;
    if (cell + 1 + room < row_end) row_end = cell + 1 + room;
    while (cell + run + 1 < row_end && cells.pending[cell + run + 1]) {
        const CellLook other = next[cell + run + 1];
        if (other.glyph != look.glyph || other.background != look.background ||
            (!is_blank(look.glyph) && other.foreground != look.foreground))
            break;
        ++run;
    }
    if (run == 0 || run * glyph_length(target, look.glyph) <= counted_cost(run)) return 0;
    append_counted(frame, run, 'b');
    for (int k = 1; k <= run; ++k) cells.pending[cell + k] = false;
    pen.column += run;
    return run;
}

static void write_cells(const CellLook* next, CellsToWrite& cells, const RenderTarget& target,
                        TerminalPen& pen, FrameBytes& frame) {
    while (cells.left > 0) {
        const int cell = choose_next_cell(next, cells, pen, target);
        const int row = target.origin_row + cell / ScreenColumns + 1;
        const int column = target.origin_column + cell % ScreenColumns + 1;
        if (pen.row == row && rewrite_is_cheaper(next, pen, target, cell, column)) {
            for (int skipped = cell - (column - pen.column); skipped < cell; ++skipped) {
                write_cell(frame, pen, target, next[skipped]);
                if (cells.pending[skipped]) {
                    cells.pending[skipped] = false;
                    --cells.left;
                }
            }
        }
        move_to(frame, pen, row, column);
        write_cell(frame, pen, target, next[cell]);
        cells.pending[cell] = false;
        --cells.left;
        if (pen.column != 0) cells.left -= repeat_run(next, cells, target, pen, cell, frame);
    }
}

// A cell's look as the terminal is to show it: without UTF-8, the full
// block █ is a blank in the block's colour, exact in any character set.
static CellLook look_sent(const RenderTarget& target, CellLook look) {
    if (target.narrow == nullptr || look.glyph != 0xDB) return look;
    return {' ', look.foreground, look.foreground};
}

// The looks of one row: the next frame's, and what the terminal shows (the
// last frame's; nothing known without one).
static void take_row_looks(const ScreenFrame* last, const ScreenFrame& next, const RenderTarget& target,
                           int row, CellLook* next_looks, ShownScreen& shown) {
    const int first = row * ScreenColumns;
    const std::uint8_t* next_bytes = next.cells.data() + row * RowBytes;
    for (int column = 0; column < ScreenColumns; ++column) {
        next_looks[first + column] =
            look_sent(target, cell_look(next_bytes[column * 2], next_bytes[column * 2 + 1], next.blink_mode,
                                        next.blink_hidden));
    }
    std::memset(shown.known + first, last != nullptr, ScreenColumns);
    if (last == nullptr) return;
    // Equal bytes look the same unless they blink and the blink mode or
    // phase differs.
    const bool same_blink = last->blink_mode == next.blink_mode && last->blink_hidden == next.blink_hidden;
    const std::uint8_t* last_bytes = last->cells.data() + row * RowBytes;
    for (int column = 0; column < ScreenColumns; ++column) {
        const std::uint8_t glyph = last_bytes[column * 2], attribute = last_bytes[column * 2 + 1];
        const bool same_bytes = glyph == next_bytes[column * 2] && attribute == next_bytes[column * 2 + 1];
        shown.looks[first + column] =
            same_bytes && (!(attribute & 0x80) || same_blink)
                ? next_looks[first + column]
                : look_sent(target, cell_look(glyph, attribute, last->blink_mode, last->blink_hidden));
    }
}

void render_frame(const ScreenFrame* last, const ScreenFrame& next, const RenderTarget& target,
                  TerminalPen& pen, std::string& out) {
    // A frame opens in synchronized output, taken back at the end when the
    // frame is small: an opening put in front afterwards would move the
    // whole frame.
    constexpr std::string_view BeginSynchronized = "\x1b[?2026h";
    const std::size_t frame_start = out.size();
    out += BeginSynchronized;
    CellLook next_looks[ScreenCells];
    ShownScreen shown;
    // Only the rows whose bytes differ (all of them when the blink changed)
    // can look different: the clock sweep changes a few cells a frame.
    const bool blink_changed =
        last != nullptr && (last->blink_mode != next.blink_mode || last->blink_hidden != next.blink_hidden);
    bool rows[ScreenRows];
    for (int row = 0; row < ScreenRows; ++row) {
        rows[row] = last == nullptr || blink_changed ||
                    std::memcmp(&last->cells[static_cast<std::size_t>(row * RowBytes)],
                                &next.cells[static_cast<std::size_t>(row * RowBytes)], RowBytes) != 0;
        if (rows[row]) take_row_looks(last, next, target, row, next_looks, shown);
    }
    if (last == nullptr) {
        // Nothing on the terminal is known: reset the colours and clear it all.
        out += "\x1b[0m\x1b[2J";
        pen = UnknownPen;
        if (target.narrow != nullptr) out += target.narrow->enable_alternate;
    }
    CellsToWrite cells;
    collect_cells(next_looks, shown, rows, cells);
    if (cells.left > 0) {
        if (pen.cursor_shown != 0) {
            // Keep the cursor out of sight while cells are written.
            out += "\x1b[?25l";
            pen.cursor_shown = 0;
        }
        // A move can pay only where many cells change (a row's worth: fewer
        // cannot make up a moved row, nor 8 cells moved in a row, in any
        // effect); it may bring any row.
        if (last != nullptr && cells.left >= ScreenColumns) {
            for (int row = 0; row < ScreenRows; ++row) {
                if (!rows[row]) take_row_looks(last, next, target, row, next_looks, shown);
                rows[row] = true;
            }
            const std::size_t before_moves = out.size();
            append_screen_moves(next_looks, shown, target, pen, out);
            if (out.size() != before_moves) collect_cells(next_looks, shown, rows, cells);
        }
        FrameBytes frame;
        frame.out = &out;
        frame.used = 0;
        write_cells(next_looks, cells, target, pen, frame);
        flush(frame);
        // Out of the line-drawing set again: whatever is written next finds
        // the terminal's own characters.
        if (target.narrow != nullptr && pen.in_alternate != 0) {
            out += target.narrow->leave_alternate;
            pen.in_alternate = 0;
        }
    }
    // The console's cursor, where the program has it shown.
    if (next.cursor_visible) {
        FrameBytes frame;
        frame.out = &out;
        frame.used = 0;
        move_to(frame, pen, target.origin_row + next.cursor_row, target.origin_column + next.cursor_column);
        flush(frame);
        if (pen.cursor_shown != 1) {
            out += "\x1b[?25h";
            pen.cursor_shown = 1;
        }
    } else if (pen.cursor_shown != 0) {
        out += "\x1b[?25l";
        pen.cursor_shown = 0;
    }
    if (out.size() - frame_start - BeginSynchronized.size() >= SynchronizedFrameBytes)
        out += "\x1b[?2026l";
    else
        out.erase(frame_start, BeginSynchronized.size());
}
