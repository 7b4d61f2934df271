// The pseudo-random generator: values 0 to 32767 from a seed, the same sequence for the same seed.
#pragma once

namespace torvek {

void seedrandom(unsigned seed);
// Seeds from the clock, as the program does once at start.
void seedrandomfromclock();
// The next value, 0 to 32767.
int nextrandom();

}  // namespace torvek
