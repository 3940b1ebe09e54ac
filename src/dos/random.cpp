// The 15-bit pseudo-random numbers: a linear congruential generator, the
// one of the DOS C libraries, seeded once at start-up.
#include <cstdint>
#include "dos/dos.hpp"

static std::uint32_t random_state = 1;

void seed_random(std::uint16_t seed) { random_state = seed; }

int random15() {
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int>((random_state >> 16) & 0x7FFF);
}
