#pragma once
// Streams over files. Every read or write is one transfer of the descriptor (no buffering of
// our own): callers reading many small values read a block into memory first.
#include "ulvo_stream.h"
#include "ulvo_win32file.h"

#include <vector>

namespace ulvo
{

class TFileStream : public TStream
{
public:
    TFileStream() = default;
    // Opens at once (throws WinApiException "Failed to open file '%0'") without keeping the
    // path; a clone finds the file through the descriptor.
    TFileStream(const String& path, std::uint32_t flags);

    bool seek(std::int64_t offset, int origin) override;
    void read(void* dst, std::int64_t count) override;
    void write(const void* src, std::int64_t count) override;
    std::int64_t size() const override;
    std::int64_t position() const override;
    // Throws EWriteError when the system cannot put the data on the medium.
    void flush() override;
    bool isOpen() const override;
    void close() override;
    // A second descriptor on the same file at position 0; closed when the file cannot be
    // reached any more.
    std::unique_ptr<TStream> clone() const override;

    Win32File& file() { return m_file; }
    const Win32File& file() const { return m_file; }

protected:
    // Used by `clone` only: the copy of the holder reopens the file.
    TFileStream(const TFileStream& other) = default;

    Win32File m_file;
};

// A temporary file: created anew (mode 0600, never through a symbolic link) and removed when it
// is closed, but only while its path still names the file it created. Give it a path inside the
// program's private temporary folder.
class TempFileStream : public TFileStream
{
public:
    static constexpr std::uint32_t kFlags = 237;

    explicit TempFileStream(const String& path);

    // Always throws: the file lives only as long as this stream.
    std::unique_ptr<TStream> clone() const override;

    const String& path() const { return m_path; }

private:
    String m_path;
};

namespace fs
{
// The whole file, opened for reading while others may read, write or delete it. Open and read
// failures are the stream's exceptions.
void readFile(const String& path, std::vector<std::uint8_t>& out);
} // namespace fs

} // namespace ulvo
