// Guarded heap blocks behind the replaced global operator new and delete, and the check over them.
#include "platform/system/heap_check.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

namespace torvek {
namespace {

// The header in front of every payload. The seal comes last, right before the payload, so that
// an underrun damages it first.
struct alignas(std::max_align_t) blockheader {
    std::uintptr_t prevcode;  // links, scrambled with linkkey
    std::uintptr_t nextcode;
    std::size_t size;     // payload bytes as requested
    std::uintptr_t seal;  // seal_of(this) while the header is sound
};
static_assert(sizeof(blockheader) == heapheaderbytes);
// malloc returns memory aligned for max_align_t; a header of whole max_align_t units keeps the
// payload so.
static_assert(sizeof(blockheader) % alignof(std::max_align_t) == 0);

// The links are stored scrambled so that the registry does not hold plain pointers to every block:
// a leak checker scanning memory would otherwise find each block reachable and never report one.
constexpr std::uintptr_t linkkey = static_cast<std::uintptr_t>(0xa5c3'96e1'5b2d'70f4ULL);
constexpr std::uintptr_t sealmagic = static_cast<std::uintptr_t>(0x7e1d'0c4b'a93f'2687ULL);
constexpr std::uintptr_t sealmix = static_cast<std::uintptr_t>(0x9e37'79b9'7f4a'7c15ULL);

// No zero byte in it: the commonest overrun is a string terminator written one byte too far.
constexpr unsigned char guardpattern[heapguardbytes] = {0xde, 0xad, 0xbe, 0xef, 0xfe, 0xed, 0xfa, 0xce};

// Allocations happen before main and after static destruction has begun, so all of this state is
// constant-initialised and needs no destructor.
struct blockregistry {
    std::uintptr_t headcode;
    std::size_t count;
};
constinit blockregistry live{static_cast<std::uintptr_t>(0) ^ linkkey, 0};
// Where the next round check goes on (scrambled like the links; null: at the head), how many
// blocks it has passed since it last started at the head, and how many were live then: the chain
// it walks cannot be longer than that, whatever came and went since.
struct roundcursor {
    std::uintptr_t atcode;
    std::size_t passed;
    std::size_t lapcount;
};
constinit roundcursor cursor{static_cast<std::uintptr_t>(0) ^ linkkey, 0, 0};
constinit std::mutex livelock;
static_assert(std::is_trivially_destructible_v<std::mutex>,
              "blocks are freed during static destruction, when the lock must still work");
// Set once damage has been reported: from then on damaged blocks are left alone, so the crash save
// can go on allocating and freeing around them.
constinit std::atomic<bool> failing{false};
using crashsavehook = void (*)(void*);
constinit crashsavehook crash_save = nullptr;
constinit void* crashcontext = nullptr;

std::uintptr_t encode(const blockheader* block) {
    return reinterpret_cast<std::uintptr_t>(block) ^ linkkey;
}

blockheader* decode(std::uintptr_t code) {
    return reinterpret_cast<blockheader*>(code ^ linkkey);
}

// Each step is a bijection in the field it takes in, so a change of any one field (or of the
// address the header sits at) always changes the seal.
std::uintptr_t seal_of(const blockheader* block) {
    std::uintptr_t h = sealmagic ^ reinterpret_cast<std::uintptr_t>(block);
    h = (h ^ block->prevcode) * sealmix;
    h = (h ^ block->nextcode) * sealmix;
    h = (h ^ static_cast<std::uintptr_t>(block->size)) * sealmix;
    return h ^ (h >> 29);
}

bool sealed(const blockheader* block) {
    return block->seal == seal_of(block);
}

unsigned char* guard_of(blockheader* block) {
    return reinterpret_cast<unsigned char*>(block + 1) + block->size;
}

// The block's own soundness; its header is trusted (for the size) only once the seal matches.
int block_status(blockheader* block) {
    if (!sealed(block)) return heapheaderdamaged;
    if (std::memcmp(guard_of(block), guardpattern, heapguardbytes) != 0) return heapguarddamaged;
    return heapintact;
}

// Neighbours' links change as blocks come and go. A neighbour whose header is already damaged is
// not resealed, so the damage stays visible instead of being blessed.
void set_prev(blockheader* block, const blockheader* prev) {
    const bool wassealed = sealed(block);
    block->prevcode = encode(prev);
    if (wassealed) block->seal = seal_of(block);
}

void set_next(blockheader* block, const blockheader* next) {
    const bool wassealed = sealed(block);
    block->nextcode = encode(next);
    if (wassealed) block->seal = seal_of(block);
}

// One block met on a walk from prev: its header, its back link and its guard, in that order.
int step_status(blockheader* block, const blockheader* prev) {
    if (!sealed(block)) return heapheaderdamaged;
    if (decode(block->prevcode) != prev) return heaplinksdamaged;
    if (std::memcmp(guard_of(block), guardpattern, heapguardbytes) != 0) return heapguarddamaged;
    return heapintact;
}

// Called with livelock held.
int walk_status() {
    const blockheader* prev = nullptr;
    std::size_t seen = 0;
    for (blockheader* block = decode(live.headcode); block != nullptr; block = decode(block->nextcode)) {
        if (++seen > live.count) return heaplinksdamaged;  // a loop, or blocks the count lost
        if (const int code = step_status(block, prev); code != heapintact) return code;
        prev = block;
    }
    return seen == live.count ? heapintact : heaplinksdamaged;
}

// Called with livelock held. The newest blocks, where a fresh fault most likely lands, and then
// the next slice of the round through the whole registry, which goes on where the last one ended:
// a check costs the same however many blocks there are, and every block is looked at within
// ceil(n / heaproundslice) + 1 checks, n the most blocks live meanwhile.
int slice_status() {
    const blockheader* prev = nullptr;
    std::size_t seen = 0;
    for (blockheader* block = decode(live.headcode); block != nullptr && seen < heapnewestslice;
         block = decode(block->nextcode)) {
        if (++seen > live.count) return heaplinksdamaged;
        if (const int code = step_status(block, prev); code != heapintact) return code;
        prev = block;
    }
    // Damage leaves the round where it was, so that the next check meets the same damage again.
    roundcursor next = cursor;
    blockheader* block = decode(next.atcode);
    if (block == nullptr) {
        block = decode(live.headcode);
        next.passed = 0;
        next.lapcount = live.count;
        prev = nullptr;
    } else {
        // The cursor's block was reached by a sound step and is still live (a release moves the
        // cursor on): its own seal is checked first, then that its neighbour still points at it.
        if (!sealed(block)) return heapheaderdamaged;
        prev = decode(block->prevcode);
        if (prev == nullptr) {
            if (decode(live.headcode) != block) return heaplinksdamaged;
        } else if (!sealed(prev)) {
            return heapheaderdamaged;
        } else if (decode(prev->nextcode) != block) {
            return heaplinksdamaged;
        }
    }
    for (std::size_t n = 0; n < heaproundslice && block != nullptr; ++n) {
        if (++next.passed > next.lapcount) return heaplinksdamaged;  // a loop in the chain
        if (const int code = step_status(block, prev); code != heapintact) return code;
        prev = block;
        block = decode(block->nextcode);
    }
    next.atcode = encode(block);
    cursor = next;
    return heapintact;
}

// Only stdio here, and nothing that allocates through operator new: the heap is not to be trusted.
void report_damage(int code) {
    failing.store(true);
    std::fprintf(stdout, "Heap not in good shape: %d\n", code);
    std::fputs("Attempting save before crash\n", stdout);
    std::fflush(stdout);
    if (crash_save != nullptr) crash_save(crashcontext);
    std::fflush(stdout);
}

void* allocate(std::size_t size) {
    if (size > SIZE_MAX - heapheaderbytes - heapguardbytes) throw std::bad_alloc();
    const std::size_t total = heapheaderbytes + size + heapguardbytes;
    void* raw = nullptr;
    while ((raw = std::malloc(total)) == nullptr) {
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
    auto* block = ::new (raw) blockheader{};
    block->size = size;
    std::memcpy(guard_of(block), guardpattern, heapguardbytes);

    const std::lock_guard<std::mutex> hold(livelock);
    blockheader* oldhead = decode(live.headcode);
    block->prevcode = encode(nullptr);
    block->nextcode = encode(oldhead);
    block->seal = seal_of(block);
    if (oldhead != nullptr) set_prev(oldhead, block);
    live.headcode = encode(block);
    ++live.count;
    return block + 1;
}

// Unused when the global forms are left to a sanitizer.
[[maybe_unused]] void* allocate_no_throw(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

[[maybe_unused]] void release(void* payload) noexcept {
    if (payload == nullptr) return;
    blockheader* block = static_cast<blockheader*>(payload) - 1;
    int code = heapintact;
    {
        const std::lock_guard<std::mutex> hold(livelock);
        code = block_status(block);
        blockheader* prev = nullptr;
        blockheader* next = nullptr;
        if (code == heapintact) {
            // The links are sealed, so they can be followed; whether they still agree with the
            // neighbours is another matter.
            prev = decode(block->prevcode);
            next = decode(block->nextcode);
            const blockheader* pointsback = prev != nullptr ? decode(prev->nextcode) : decode(live.headcode);
            if (pointsback != block || (next != nullptr && decode(next->prevcode) != block)) {
                code = heaplinksdamaged;
            }
        }
        if (code == heapintact) {
            if (prev != nullptr) {
                set_next(prev, next);
            } else {
                live.headcode = encode(next);
            }
            if (next != nullptr) set_prev(next, prev);
            if (decode(cursor.atcode) == block) cursor.atcode = encode(next);
            --live.count;
            // A second delete of the same block then meets a broken seal rather than stale links.
            block->seal = 0;
        }
    }
    if (code == heapintact) {
        std::free(block);
        return;
    }
    if (failing.load()) return;  // leave it where it is; the crash save is already under way
    report_damage(code);
    // The same end as checkmem's, so the disk-backed tables still remove their files. Should this
    // delete run from a static destructor, exit is entered a second time; the C library then goes
    // on with the destructors still due and ends with this code.
    std::exit(1);
}

}  // namespace

int heap_status() {
    const std::lock_guard<std::mutex> hold(livelock);
    return walk_status();
}

int heap_slice_status() {
    const std::lock_guard<std::mutex> hold(livelock);
    return slice_status();
}

std::size_t heap_live_blocks() {
    const std::lock_guard<std::mutex> hold(livelock);
    return live.count;
}

const void* heap_round_position() {
    const std::lock_guard<std::mutex> hold(livelock);
    const blockheader* block = decode(cursor.atcode);
    return block == nullptr ? nullptr : block + 1;
}

void checkmem() {
    if (failing.load()) return;
    const int code = heap_slice_status();
    if (code == heapintact) return;
    report_damage(code);
    std::exit(1);
}

void set_crash_save(void (*save)(void*), void* context) {
    crash_save = save;
    crashcontext = context;
}

}  // namespace torvek

// The replaceable global forms. Each must be defined outside any namespace. A fuzz build leaves
// them to the address sanitizer: its own guards see a stray byte at the instant it is read or
// written, where these would hide the first bytes past a block from it until the next check.
#ifndef TORVEK_NO_HEAP_GUARDS
void* operator new(std::size_t size) {
    return torvek::allocate(size);
}
void* operator new[](std::size_t size) {
    return torvek::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return torvek::allocate_no_throw(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return torvek::allocate_no_throw(size);
}

void operator delete(void* payload) noexcept {
    torvek::release(payload);
}
void operator delete[](void* payload) noexcept {
    torvek::release(payload);
}
void operator delete(void* payload, const std::nothrow_t&) noexcept {
    torvek::release(payload);
}
void operator delete[](void* payload, const std::nothrow_t&) noexcept {
    torvek::release(payload);
}
void operator delete(void* payload, std::size_t) noexcept {
    torvek::release(payload);
}
void operator delete[](void* payload, std::size_t) noexcept {
    torvek::release(payload);
}
#endif  // TORVEK_NO_HEAP_GUARDS
