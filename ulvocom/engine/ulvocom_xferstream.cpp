#include "ulvocom_xferstream.h"

#include "ulvo_filestream.h"
#include "ulvo_fs_query.h"
#include "ulvo_stringarg.h"
#include "ulvo_win32file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace ulvocom::comms
{
namespace
{
std::filesystem::path nativePath(const ulvo::String& path)
{
    return std::filesystem::path(path.utf8_string());
}

std::unique_ptr<ulvo::TStream> openFile(const ulvo::String& path, bool forWriting, const StreamOpener& opener)
{
    try
    {
        if (opener)
            return opener(path, forWriting);
        const std::uint32_t flags = forWriting ? ulvo::Win32File::kWrite | ulvo::Win32File::kCreate
                                               : ulvo::Win32File::kRead | ulvo::Win32File::kShared;
        return std::make_unique<ulvo::TFileStream>(path, flags);
    }
    catch (const ulvo::Exception&)
    {
        throw ulvo::Exception(ulvo::translate("Failed to open file: %1").arg(path));
    }
}
} // namespace

void XferStream::read(ByteBuffer& buffer, std::uint32_t max)
{
    const std::uint32_t got = readBlock(buffer, max, 0);
    buffer.resize(std::min<std::size_t>(got, buffer.size()));
}

std::uint32_t XferStream::readBlock(ByteBuffer& buffer, std::uint32_t length, std::uint8_t fill)
{
    buffer.assign(length, fill);
    return 0;
}

void XferStream::markCorrupt(std::uint32_t, std::uint32_t) {}

void XferStream::fail(EcuError code, const ulvo::String& text)
{
    if (m_failure)
        return;
    m_failure = code;
    m_failureText = text;
}

void MemoryXferStream::write(const std::uint8_t* bytes, std::uint32_t length)
{
    if (m_bytes.size() < m_position + length)
        m_bytes.resize(m_position + length);
    std::copy(bytes, bytes + length, m_bytes.begin() + std::ptrdiff_t(m_position));
    m_position += length;
}

FileXferInputStream::FileXferInputStream(const ulvo::String& path, const StreamOpener& opener)
    : m_path(path), m_file(openFile(path, false, opener))
{
    m_size = std::uint64_t(std::max<std::int64_t>(m_file->size(), 0));
    m_file->seek(0, 0);
}

std::uint32_t FileXferInputStream::readSome(std::uint8_t* destination, std::uint32_t count)
{
    const std::uint64_t left = m_size - std::min(m_size, tell());
    const auto n = std::uint32_t(std::min<std::uint64_t>(count, left));
    if (n == 0)
        return 0;
    try
    {
        m_file->read(destination, n);
        return n;
    }
    catch (const ulvo::Exception&)
    {
        fail(26, ulvo::translate("Failed to read file: %1").arg(m_path));
        return 0;
    }
}

void FileXferInputStream::read(ByteBuffer& buffer, std::uint32_t max)
{
    buffer.resize(max);
    buffer.resize(max ? readSome(buffer.data(), max) : 0);
}

std::uint32_t FileXferInputStream::readBlock(ByteBuffer& buffer, std::uint32_t length, std::uint8_t fill)
{
    buffer.assign(length, fill);
    return length ? readSome(buffer.data(), length) : 0;
}

bool FileXferInputStream::hasMore() const
{
    return tell() < m_size;
}

void FileXferInputStream::finish(EcuError)
{
    m_file->close();
}

void FileXferInputStream::seek(std::uint64_t position)
{
    m_file->seek(std::int64_t(position), 0);
}

std::uint64_t FileXferInputStream::tell() const
{
    return std::uint64_t(std::max<std::int64_t>(m_file->position(), 0));
}

FileXferOutputStream::FileXferOutputStream(const ulvo::String& path, const StreamOpener& opener)
    : m_path(path), m_opener(opener), m_file(openFile(temporaryPath(path), true, opener))
{
}

FileXferOutputStream::~FileXferOutputStream()
{
    if (!m_finished)
        discard();
}

bool FileXferOutputStream::writeTo(ulvo::TStream& file, const void* bytes, std::uint32_t length)
{
    try
    {
        file.write(bytes, length);
        return true;
    }
    catch (const ulvo::Exception&)
    {
        fail(18, ulvo::translate("Failed to write file: %1").arg(m_path));
        return false;
    }
}

void FileXferOutputStream::write(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!m_file || failure() || length == 0)
        return;
    if (writeTo(*m_file, bytes, length))
        m_written += length;
}

void FileXferOutputStream::markCorrupt(std::uint32_t blockValue, std::uint32_t blockSize)
{
    if (failure())
        return;
    auto le32 = [](std::uint32_t v)
    {
        return std::array<std::uint8_t, 4>{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                           std::uint8_t(v >> 24)};
    };
    if (!m_side)
    {
        try
        {
            m_side = openFile(temporaryPath(sideFilePath(m_path)), true, m_opener);
        }
        catch (const ulvo::Exception&)
        {
            fail(18, ulvo::translate("Failed to write file: %1").arg(sideFilePath(m_path)));
            return;
        }
        if (!writeTo(*m_side, le32(blockSize).data(), 4))
            return;
    }
    writeTo(*m_side, le32(blockValue).data(), 4);
}

bool FileXferOutputStream::closeFile(std::unique_ptr<ulvo::TStream>& file)
{
    if (!file)
        return true;
    try
    {
        file->close();
        file.reset();
        return true;
    }
    catch (const ulvo::Exception&)
    {
        file.reset();
        fail(18, ulvo::translate("Failed to write file: %1").arg(m_path));
        return false;
    }
}

void FileXferOutputStream::finish(EcuError result)
{
    if (m_finished)
        return;
    m_finished = true;
    const bool hadSide = m_side != nullptr;
    // Both files are closed, whatever the first answers.
    const bool fileClosed = closeFile(m_file);
    const bool sideClosed = closeFile(m_side);
    const bool closed = fileClosed && sideClosed;
    if (result != 0 || !closed || failure())
        return discard();
    std::error_code error;
    std::filesystem::rename(nativePath(temporaryPath(m_path)), nativePath(m_path), error);
    if (!error && hadSide)
        std::filesystem::rename(nativePath(temporaryPath(sideFilePath(m_path))),
                                nativePath(sideFilePath(m_path)), error);
    else if (!error)
        // A side file of an earlier download no longer describes the file.
        std::filesystem::remove(nativePath(sideFilePath(m_path)), error);
    if (error)
        fail(18, ulvo::translate("Failed to write file: %1").arg(m_path));
}

void FileXferOutputStream::discard()
{
    m_file.reset();
    m_side.reset();
    std::error_code ignored;
    std::filesystem::remove(nativePath(temporaryPath(m_path)), ignored);
    std::filesystem::remove(nativePath(temporaryPath(sideFilePath(m_path))), ignored);
}

std::uint64_t FileXferOutputStream::room() const
{
    std::uint64_t free = 0;
    const auto folder = nativePath(m_path).parent_path();
    if (!ulvo::fs::freeSpace(ulvo::String::FromUTF8(folder.empty() ? "." : folder.string()), &free))
        return UINT64_MAX;
    return free;
}

} // namespace ulvocom::comms
