// Little-endian field readers and writers for the binary records of WADs and change files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace torvek {

// Reads fields one after another from a byte buffer. Reading past its end yields zeros and
// marks the reader as short, so a caller can refuse the record; it never reads past the buffer.
class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    void i16(std::int16_t& v) { v = static_cast<std::int16_t>(u16()); }
    void u16(std::uint16_t& v) { v = u16(); }
    void i32(std::int32_t& v) { v = static_cast<std::int32_t>(u32()); }
    void chars(char* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(byte());
    }
    bool complete() const { return !short_; }
    std::size_t position() const { return pos_; }

  private:
    std::uint8_t byte() {
        if (pos_ >= size_) {
            short_ = true;
            ++pos_;
            return 0;
        }
        return data_[pos_++];
    }
    std::uint16_t u16() {
        const std::uint16_t lo = byte();
        return static_cast<std::uint16_t>(lo | (byte() << 8));
    }
    std::uint32_t u32() {
        const std::uint32_t lo = u16();
        return lo | (static_cast<std::uint32_t>(u16()) << 16);
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool short_ = false;
};

// Writes fields one after another into a byte buffer that the caller sized for the record.
class ByteWriter {
  public:
    explicit ByteWriter(std::uint8_t* out) : out_(out) {}
    void i16(const std::int16_t& v) { u16(static_cast<std::uint16_t>(v)); }
    void u16(const std::uint16_t& v) {
        out_[pos_++] = static_cast<std::uint8_t>(v & 0xFF);
        out_[pos_++] = static_cast<std::uint8_t>(v >> 8);
    }
    void i32(const std::int32_t& v) {
        const auto u = static_cast<std::uint32_t>(v);
        u16(static_cast<std::uint16_t>(u & 0xFFFF));
        u16(static_cast<std::uint16_t>(u >> 16));
    }
    void chars(const char* in, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out_[pos_++] = static_cast<std::uint8_t>(in[i]);
    }
    std::size_t position() const { return pos_; }

  private:
    std::uint8_t* out_;
    std::size_t pos_ = 0;
};

// Counts the bytes of a record's fields at compile time, so each record's size on disk can be
// checked against its format with static_assert.
class ByteCounter {
  public:
    constexpr void i16(const std::int16_t&) { size_ += 2; }
    constexpr void u16(const std::uint16_t&) { size_ += 2; }
    constexpr void i32(const std::int32_t&) { size_ += 4; }
    constexpr void chars(const char*, std::size_t n) { size_ += n; }
    constexpr std::size_t size() const { return size_; }

  private:
    std::size_t size_ = 0;
};

// The on-disk size of record type T, from its field list.
template <class T>
constexpr std::size_t disk_size() {
    T record{};
    ByteCounter counter;
    fields(counter, record);
    return counter.size();
}

// Decodes one record; false when the bytes ran out before its last field.
template <class T>
bool decode_record(const std::uint8_t* data, std::size_t size, T& record) {
    ByteReader reader(data, size);
    fields(reader, record);
    return reader.complete();
}

// Encodes one record into out, which holds at least disk_size<T>() bytes.
template <class T>
void encode_record(const T& record, std::uint8_t* out) {
    ByteWriter writer(out);
    fields(writer, const_cast<T&>(record));
}

}  // namespace torvek
