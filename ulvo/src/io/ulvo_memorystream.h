#pragma once
// Streams over memory: a string buffer, read-only and writable views of caller memory, and an
// owned growing buffer. Seeking is allowed anywhere from 0 to the length inclusive; a failed read
// or write moves nothing and leaves the stream usable.
#include "ulvo_cbuffer.h"
#include "ulvo_stream.h"

#include <string_view>

namespace ulvo
{

// The default cap of the growing streams: 16,777,215 bytes (0xFFFFFF, not 16 MiB).
inline constexpr std::int64_t kMemoryStreamLimit = 0xFFFFFF;

class TStdStringStream : public TStream
{
public:
    explicit TStdStringStream(std::int64_t limit = kMemoryStreamLimit);

    bool seek(std::int64_t offset, int origin) override;
    void read(void* dst, std::int64_t count) override;
    // Grows the buffer up to the limit; beyond it throws std::domain_error and changes nothing.
    void write(const void* src, std::int64_t count) override;
    std::int64_t size() const override;
    std::int64_t position() const override;
    std::unique_ptr<TStream> clone() const override;

    const std::string& str() const { return m_buffer; }

private:
    std::string m_buffer;
    std::int64_t m_position = 0;
    std::int64_t m_limit;
};

// Reads caller memory that stays alive and unchanged while the stream exists.
class TConstMemRefStream : public TStream
{
public:
    TConstMemRefStream(const void* data, std::int64_t length);

    bool seek(std::int64_t offset, int origin) override;
    void read(void* dst, std::int64_t count) override;
    // Always throws: the memory is read-only.
    void write(const void* src, std::int64_t count) override;
    std::int64_t size() const override;
    std::int64_t position() const override;
    std::unique_ptr<TStream> clone() const override;

    // The next N bytes without copying; the position moves past them.
    template<std::size_t N>
    std::string_view view()
    {
        const char* first = take(N);
        return std::string_view(first, N);
    }

private:
    // The address of the next `count` bytes, advancing past them; throws when fewer are left.
    const char* take(std::int64_t count);

    const char* m_data;
    std::int64_t m_length;
    std::int64_t m_position = 0;
};

// Reads and writes caller memory of a fixed length; it never grows.
class TMemRefStream : public TStream
{
public:
    TMemRefStream(void* data, std::int64_t length);

    bool seek(std::int64_t offset, int origin) override;
    void read(void* dst, std::int64_t count) override;
    void write(const void* src, std::int64_t count) override;
    std::int64_t size() const override;
    std::int64_t position() const override;
    std::unique_ptr<TStream> clone() const override;

private:
    char* m_data;
    std::int64_t m_length;
    std::int64_t m_position = 0;
};

class TDynamicMemStream : public TStream
{
public:
    explicit TDynamicMemStream(std::int64_t limit = kMemoryStreamLimit);

    bool seek(std::int64_t offset, int origin) override;
    void read(void* dst, std::int64_t count) override;
    // Grows the buffer by doubling up to the limit; beyond it throws std::domain_error and
    // changes nothing.
    void write(const void* src, std::int64_t count) override;
    std::int64_t size() const override;
    std::int64_t position() const override;
    std::unique_ptr<TStream> clone() const override;

    const std::uint8_t* data() const { return m_buffer.data(); }
    // Hands the content over without copying; the stream is then empty at position 0.
    void takeBuffer(cbuffer<std::uint8_t>& out);

private:
    cbuffer<std::uint8_t> m_buffer;
    std::int64_t m_position = 0;
    std::int64_t m_limit;
};

} // namespace ulvo
