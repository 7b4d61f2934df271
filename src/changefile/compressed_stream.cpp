// File streams that compress what is written to change files and expand it again when read.
#include "changefile/compressed_stream.h"

#include <cerrno>
#include <cstring>

#include "level/byte_codec.h"
#include "platform/system/fault_points.h"

namespace torvek {

// ---- cpofstream ----

cpofstream::cpofstream(const char* name) {
    open(name);
}

cpofstream::~cpofstream() {
    close();
}

void cpofstream::open(const char* name) {
    close();
    init();
    open_file(name);
}

void cpofstream::open_file(const char* name) {
    // Written from the first byte without cutting an existing file: bytes of a longer old file
    // may stay after the end marker, where no reader looks.
    std::ofstream::open(name, std::ios::binary | std::ios::in | std::ios::out);
    if (!is_open()) {
        std::ofstream::clear();
        std::ofstream::open(name, std::ios::binary | std::ios::out);
    }
}

void cpofstream::init() {
    error_ = 0;
    inbuf = std::make_unique<std::uint8_t[]>(CBUF_SIZE);
    outbuf = std::make_unique<std::uint8_t[]>(CBUF_SIZE);
    hash_table = std::make_unique<std::uint16_t[]>(HASH_LEN);
    idx = 0;
    reset();
}

void cpofstream::reset() {
    if (hash_table) clear_dictionary(hash_table.get());
}

void cpofstream::clear() {
    inbuf.reset();
    outbuf.reset();
    hash_table.reset();
    idx = 0;
}

cpofstream& cpofstream::write(const char* bytes, std::streamsize n) {
    fillbuf(bytes, n);
    return *this;
}

void cpofstream::fillbuf(const char* bytes, std::streamsize n) {
    if (!inbuf) {
        setstate(std::ios::badbit);  // no file was ever opened: nowhere to keep the bytes
        return;
    }
    while (n > 0) {
        const auto take = static_cast<int>(std::min<std::streamsize>(n, CBUF_SIZE - idx));
        std::memcpy(inbuf.get() + idx, bytes, static_cast<std::size_t>(take));
        idx += take;
        bytes += take;
        n -= take;
        if (idx == CBUF_SIZE) encode();
    }
}

cpofstream& cpofstream::operator<<(const char* text) {
    fillbuf(text, static_cast<std::streamsize>(std::strlen(text) + 1));
    return *this;
}

cpofstream& cpofstream::operator<<(const void* pointer) {
    const auto value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
    std::uint8_t bytes[4];
    ByteWriter(bytes).i32(static_cast<std::int32_t>(value));
    fillbuf(reinterpret_cast<const char*>(bytes), 4);
    return *this;
}

void cpofstream::encode() {
    if (!inbuf) return;
    const int length = compress(inbuf.get(), idx, outbuf.get(), hash_table.get());
    // The length word is signed: negative for a block stored as it came.
    std::uint8_t word[2];
    ByteWriter(word).i16(static_cast<std::int16_t>(length));
    put_bytes(reinterpret_cast<const char*>(word), 2);
    put_bytes(reinterpret_cast<const char*>(outbuf.get()), length < 0 ? -length : length);
    idx = 0;
}

// The file's own write, remembering the system's reason for the first failure.
void cpofstream::put_bytes(const char* bytes, std::streamsize n) {
    if (const int err = fault_at("write"); err != 0) {
        note_error(err);
        return;
    }
    errno = 0;
    if (!std::ofstream::write(bytes, n)) note_error(errno);
}

void cpofstream::note_error(int err) {
    setstate(std::ios::badbit);
    if (error_ == 0) error_ = err != 0 ? err : EIO;
}

cpofstream& cpofstream::flush() {
    if (!inbuf) return *this;
    if (idx != 0) encode();
    const char marker[2] = {0, 0};  // a length of zero
    put_bytes(marker, 2);
    errno = 0;
    if (!std::ofstream::flush()) note_error(errno);
    reset();
    return *this;
}

void cpofstream::close() {
    if (!inbuf) return;
    flush();
    clear();
    errno = 0;
    std::ofstream::close();
    if (fail()) note_error(errno);
}

// ---- cpifstream ----

cpifstream::cpifstream(const char* name) {
    open(name);
}

cpifstream::~cpifstream() {
    close();
}

void cpifstream::open(const char* name) {
    close();
    init();
    open_file(name);
}

void cpifstream::open_file(const char* name) {
    std::ifstream::open(name, std::ios::binary | std::ios::in);
    flags(std::ios::fmtflags{});
}

void cpifstream::init() {
    inbuf = std::make_unique<std::uint8_t[]>(CBUF_SIZE);
    outbuf = std::make_unique<std::uint8_t[]>(CBUF_SIZE);
    idx = 0;
    o_len = 0;
    all_done = 0;
    count = 0;
}

void cpifstream::clear() {
    inbuf.reset();
    outbuf.reset();
    idx = 0;
    o_len = 0;
}

void cpifstream::close() {
    if (!inbuf) return;
    clear();
    std::ifstream::close();
}

void cpifstream::damaged() {
    // Nothing more is read from a file that broke the format; what was handed out stays valid.
    all_done = 1;
    idx = 0;
    o_len = 0;
    setstate(std::ios::failbit);
}

void cpifstream::decode() {
    idx = 0;
    o_len = 0;
    std::uint8_t word[2];
    std::ifstream::read(reinterpret_cast<char*>(word), 2);
    if (gcount() != 2) {
        damaged();  // the file ends without an end marker
        return;
    }
    std::int16_t length = 0;
    ByteReader(word, sizeof word).i16(length);
    if (length == 0) {
        all_done = 1;
        return;
    }
    const int size = length < 0 ? -length : length;
    if (size > CBUF_SIZE) {
        damaged();
        return;
    }
    std::uint8_t* const to = length < 0 ? outbuf.get() : inbuf.get();
    std::ifstream::read(reinterpret_cast<char*>(to), size);
    if (gcount() != size) {
        damaged();
        return;
    }
    if (length < 0) {
        o_len = size;
        return;
    }
    const int produced = decompress(inbuf.get(), size, outbuf.get());
    if (produced < 0) {
        damaged();
        return;
    }
    o_len = produced;
}

bool cpifstream::ready() {
    if (!inbuf) return false;
    // A block may decode to nothing; each decode consumes file bytes, so this ends.
    while (idx == o_len && !all_done) {
        if (fail()) {
            damaged();
            break;
        }
        decode();
    }
    return idx < o_len;
}

cpifstream& cpifstream::read(char* bytes, std::streamsize n) {
    getbuf(bytes, n);
    return *this;
}

void cpifstream::getbuf(char* bytes, std::streamsize n) {
    while (n > 0) {
        if (!ready()) {
            // Bytes past the end marker or past damage are zeros, and the stream says so.
            std::memset(bytes, 0, static_cast<std::size_t>(n));
            setstate(std::ios::failbit | std::ios::eofbit);
            return;
        }
        const auto take = static_cast<int>(std::min<std::streamsize>(n, o_len - idx));
        std::memcpy(bytes, outbuf.get() + idx, static_cast<std::size_t>(take));
        idx += take;
        count += take;
        bytes += take;
        n -= take;
    }
}

int cpifstream::get() {
    if (all_done || !ready()) return -1;
    ++count;
    return outbuf[static_cast<std::size_t>(idx++)];
}

int cpifstream::peek() {
    if (all_done || !ready()) return -1;
    return outbuf[static_cast<std::size_t>(idx)];
}

cpifstream& cpifstream::get(char* text, int n, int delimiter) {
    getbuf2(text, n, delimiter, 0);
    return *this;
}

void cpifstream::getbuf2(char* text, int n, int delimiter, int keep) {
    if (all_done) return;
    if (n < 2) {
        text[0] = 0;
        return;
    }
    int stored = 0;
    for (;;) {
        if (keep == 0 && peek() == delimiter) {
            text[stored] = 0;
            return;
        }
        const int c = get();
        text[stored++] = static_cast<char>(c);
        if (c == delimiter || --n == 0 || all_done) {
            text[stored - 1] = 0;
            return;
        }
    }
}

void cpifstream::read_text(char* text, std::size_t size) {
    if (size == 0) return;
    std::size_t stored = 0;
    for (;;) {
        const int c = get();
        if (c <= 0) break;  // the zero byte, or nothing left
        if (stored + 1 < size) text[stored++] = static_cast<char>(c);
    }
    text[stored] = 0;
}

cpifstream& cpifstream::ignore(int n, int delimiter) {
    while (n > 0 && !all_done) {
        const int c = get();
        if (c < 0) break;
        --n;
        if (static_cast<std::int8_t>(c) == delimiter) break;
    }
    return *this;
}

}  // namespace torvek
