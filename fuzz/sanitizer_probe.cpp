// Proof that the fuzz build's checks see the faults they are there for, run before the targets:
//   sanitizer_probe heap   writes one byte past a block from operator new, as the targets
//                          allocate it;
//   sanitizer_probe ub     overflows a signed addition.
// Each must end the program with the sanitizer's report. A build where either returns 0 would
// let the targets run past such faults unseen (an undefined-behaviour check that only prints
// does not fail a fuzz run).
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/system/heap_check.h"

int main(int argc, char** argv) {
    // Linked as the targets are: with the heap check, and so with its operator new if any.
    torvek::checkmem();
    if (argc == 2 && std::strcmp(argv[1], "heap") == 0) {
        auto block = std::make_unique<char[]>(13);
        volatile int past = 13;
        block[past] = 1;
        std::printf("a write past a heap block was not caught\n");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "ub") == 0) {
        volatile int large = INT_MAX;
        const int sum = large + 1;
        std::printf("a signed overflow (%d) went on\n", sum);
        return 0;
    }
    std::fprintf(stderr, "usage: %s heap|ub\n", argv[0]);
    return 2;
}
