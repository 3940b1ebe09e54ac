// What the POSIX host's files share among themselves: the reset of each
// record that reset_host puts back.
#pragma once

void find_reset();
void diagnostic_reset();
void limit_reset();  // every limit forgotten, said or not
