// File streams that compress what is written to change files and expand it again when read.
#pragma once

#include <cstdint>
#include <fstream>
#include <ios>
#include <memory>

#include "changefile/block_coder.h"

namespace torvek {

// Collects the bytes written in a block-sized buffer and writes each full buffer as one coded
// block; flush (or close, or destruction) writes the rest and the end marker. Open and write
// failures show only in the file stream's state, and a write failure only once a block is out.
class cpofstream : public std::ofstream {
  public:
    cpofstream() = default;
    explicit cpofstream(const char* name);
    cpofstream(const cpofstream&) = delete;
    cpofstream& operator=(const cpofstream&) = delete;
    ~cpofstream() override;

    void open(const char* name);
    cpofstream& write(const char* bytes, std::streamsize n);
    void fillbuf(const char* bytes, std::streamsize n);
    // A text goes out with its terminating zero byte.
    cpofstream& operator<<(const char* text);
    // A pointer goes out as its 32-bit value, least significant byte first.
    cpofstream& operator<<(const void* pointer);
    void encode();
    cpofstream& flush();
    void close();

    void init();
    void reset();
    void clear();

    // The system's error number of the first write that failed (through the fault seam too, as
    // "write"), 0 while none has.
    int error() const { return error_; }

  private:
    void open_file(const char* name);
    void put_bytes(const char* bytes, std::streamsize n);
    void note_error(int err);

    int error_ = 0;
    std::unique_ptr<std::uint8_t[]> inbuf;
    std::unique_ptr<std::uint8_t[]> outbuf;
    std::unique_ptr<std::uint16_t[]> hash_table;
    int idx = 0;
};

// Reads the blocks back and hands out the bytes as they were written. A damaged block, a file
// that ends without its end marker, and a read past the end marker all leave the stream failed
// and deliver zero bytes; nothing is read past the end marker or the file.
class cpifstream : public std::ifstream {
  public:
    cpifstream() = default;
    explicit cpifstream(const char* name);
    cpifstream(const cpifstream&) = delete;
    cpifstream& operator=(const cpifstream&) = delete;
    ~cpifstream() override;

    void open(const char* name);
    cpifstream& read(char* bytes, std::streamsize n);
    void getbuf(char* bytes, std::streamsize n);
    // The next byte (0 to 255), or -1 once the end marker has been read.
    int get();
    int peek();
    // Reads at most n - 1 bytes up to the delimiter into text and ends them with a zero byte;
    // the delimiter stays in the stream. n bytes are taken when no delimiter comes first.
    cpifstream& get(char* text, int n, int delimiter);
    void getbuf2(char* text, int n, int delimiter, int keep);
    // Reads a zero-terminated text; the array bounds it, and a longer text is cut to fit.
    template <std::size_t N>
    cpifstream& operator>>(char (&text)[N]) {
        read_text(text, N);
        return *this;
    }
    cpifstream& ignore(int n = 1, int delimiter = -1);
    void close();

    void init();
    void clear();

    bool finished() const { return all_done != 0; }

  private:
    void open_file(const char* name);
    void decode();
    // Makes a byte ready in outbuf; false when there is none (end marker, damage, no file).
    bool ready();
    void damaged();
    void read_text(char* text, std::size_t size);

    std::unique_ptr<std::uint8_t[]> inbuf;
    std::unique_ptr<std::uint8_t[]> outbuf;
    int idx = 0;
    int o_len = 0;
    int all_done = 0;
    int count = 0;
};

}  // namespace torvek
