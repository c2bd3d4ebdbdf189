#include "ulvo_filestream.h"

#include "os/win32_error.h"

namespace ulvo
{

TFileStream::TFileStream(const String& path, std::uint32_t flags) : m_file(path, flags) {}

bool TFileStream::seek(std::int64_t offset, int origin)
{
    return m_file.seek(offset, origin);
}

void TFileStream::read(void* dst, std::int64_t count)
{
    m_file.read(dst, count);
}

void TFileStream::write(const void* src, std::int64_t count)
{
    m_file.write(src, count);
}

std::int64_t TFileStream::size() const
{
    return m_file.size();
}

std::int64_t TFileStream::position() const
{
    return m_file.position();
}

void TFileStream::flush()
{
    if (!m_file.flush())
    {
        const std::uint32_t code = platform::lastError();
        throw EWriteError("Failed to write to stream: " + String(platform::win32ErrorText(code)), code);
    }
}

bool TFileStream::isOpen() const
{
    return m_file.isOpen();
}

void TFileStream::close()
{
    m_file.close();
}

std::unique_ptr<TStream> TFileStream::clone() const
{
    return std::unique_ptr<TStream>(new TFileStream(*this));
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
