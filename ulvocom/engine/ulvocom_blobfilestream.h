#pragma once
// Where a blob transfer takes its bytes from or puts them: the stream interface the blob request
// reads and writes, and its form over a file. A file written this way appears under its name
// only once the owner commits it, so a failed or aborted read leaves nothing there.
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ulvo
{
class TStream;
}

namespace ulvocom
{

class AbstractBlobStream : public ulvo::RCObject
{
public:
    ~AbstractBlobStream() override;

    virtual void close() = 0;
    virtual std::uint64_t size() const = 0;
    virtual std::uint64_t position() const = 0;
    // From the start; false when the stream cannot move there.
    virtual bool seek(std::uint64_t offset) = 0;
    // Exactly `count` bytes, answering `count`, or 0 on a stream error; never throws.
    virtual std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) = 0;
    virtual std::uint32_t write(const std::uint8_t* buffer, std::uint32_t count) = 0;
};

class BlobFileStream : public AbstractBlobStream
{
public:
    // Both throw ulvo::Exception "Failed to open file: %1".
    static ulvo::RCPtr<BlobFileStream> openForReading(const ulvo::String& path);
    // Writes a work file beside `path` until commit.
    static ulvo::RCPtr<BlobFileStream> createForWriting(const ulvo::String& path);
    // Removes an uncommitted work file.
    ~BlobFileStream() override;

    void close() override;
    std::uint64_t size() const override { return m_size; }
    void setSize(std::uint64_t size) { m_size = size; }
    std::uint64_t position() const override;
    bool seek(std::uint64_t offset) override;
    std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override;
    std::uint32_t write(const std::uint8_t* buffer, std::uint32_t count) override;

    // Closes the work file and moves it onto the target, for the owner to call once the blob
    // arrived whole; false, and no file at the target, when a write failed or the move did.
    bool commit();
    // The work file of a target.
    static ulvo::String workPath(const ulvo::String& path) { return path + ".part"; }

private:
    BlobFileStream(const ulvo::String& path, std::unique_ptr<ulvo::TStream> file, bool writing);
    void discard();

    ulvo::String m_path;
    std::unique_ptr<ulvo::TStream> m_file;
    std::uint64_t m_size = 0;
    bool m_writing = false;
    bool m_failed = false;
};

} // namespace ulvocom
