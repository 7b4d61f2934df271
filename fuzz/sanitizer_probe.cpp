// Proof that the fuzz build's address checks see the faults they are there for: writes one byte
// past a block from operator new, as the targets allocate it, which must end the program with the sanitizer's report. A build
// where this returns 0 would let the targets run past such writes unseen.
#include <cstdio>
#include <memory>

#include "platform/heap_check.h"

int main() {
    // Linked as the targets are: with the heap check, and so with its operator new.
    torvek::checkmem();
    auto block = std::make_unique<char[]>(13);
    volatile int past = 13;
    block[past] = 1;
    std::printf("a write past a heap block was not caught\n");
    return 0;
}
