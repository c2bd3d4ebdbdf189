#pragma once
// The integrity of bytes of a saved file that are read only when wanted (data values of a
// streamed open): an extent of the file with the XXH64 its trailer gives, checked once, on the
// first read, so that opening stays as fast as reading the structure.
#include <atomic>
#include <cstdint>
#include <mutex>

namespace bl5
{

class FileSource;

class ExtentCheck
{
public:
    ExtentCheck(std::uint64_t offset, std::uint64_t size, std::uint64_t hash)
        : m_offset(offset), m_size(size), m_hash(hash)
    {
    }
    ExtentCheck(const ExtentCheck&) = delete;
    ExtentCheck& operator=(const ExtentCheck&) = delete;

    // BL5_OK when the bytes match, BL5_ERR_BAD_TRAILER when they do not (kept), BL5_ERR_IO when
    // they cannot be read (tried again next time).
    int verify(const FileSource& file) const;
    // For a caller that reads the whole extent anyway: the XXH64 of what it read decides, and the
    // answer is kept as a verify would keep it.
    bool isExactly(std::uint64_t offset, std::uint64_t size) const
    {
        return offset == m_offset && size == m_size;
    }
    int settle(std::uint64_t hash) const;
    // The XXH64 the trailer gives.
    std::uint64_t savedHash() const { return m_hash; }

private:
    enum State : int
    {
        Unchecked,
        Good,
        Damaged
    };

    std::uint64_t m_offset;
    std::uint64_t m_size;
    std::uint64_t m_hash;
    mutable std::atomic<int> m_state{Unchecked};
    mutable std::mutex m_mutex;
};

} // namespace bl5
