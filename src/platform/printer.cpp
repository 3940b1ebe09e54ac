// The printer device.
#include "platform/platform.hpp"

void printer_put(std::uint8_t byte) { (void)byte; }

void printer_end_job() {}
