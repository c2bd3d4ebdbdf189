#include "ulvocom_blobfilestream.h"

#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_stringarg.h"
#include "ulvo_win32file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ulvocom
{
namespace
{
std::filesystem::path blobNativePath(const ulvo::String& path)
{
    return std::filesystem::path(path.utf8_string());
}

std::unique_ptr<ulvo::TStream> openBlobFile(const ulvo::String& path, bool forWriting,
                                            const ulvo::String& shown)
{
    try
    {
        const std::uint32_t flags = forWriting ? ulvo::Win32File::kWrite | ulvo::Win32File::kCreate
                                               : ulvo::Win32File::kRead | ulvo::Win32File::kShared;
        return std::make_unique<ulvo::TFileStream>(path, flags);
    }
    catch (const ulvo::Exception&)
    {
        throw ulvo::Exception(ulvo::translate("Failed to open file: %1").arg(shown));
    }
}
} // namespace

AbstractBlobStream::~AbstractBlobStream() = default;

BlobFileStream::BlobFileStream(const ulvo::String& path, std::unique_ptr<ulvo::TStream> file, bool writing)
    : m_path(path), m_file(std::move(file)), m_writing(writing)
{
}

ulvo::RCPtr<BlobFileStream> BlobFileStream::openForReading(const ulvo::String& path)
{
    ulvo::RCPtr<BlobFileStream> stream(new BlobFileStream(path, openBlobFile(path, false, path), false));
    stream->setSize(std::uint64_t(stream->m_file->size()));
    return stream;
}

ulvo::RCPtr<BlobFileStream> BlobFileStream::createForWriting(const ulvo::String& path)
{
    return ulvo::RCPtr<BlobFileStream>(
        new BlobFileStream(path, openBlobFile(workPath(path), true, path), true));
}

BlobFileStream::~BlobFileStream()
{
    if (m_writing)
        discard();
}

void BlobFileStream::close()
{
    if (!m_file)
        return;
    try
    {
        m_file->close();
    }
    catch (const ulvo::Exception&)
    {
        m_failed = true;
    }
    m_file.reset();
}

std::uint64_t BlobFileStream::position() const
{
    return m_file ? std::uint64_t(std::max<std::int64_t>(m_file->position(), 0)) : 0;
}

bool BlobFileStream::seek(std::uint64_t offset)
{
    if (!m_file)
        return false;
    try
    {
        return m_file->seek(std::int64_t(offset), 0);
    }
    catch (const ulvo::Exception&)
    {
        return false;
    }
}

std::uint32_t BlobFileStream::read(std::uint8_t* buffer, std::uint32_t count)
{
    if (!m_file)
        return 0;
    try
    {
        m_file->read(buffer, count);
        return count;
    }
    catch (const ulvo::Exception&)
    {
        return 0;
    }
}

std::uint32_t BlobFileStream::write(const std::uint8_t* buffer, std::uint32_t count)
{
    if (!m_file || m_failed)
        return 0;
    try
    {
        m_file->write(buffer, count);
        return count;
    }
    catch (const ulvo::Exception&)
    {
        // The file now misses bytes: it must never be committed.
        m_failed = true;
        return 0;
    }
}

bool BlobFileStream::commit()
{
    if (!m_writing)
        return false;
    close();
    if (m_failed)
    {
        discard();
        return false;
    }
    std::error_code error;
    std::filesystem::rename(blobNativePath(workPath(m_path)), blobNativePath(m_path), error);
    if (error)
    {
        discard();
        return false;
    }
    m_writing = false;
    return true;
}

void BlobFileStream::discard()
{
    m_file.reset();
    m_writing = false;
    std::error_code ignored;
    std::filesystem::remove(blobNativePath(workPath(m_path)), ignored);
}

} // namespace ulvocom
