#pragma once
// The temporary file behind a large sample cache: "SampleCache-<uuid>.tmp" in the process's
// private temporary folder, its whole size reserved on creation and removed when closed. Transfers
// go by offset, so the file keeps no position between them.
#include "ulvo_filestream.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace ryn
{

// Storage limits shared by every sample cache of the process; tests lower them.
struct SampleCacheLimits
{
    // Caches whose data fits stay in memory.
    std::uint64_t memoryBytes = 1048576;
    // Bytes of all the process's cache files together.
    std::uint64_t processFileBytes = std::uint64_t(32) << 30;
    // Free space of the temporary folder's volume for this user; null asks the system.
    bool (*freeSpace)(const ulvo::String& folder, std::uint64_t& free) = nullptr;
};

SampleCacheLimits& sampleCacheLimits();

class SampleCacheFile
{
public:
    // Creates and reserves the file. Throws ulvo::Exception "Error getting free space for temp
    // folder: %0", "Insufficient space in temp folder: %0, Requested: %1MB, Free: (%2MB)" or
    // "Failed to create temporary cache file of %0 bytes, '%1'.".
    explicit SampleCacheFile(std::uint64_t bytes);
    ~SampleCacheFile();
    SampleCacheFile(const SampleCacheFile&) = delete;
    SampleCacheFile& operator=(const SampleCacheFile&) = delete;

    // Throws ulvo::Exception "Failed to seek sample cache file" for an offset past the largest
    // file, else the stream's EWriteError.
    void write(std::uint64_t offset, const void* data, std::uint64_t bytes);
    // Throws ulvo::Exception "Seek failed in SampleCache read" or the stream's EReadError.
    void read(std::uint64_t offset, void* data, std::uint64_t bytes);

    const ulvo::String& path() const { return m_stream->path(); }
    std::uint64_t reservedBytes() const { return m_reserved; }

    // Bytes held by all cache files of the process.
    static std::uint64_t processBytes();

private:
    std::unique_ptr<ulvo::TempFileStream> m_stream;
    std::uint64_t m_reserved = 0;
    std::recursive_mutex m_lock;
};

} // namespace ryn
