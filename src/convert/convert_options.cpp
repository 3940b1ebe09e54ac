// korvex-convert's options, one a line, and its help text.
#include "convert/convert_options.hpp"

// The long name, the short letter, what the value is (nullptr: none).
constexpr OptionRow ConvertOptions[ConvertOptionCount] = {
    {"help", 'h', nullptr, HelpOption},
    {"version", 'V', nullptr, VersionOption},
    {"row", 0, "the picture's first row shown, 1 or more", RowOption},
    {"col", 0, "the picture's first column shown, 1 or more", ColOption},
    {"split", 0, nullptr, SplitOption},
    {"encoding", 0, "cp437 or utf-8", EncodingOption},
    {"ansi", 0, "dos or terminal", AnsiOption},
    {"window", 0, "ROWS,WIDTH,TOP,LEFT", WindowOption},
    {"attr", 0, "an attribute, decimal or 0xNN", AttrOption},
    {"bright", 0, nullptr, BrightOption},
    {"no-wrap", 0, nullptr, NoWrapOption},
    {"to", 0, "deb, det, ans, bin or txt", ToOption},
    {"replace", 0, nullptr, ReplaceOption},
    {"info", 0, nullptr, InfoOption},
};
// A row left out or out of place would read as another option.
static_assert([] {
    // Each row must sit at the index its id names, so an id can serve as the index of its own row.
    // Were the "split" row dropped, index 4 would hold EncodingOption, which is 5, and the build
    // would stop. Were the last row dropped, the array would still have ConvertOptionCount
    // elements, the final one zero-filled: its id 0 differs from 13, and its name is null.
    for (int i = 0; i < ConvertOptionCount; ++i)
        if (ConvertOptions[i].id != i || ConvertOptions[i].name == nullptr) return false;
    // Reached only when every row has passed. The check covers order and names alone: a wrong
    // short letter or value description, or an option with no line in ConvertUsage, still
    // compiles.
    return true;
}());

// The literals join into one string, so each line needs its own \n. The defaults quoted here, such
// as 15,60,5,11 and 0x1F, are plain text not derived from the values the program uses, so a
// changed default must be changed here too. The header's extern declaration gives this const array
// external linkage; without it the name would be local to this source file. That declaration gives
// no size, so other files must read up to the closing NUL.
const char ConvertUsage[] =
    "Usage: korvex-convert [OPTION]... IN OUT\n"
    "       korvex-convert [OPTION]... DECKFILE OUTDIR\n"
    "       korvex-convert --info FILE\n"
    "Make KORVEX screen images (.DEB) from art (.ANS .ASC .NFO .DIZ .TXT .BIN .XB),\n"
    "art (.ANS .BIN .TXT) from screen images, text documents (.DET) from UTF-8 text\n"
    "(.txt .md), and a whole presentation from a deck file. OUT - is standard\n"
    "output (not a terminal): a .DEB from art, a .DET from .md, .ANS from a .DEB.\n"
    "\n"
    "  --row=N           the screen starts at the picture's row N (default 1)\n"
    "  --col=N           the screen starts at the picture's column N (default 1)\n"
    "  --split           one screen image for every 25 rows and 80 columns:\n"
    "                    OUT01.DEB, OUT02.DEB, ... (the first 25 rows left to right,\n"
    "                    then the next)\n"
    "  --encoding=E      read ANSI art as cp437 or utf-8 (default: UTF-8 when its\n"
    "                    bytes are UTF-8 with characters beyond ASCII and SAUCE\n"
    "                    names no font)\n"
    "  --ansi=RULES      read ANSI art by dos (ANSI.SYS) or terminal rules\n"
    "                    (default: terminal for UTF-8 art, dos for code page 437)\n"
    "  --window=R,W,T,L  the text window: rows, width, top row, left column\n"
    "                    (default 15,60,5,11)\n"
    "  --attr=N          the text's attribute, decimal or 0xNN (default 0x1F)\n"
    "  --bright          bright backgrounds instead of blinking\n"
    "  --no-wrap         keep the text's lines as they are\n"
    "  --to=KIND         what OUT - gets: deb, det, ans, bin or txt\n"
    "  --replace         remove the .DEB and .DET files in OUTDIR that the deck does\n"
    "                    not write\n"
    "  --info            show what an art file or a pack (.ZIP ...) holds\n"
    "  -h, --help        show this text\n"
    "  -V, --version     show the version\n"
    "\n"
    "A value follows '=' or comes as the next word (--row=3, --row 3);\n"
    "'--' ends the options, so a file name may then begin with '-'.\n";
