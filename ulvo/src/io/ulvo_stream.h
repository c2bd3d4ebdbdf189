#pragma once
// The byte-stream interface every reader and writer of the program goes through, its errors,
// and the window of one stream onto part of another.
#include "ulvo_exception.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>

namespace ulvo
{

// Win32 error numbers the streams report for conditions of their own.
inline constexpr std::uint32_t kErrorWriteProtect = 19;
inline constexpr std::uint32_t kErrorWriteFault = 29;
inline constexpr std::uint32_t kErrorReadFault = 30;
inline constexpr std::uint32_t kErrorHandleEof = 38;

// A failed stream operation with the Win32 error number behind it.
class EStreamError : public Exception
{
public:
    EStreamError(const String& message, std::uint32_t code);
    EStreamError(const EStreamError&) = default;

    std::uint32_t code() const { return m_code; }

private:
    std::uint32_t m_code;
};

class EReadError : public EStreamError
{
public:
    using EStreamError::EStreamError;
    EReadError(const EReadError&) = default;
};

class EWriteError : public EStreamError
{
public:
    using EStreamError::EStreamError;
    EWriteError(const EWriteError&) = default;
};

class TStream
{
public:
    virtual ~TStream() = default;

    // Origin 0 counts from the start, 1 from the position, 2 from the end. False when the target
    // is not allowed; the position is then unchanged.
    virtual bool seek(std::int64_t offset, int origin) = 0;
    // Exactly `count` bytes or an exception.
    virtual void read(void* dst, std::int64_t count) = 0;
    virtual void write(const void* src, std::int64_t count) = 0;
    virtual std::int64_t size() const = 0;
    virtual std::int64_t position() const = 0;
    virtual void flush() {}
    virtual bool isOpen() const { return true; }
    virtual void close() {}
    // An independent stream over the same data.
    virtual std::unique_ptr<TStream> clone() const;

    // One integer in the machine's (little-endian) byte order.
    template<std::integral T>
    void readValue(T& value)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        read(&value, sizeof(T));
    }
    template<std::integral T>
    void writeValue(T value)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        write(&value, sizeof(T));
    }

    void writeUInt16BigEndian(std::uint16_t value);
    // Throws before reading anything when fewer than `length` bytes are left.
    void readString(std::string& out, std::uint32_t length);
    // Copies from the source's position to this stream's position through a fixed buffer.
    void copyFrom(TStream& source, std::uint64_t count);
};

// A window [start, end] of a parent stream that must outlive it. Position 0 of the slice is the
// parent's position `start`; the slice reads and writes at the parent's position.
class TStreamSlice : public TStream
{
public:
    TStreamSlice(TStream& parent, std::int64_t start, std::int64_t end);

    // Unlike the memory streams, origin 2 counts back from the end (offsets are zero or
    // positive) and any other origin takes the offset as a position of the parent.
    bool seek(std::int64_t offset, int origin) override;
    void read(void* dst, std::int64_t count) override;
    // Bounded by the slice: a write that would pass its end throws and writes nothing.
    void write(const void* src, std::int64_t count) override;
    std::int64_t size() const override;
    std::int64_t position() const override;

private:
    // Whether `count` bytes from the parent's position lie inside the slice.
    bool fits(std::int64_t count) const;

    TStream* m_parent;
    std::int64_t m_start;
    std::int64_t m_end;
};

} // namespace ulvo
