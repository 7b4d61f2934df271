// The heap check: guarded blocks behind the global operator new, and the crash exit on damage.
#pragma once

#include <cstddef>

namespace torvek {

// Every block handed out by the global operator new / new[] (plain and nothrow forms) carries
// bookkeeping of our own: a header of heapheaderbytes right before its first byte, sealed with a
// magic word mixed with the header's fields and the block's address, and a guard pattern of
// heapguardbytes right after its last byte. All live blocks are chained in one registry.
// The std::align_val_t forms are the standard library's own and are not checked.
inline constexpr std::size_t heapheaderbytes = 32;
inline constexpr std::size_t heapguardbytes = 8;

// Result codes of heap_status, printed by checkmem. When several blocks are damaged, the code is
// that of the first damage met on the walk through the registry (for checkmem: on its slice).
inline constexpr int heapintact = 0;
// A block's header no longer matches its seal: something wrote before the block's first byte
// (an underrun) or into the bookkeeping of a block from elsewhere.
inline constexpr int heapheaderdamaged = 1;
// The guard after a block was overwritten: a write ran past the block's last byte.
inline constexpr int heapguarddamaged = 2;
// Every header is sound by itself but the registry no longer hangs together: a back link does not
// point to the block it came from, or the chain is longer or shorter than the count of live blocks
// (for example an old copy of a header written back over it).
inline constexpr int heaplinksdamaged = 3;

// Walks all live blocks. heapintact (0) when all are sound, otherwise one of the codes above.
int heap_status();

// What one checkmem looks at: the heapnewestslice blocks allocated last, and the next
// heaproundslice blocks of a round through the whole registry that each check takes on from where
// the one before ended. Its cost is thus the same with a thousand live blocks as with a million
// (a walk of them all at every key and pointer move made a long session crawl), and damage to any
// block is still found within ceil(live blocks / heaproundslice) + 1 checks. heap_status stays
// the whole walk.
inline constexpr std::size_t heapnewestslice = 16;
inline constexpr std::size_t heaproundslice = 256;

// The look of one checkmem, without its report and end: heapintact or the code of the damage met.
int heap_slice_status();
// How many blocks are live now.
std::size_t heap_live_blocks();
// The first byte of the block the round goes on from at the next check; nullptr when it starts
// again from the newest block.
const void* heap_round_position();

// Returns when the blocks it looks at are intact. Otherwise prints "Heap not in good shape: "
// with the code and "Attempting save before crash" on standard output, runs the crash-save hook and ends the program
// with exit code 1. While the crash save runs, calls to checkmem return at once, so the save can
// release lists (which checks the heap) without starting over.
//
// Deleting a damaged block reports the same way and ends the program too; the damaged block is
// never handed back to the allocator. While a crash save runs, damaged blocks it deletes are left
// where they are.
void checkmem();

// Installs the function that saves the level when the heap is found damaged, called with
// context; nullptr removes it.
void set_crash_save(void (*save)(void*), void* context = nullptr);

}  // namespace torvek
