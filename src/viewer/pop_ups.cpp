// Stand-ins until the pop-ups and side commands land.
#include "viewer/viewer.hpp"

void show_help_box() { read_key(); }
void show_no_function_notice() { read_key(); }
void blank_screen() {}
void print_text() {}
void open_dos_shell() {}
