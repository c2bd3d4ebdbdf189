#pragma once
// Sources and sinks of block transfers: a memory buffer, an input file and an output file with
// its corrupt-block side file.
#include "ulvocom_operation.h"

#include "ulvo_stream.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ulvocom::comms
{

class XferStream
{
public:
    virtual ~XferStream() = default;

    // Bytes the stream can deliver; 0 for sinks.
    virtual std::uint64_t size() const { return 0; }
    // Up to `max` bytes; the buffer shrinks to what was delivered.
    virtual void read(ByteBuffer& buffer, std::uint32_t max);
    // Exactly `length` bytes, the rest padded with `fill`; answers the bytes taken from the stream.
    virtual std::uint32_t readBlock(ByteBuffer& buffer, std::uint32_t length, std::uint8_t fill);
    virtual void write(const std::uint8_t* bytes, std::uint32_t length) = 0;
    virtual bool hasMore() const = 0;
    virtual void finish(EcuError result) = 0;
    virtual void seek(std::uint64_t position) = 0;
    virtual std::uint64_t tell() const = 0;
    virtual void markCorrupt(std::uint32_t blockValue, std::uint32_t blockSize);

    // The first read or write failure, 0 while there is none, with its text for the user.
    EcuError failure() const { return m_failure; }
    const ulvo::String& failureText() const { return m_failureText; }
    // Bytes a sink can still take (free space of its medium).
    virtual std::uint64_t room() const { return UINT64_MAX; }

protected:
    void fail(EcuError code, const ulvo::String& text);

private:
    EcuError m_failure = 0;
    ulvo::String m_failureText;
};

class MemoryXferStream : public XferStream
{
public:
    void write(const std::uint8_t* bytes, std::uint32_t length) override;
    bool hasMore() const override { return true; }
    void finish(EcuError) override {}
    void seek(std::uint64_t position) override { m_position = position; }
    std::uint64_t tell() const override { return m_position; }

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_position = 0;
};

using StreamOpener = std::function<std::unique_ptr<ulvo::TStream>(const ulvo::String& path, bool forWriting)>;

class FileXferInputStream : public XferStream
{
public:
    // Throws ulvo::Exception "Failed to open file: %1".
    explicit FileXferInputStream(const ulvo::String& path, const StreamOpener& opener = {});

    std::uint64_t size() const override { return m_size; }
    void read(ByteBuffer& buffer, std::uint32_t max) override;
    std::uint32_t readBlock(ByteBuffer& buffer, std::uint32_t length, std::uint8_t fill) override;
    void write(const std::uint8_t*, std::uint32_t) override {}
    bool hasMore() const override;
    void finish(EcuError) override;
    void seek(std::uint64_t position) override;
    std::uint64_t tell() const override;

private:
    // Reads up to `count` bytes at the file position; a failure is recorded and gives 0.
    std::uint32_t readSome(std::uint8_t* destination, std::uint32_t count);

    ulvo::String m_path;
    std::unique_ptr<ulvo::TStream> m_file;
    std::uint64_t m_size = 0;
};

// Writes to a temporary name beside the target and renames it on a successful finish, so a
// failed or broken download never leaves a partial file under the target's name and an earlier
// good file stays.
class FileXferOutputStream : public XferStream
{
public:
    // Throws ulvo::Exception "Failed to open file: %1".
    explicit FileXferOutputStream(const ulvo::String& path, const StreamOpener& opener = {});
    ~FileXferOutputStream() override;

    void write(const std::uint8_t* bytes, std::uint32_t length) override;
    bool hasMore() const override { return true; }
    void finish(EcuError result) override;
    void seek(std::uint64_t) override {}
    std::uint64_t tell() const override { return m_written; }
    void markCorrupt(std::uint32_t blockValue, std::uint32_t blockSize) override;
    std::uint64_t room() const override;

    static ulvo::String sideFilePath(const ulvo::String& path) { return path + ".corrupt"; }
    static ulvo::String temporaryPath(const ulvo::String& path) { return path + ".part"; }

private:
    bool writeTo(ulvo::TStream& file, const void* bytes, std::uint32_t length);
    bool closeFile(std::unique_ptr<ulvo::TStream>& file);
    void discard();

    ulvo::String m_path;
    StreamOpener m_opener;
    std::unique_ptr<ulvo::TStream> m_file;
    std::unique_ptr<ulvo::TStream> m_side;
    std::uint64_t m_written = 0;
    bool m_finished = false;
};

} // namespace ulvocom::comms
