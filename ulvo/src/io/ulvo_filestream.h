#pragma once
// Streams over files. Small reads and writes go through one 64 KiB buffer of the stream (read
// ahead or written behind); transfers of the buffer's size or more go straight to the file.
#include "ulvo_stream.h"
#include "ulvo_win32file.h"

#include <memory>
#include <vector>

namespace ulvo
{

class TFileStream : public TStream
{
public:
    static constexpr std::int64_t kBufferSize = 64 * 1024;

    TFileStream() = default;
    // Opens at once (throws WinApiException "Failed to open file '%0'") without keeping the
    // path; a clone finds the file through the descriptor.
    TFileStream(const String& path, std::uint32_t flags);
    // Writes what is still buffered; a failure then is only logged.
    ~TFileStream() override;

    // Drops the read-ahead and writes what is buffered first (EWriteError when that fails).
    bool seek(std::int64_t offset, int origin) override;
    void read(void* dst, std::int64_t count) override;
    // Buffered writes reach the file on seek, size, flush, close, clone or a read, and their
    // failures are reported there.
    void write(const void* src, std::int64_t count) override;
    std::int64_t size() const override;
    std::int64_t position() const override;
    // Throws EWriteError when the system cannot put the data on the medium.
    void flush() override;
    bool isOpen() const override;
    // Closes the file also when the buffered data cannot be written, then throws EWriteError.
    void close() override;
    // A second descriptor on the same file at position 0, seeing everything written so far;
    // closed when the file cannot be reached any more.
    std::unique_ptr<TStream> clone() const override;

    // The holder, for work the stream does not do: the buffer is written and dropped first, so
    // the descriptor stands at the stream's position.
    Win32File& file();
    const Win32File& file() const;

protected:
    // Used by `clone` only: the copy of the holder reopens the file; the buffer is not copied.
    TFileStream(const TFileStream& other);

    // Const queries write the buffer out through it.
    mutable Win32File m_file;

private:
    enum class Buffered
    {
        Nothing,
        ReadAhead,
        WriteBehind,
    };

    void readThroughBuffer(char* dst, std::int64_t count);
    void writePending() const;
    // Moves the descriptor back to the stream's position; false when the system refuses.
    bool dropReadAhead() const;
    void settle() const;

    // Buffer state changes in const queries too: they write pending data before answering.
    mutable std::unique_ptr<char[]> m_buffer;
    mutable Buffered m_buffered = Buffered::Nothing;
    // File offset of the buffer's first byte.
    mutable std::int64_t m_bufferStart = 0;
    // Reading: the next byte to hand out; writing: the bytes waiting.
    mutable std::int64_t m_next = 0;
    // Reading: the bytes read ahead into the buffer.
    mutable std::int64_t m_end = 0;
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
