// The POSIX host's records back as at start-up: no search under way and
// no diagnostic waiting, no limit said.
#include "host/host.hpp"
#include "host/posix/posix_host.hpp"

void reset_host() {
    find_reset();
    diagnostic_reset();
    limit_reset();
}
