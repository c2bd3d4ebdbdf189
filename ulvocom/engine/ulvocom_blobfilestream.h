#pragma once
// A file a blob transfer takes its bytes from or puts them into. A file written this way appears
// under its name only once the owner commits it after the transfer's good end, so a failed or
// aborted read leaves nothing there and an earlier good file stays.
#include "ulvo_stream.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ulvocom
{

class BlobFileStream : public ulvo::TStream
{
public:
    // Both throw ulvo::Exception "Failed to open file: %1".
    static std::shared_ptr<BlobFileStream> openForReading(const ulvo::String& path);
    // Writes a work file beside `path` until commit.
    static std::shared_ptr<BlobFileStream> createForWriting(const ulvo::String& path);
    // Removes an uncommitted work file.
    ~BlobFileStream() override;

    // From the start only; false when the file cannot move there.
    bool seek(std::int64_t offset, int origin) override;
    // Exactly `count` bytes, else ulvo::EReadError or ulvo::EWriteError: the blob request then
    // fails the transfer. A failed write also keeps the file from being committed.
    void read(void* dst, std::int64_t count) override;
    void write(const void* src, std::int64_t count) override;
    // The file's size when opened for reading, the bytes written so far otherwise.
    std::int64_t size() const override;
    std::int64_t position() const override;
    bool isOpen() const override { return m_file != nullptr; }
    void close() override;

    // Closes the work file and moves it onto the target; false, with no file at the target,
    // when a write failed or the move did.
    bool commit();
    // Closes and removes an uncommitted work file; after a failed transfer, so that no work file
    // waits for the last holder of the stream.
    void discard();
    static ulvo::String workPath(const ulvo::String& path) { return path + ".part"; }

private:
    BlobFileStream(const ulvo::String& path, std::unique_ptr<ulvo::TStream> file, bool writing);
    ulvo::TStream& file() const;

    ulvo::String m_path;
    std::unique_ptr<ulvo::TStream> m_file;
    std::int64_t m_size = 0;
    bool m_writing = false;
    bool m_failed = false;
};

} // namespace ulvocom
