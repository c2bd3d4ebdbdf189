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

BlobFileStream::BlobFileStream(const ulvo::String& path, std::unique_ptr<ulvo::TStream> file, bool writing)
    : m_path(path), m_file(std::move(file)), m_writing(writing)
{
}

std::shared_ptr<BlobFileStream> BlobFileStream::openForReading(const ulvo::String& path)
{
    std::shared_ptr<BlobFileStream> stream(new BlobFileStream(path, openBlobFile(path, false, path), false));
    stream->m_size = stream->m_file->size();
    return stream;
}

std::shared_ptr<BlobFileStream> BlobFileStream::createForWriting(const ulvo::String& path)
{
    return std::shared_ptr<BlobFileStream>(
        new BlobFileStream(path, openBlobFile(workPath(path), true, path), true));
}

BlobFileStream::~BlobFileStream()
{
    if (m_writing)
        discard();
}

ulvo::TStream& BlobFileStream::file() const
{
    if (!m_file)
        throw ulvo::EReadError(ulvo::translate("File is closed: %1").arg(m_path), 0);
    return *m_file;
}

bool BlobFileStream::seek(std::int64_t offset, int origin)
{
    if (!m_file || origin != 0 || offset < 0)
        return false;
    return m_file->seek(offset, 0);
}

void BlobFileStream::read(void* dst, std::int64_t count)
{
    file().read(dst, count);
}

void BlobFileStream::write(const void* src, std::int64_t count)
{
    try
    {
        file().write(src, count);
        m_size = std::max(m_size, m_file->position());
    }
    catch (const ulvo::Exception&)
    {
        // The file now misses bytes: it must never be committed.
        m_failed = true;
        throw;
    }
}

std::int64_t BlobFileStream::size() const
{
    return m_size;
}

std::int64_t BlobFileStream::position() const
{
    return m_file ? m_file->position() : 0;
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

bool BlobFileStream::commit()
{
    if (!m_writing)
        return false;
    close();
    std::error_code error;
    if (!m_failed)
        std::filesystem::rename(blobNativePath(workPath(m_path)), blobNativePath(m_path), error);
    if (m_failed || error)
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
