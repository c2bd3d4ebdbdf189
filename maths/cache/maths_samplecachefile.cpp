#include "maths_samplecachefile.h"

#include "ulvo_exception.h"
#include "ulvo_fs_query.h"
#include "ulvo_stream.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"
#include "ulvo_uuid.h"

#include "os/win32_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace ryn
{

namespace
{

constexpr std::uint64_t kCacheFileMiB = 1048576;
constexpr std::uint64_t kCacheFileMinimumMargin = 10 * kCacheFileMiB;

std::mutex& cacheFileBudgetLock()
{
    static std::mutex lock;
    return lock;
}

std::uint64_t& cacheFileBudgetUsed()
{
    static std::uint64_t used = 0;
    return used;
}

ulvo::String cacheFileFolder()
{
    ulvo::String folder = ulvo::fs::tempPath();
    if (folder.size() > 1 && folder.EndsWith(L"/"))
        folder.RemoveLast();
    return folder;
}

std::uint64_t freeSpaceOfCacheFolder(const ulvo::String& folder)
{
    std::uint64_t free = 0;
    const auto query = sampleCacheLimits().freeSpace;
    const bool answered = query ? query(folder, free) : ulvo::fs::freeSpace(folder, &free);
    if (!answered)
        throw ulvo::Exception(ulvo::translate("Error getting free space for temp folder: %0").arg(folder));
    return free;
}

// Takes `bytes` from the process's budget, refusing when the volume or the budget is short: the
// file must leave the larger of 10 MiB and 5 % of its size free.
void reserveCacheFileBudget(const ulvo::String& folder, std::uint64_t bytes)
{
    const std::uint64_t volumeFree = freeSpaceOfCacheFolder(folder);
    std::lock_guard<std::mutex> guard(cacheFileBudgetLock());
    const std::uint64_t cap = sampleCacheLimits().processFileBytes;
    const std::uint64_t budgetFree = cap - std::min(cap, cacheFileBudgetUsed());
    const std::uint64_t margin = std::max(kCacheFileMinimumMargin, bytes / 20);
    const bool volumeShort = volumeFree < bytes || volumeFree - bytes < margin;
    if (volumeShort || bytes > budgetFree)
    {
        const std::uint64_t free = std::min(volumeFree, budgetFree);
        throw ulvo::Exception(
            ulvo::translate("Insufficient space in temp folder: %0, Requested: %1MB, Free: (%2MB)")
                .arg(folder)
                .arg(static_cast<double>(bytes) / kCacheFileMiB)
                .arg(static_cast<double>(free) / kCacheFileMiB));
    }
    cacheFileBudgetUsed() += bytes;
}

void releaseCacheFileBudget(std::uint64_t bytes)
{
    std::lock_guard<std::mutex> guard(cacheFileBudgetLock());
    cacheFileBudgetUsed() -= std::min(bytes, cacheFileBudgetUsed());
}

// Blocks on the disk, so a full volume shows now rather than at a later write; file systems
// without allocation get the length alone.
bool setCacheFileLength(int fd, std::uint64_t bytes)
{
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return false;
    const int result = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes));
    if (result == 0)
        return true;
    if (result != EOPNOTSUPP && result != EINVAL)
        return false;
    return ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
}

ulvo::String cacheFileSystemText(std::uint32_t code)
{
    const std::string text = platform::win32ErrorText(code);
    return text.empty() ? ulvo::String::number(code) : ulvo::String(text);
}

bool cacheFileOffsetFits(std::uint64_t offset, std::uint64_t bytes)
{
    const auto largest = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    return offset <= largest && bytes <= largest - offset;
}

} // namespace

SampleCacheLimits& sampleCacheLimits()
{
    static SampleCacheLimits limits;
    return limits;
}

SampleCacheFile::SampleCacheFile(std::uint64_t bytes)
{
    const ulvo::String folder = cacheFileFolder();
    const ulvo::String path =
        ulvo::fs::tempPath() + L"SampleCache-" + ulvo::uuidToString(ulvo::Uuid(true)) + L".tmp";
    reserveCacheFileBudget(folder, bytes);
    m_reserved = bytes;
    try
    {
        m_stream = std::make_unique<ulvo::TempFileStream>(path);
        if (!setCacheFileLength(m_stream->file().handle(), bytes))
            throw ulvo::Exception(ulvo::translate("Failed to create temporary cache file of %0 bytes, '%1'.")
                                      .arg(bytes)
                                      .arg(path));
    }
    catch (...)
    {
        m_stream.reset();
        releaseCacheFileBudget(m_reserved);
        throw;
    }
}

SampleCacheFile::~SampleCacheFile()
{
    m_stream.reset();
    releaseCacheFileBudget(m_reserved);
}

void SampleCacheFile::write(std::uint64_t offset, const void* data, std::uint64_t bytes)
{
    if (!cacheFileOffsetFits(offset, bytes))
        throw ulvo::Exception(ulvo::translate("Failed to seek sample cache file"));
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int fd = m_stream->file().handle();
    const auto* at = static_cast<const char*>(data);
    while (bytes > 0)
    {
        const ssize_t n = ::pwrite(fd, at, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            const std::uint32_t code = n < 0 ? platform::lastError() : ulvo::kErrorWriteFault;
            throw ulvo::EWriteError("Failed to write to stream: " + cacheFileSystemText(code), code);
        }
        at += n;
        offset += static_cast<std::uint64_t>(n);
        bytes -= static_cast<std::uint64_t>(n);
    }
}

void SampleCacheFile::read(std::uint64_t offset, void* data, std::uint64_t bytes)
{
    if (!cacheFileOffsetFits(offset, bytes))
        throw ulvo::Exception(ulvo::translate("Seek failed in SampleCache read"));
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int fd = m_stream->file().handle();
    auto* at = static_cast<char*>(data);
    while (bytes > 0)
    {
        const ssize_t n = ::pread(fd, at, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const std::uint32_t code = platform::lastError();
            throw ulvo::EReadError("Failed to read from stream: " + cacheFileSystemText(code), code);
        }
        if (n == 0)
            throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorReadFault);
        at += n;
        offset += static_cast<std::uint64_t>(n);
        bytes -= static_cast<std::uint64_t>(n);
    }
}

std::uint64_t SampleCacheFile::processBytes()
{
    std::lock_guard<std::mutex> guard(cacheFileBudgetLock());
    return cacheFileBudgetUsed();
}

} // namespace ryn
