#include "ulvo_filestream.h"

#include "os/win32_error.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace ulvo
{
namespace
{

[[noreturn]] void throwFileStreamWriteError()
{
    const std::uint32_t code = platform::lastError();
    throw EWriteError("Failed to write to stream: " + String(platform::win32ErrorText(code)), code);
}

} // namespace

TFileStream::TFileStream(const String& path, std::uint32_t flags) : m_file(path, flags) {}

TFileStream::TFileStream(const TFileStream& other) : TStream(other), m_file(other.m_file) {}

TFileStream::~TFileStream()
{
    try
    {
        writePending();
    }
    catch (const std::exception&)
    {
        // The exception has logged itself; a destructor cannot report it further.
    }
}

bool TFileStream::seek(std::int64_t offset, int origin)
{
    writePending();
    if (m_buffered != Buffered::ReadAhead)
        return m_file.seek(offset, origin);
    // The descriptor stands past the read-ahead: a relative move starts that much further back.
    std::int64_t fileOffset = offset;
    if (origin == 1 && __builtin_sub_overflow(offset, m_end - m_next, &fileOffset))
        return false;
    if (!m_file.seek(fileOffset, origin))
        return false;
    m_buffered = Buffered::Nothing;
    return true;
}

void TFileStream::read(void* dst, std::int64_t count)
{
    if (m_buffered == Buffered::ReadAhead && count >= 0 && count <= m_end - m_next)
    {
        std::memcpy(dst, m_buffer.get() + m_next, static_cast<std::size_t>(count));
        m_next += count;
        return;
    }
    if (count == 0)
        return;
    // Counts the system cannot take are refused before anything moves.
    if (count < 0 || count > Win32File::kMaxTransfer)
        return m_file.read(dst, count);
    readThroughBuffer(static_cast<char*>(dst), count);
}

// Hands out the rest of the read-ahead, then reads large remainders straight into `dst` and small
// ones through a refilled buffer. A file that ends early leaves the position after the bytes it
// had, as an unbuffered read does.
void TFileStream::readThroughBuffer(char* dst, std::int64_t count)
{
    writePending();
    if (m_buffered == Buffered::ReadAhead)
    {
        const std::int64_t ahead = m_end - m_next;
        std::memcpy(dst, m_buffer.get() + m_next, static_cast<std::size_t>(ahead));
        dst += ahead;
        count -= ahead;
        m_buffered = Buffered::Nothing;
    }
    if (count >= kBufferSize)
        return m_file.read(dst, count);
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    m_bufferStart = m_file.position();
    m_end = m_file.readAtLeast(m_buffer.get(), count, kBufferSize);
    m_next = std::min(m_end, count);
    m_buffered = Buffered::ReadAhead;
    std::memcpy(dst, m_buffer.get(), static_cast<std::size_t>(m_next));
    if (m_next < count)
        throw EReadError("Failed to read from stream: End of stream", kErrorReadFault);
}

void TFileStream::write(const void* src, std::int64_t count)
{
    if (count == 0)
        return;
    // Counts the system cannot take, and descriptors that take no writes, fail at once.
    if (count < 0 || count > Win32File::kMaxTransfer || !m_file.isOpen() || !m_file.writable())
        return m_file.write(src, count);
    if (!dropReadAhead())
        throwFileStreamWriteError();
    if (m_buffered == Buffered::WriteBehind && count > kBufferSize - m_next)
        writePending();
    if (count >= kBufferSize)
        return m_file.write(src, count);
    if (m_buffered != Buffered::WriteBehind)
    {
        if (!m_buffer)
            m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
        m_bufferStart = m_file.position();
        m_next = 0;
        m_buffered = Buffered::WriteBehind;
    }
    std::memcpy(m_buffer.get() + m_next, src, static_cast<std::size_t>(count));
    m_next += count;
}

// Nothing stays buffered after a failure: the data is reported lost once, not written again.
void TFileStream::writePending() const
{
    if (m_buffered != Buffered::WriteBehind)
        return;
    m_buffered = Buffered::Nothing;
    m_file.write(m_buffer.get(), m_next);
}

bool TFileStream::dropReadAhead() const
{
    if (m_buffered != Buffered::ReadAhead)
        return true;
    if (!m_file.seek(m_bufferStart + m_next, 0))
        return false;
    m_buffered = Buffered::Nothing;
    return true;
}

// A refused move back leaves the descriptor past the read-ahead; the holder's user sees that.
void TFileStream::settle() const
{
    writePending();
    dropReadAhead();
}

std::int64_t TFileStream::size() const
{
    writePending();
    return m_file.size();
}

std::int64_t TFileStream::position() const
{
    return m_buffered == Buffered::Nothing ? m_file.position() : m_bufferStart + m_next;
}

void TFileStream::flush()
{
    writePending();
    if (!m_file.flush())
        throwFileStreamWriteError();
}

bool TFileStream::isOpen() const
{
    return m_file.isOpen();
}

void TFileStream::close()
{
    std::exception_ptr failure;
    try
    {
        writePending();
    }
    catch (const EWriteError&)
    {
        failure = std::current_exception();
    }
    m_buffered = Buffered::Nothing;
    m_buffer.reset();
    m_file.close();
    if (failure)
        std::rethrow_exception(failure);
}

std::unique_ptr<TStream> TFileStream::clone() const
{
    writePending();
    return std::unique_ptr<TStream>(new TFileStream(*this));
}

Win32File& TFileStream::file()
{
    settle();
    return m_file;
}

const Win32File& TFileStream::file() const
{
    settle();
    return m_file;
}

TempFileStream::TempFileStream(const String& path) : m_path(path)
{
    m_file.open(path, kFlags);
}

std::unique_ptr<TStream> TempFileStream::clone() const
{
    throw Exception("Can't clone a temporary file stream");
}

namespace fs
{

void readFile(const String& path, std::vector<std::uint8_t>& out)
{
    TFileStream stream(path, Win32File::kShared | Win32File::kReadAlso);
    const std::int64_t size = stream.size();
    out.resize(static_cast<std::size_t>(size));
    stream.read(out.data(), size);
}

} // namespace fs

} // namespace ulvo
