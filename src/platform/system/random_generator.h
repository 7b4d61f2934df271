// The pseudo-random generator: values 0 to 32767 from a seed, the same sequence for the same seed.
#pragma once

namespace torvek {

void seed_random(unsigned seed);
// Seeds from the clock, as the program does once at start.
void seed_random_from_clock();
// The next value, 0 to 32767.
int next_random();

}  // namespace torvek
