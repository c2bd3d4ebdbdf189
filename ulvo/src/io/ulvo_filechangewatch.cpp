/*
 * Takes a file's size, its two change times and the value of one late byte of its mapping at
 * construction, and compares them on request. If fstat fails, the size differs or the byte cannot
 * be read, m_known stays false and both kinds of look answer "changed" from then on. The mapping
 * is touched through runMappedRead alone, so a page lost to a cut gives false instead of ending
 * the process.
 */
#include "ulvo_filechangewatch.h"

#include "ulvo_mappedread.h"

#include <sys/stat.h>
#include <unistd.h>

namespace ulvo
{

namespace
{

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

FileChangeWatch::FileChangeWatch(const std::uint8_t* mapped, std::uint64_t size, int handle)
    : m_mapped(mapped), m_handle(handle), m_size(size)
{
    struct stat status
    {
    };
    if (!m_mapped || m_size == 0 || m_handle < 0 || ::fstat(m_handle, &status) != 0 ||
        static_cast<std::uint64_t>(status.st_size) != m_size)
        return;
    m_modified = status.st_mtim;
    // Kept beside the modification time because a program can set that one back, which itself
    // moves the change time.
    m_changed = status.st_ctim;
    m_known = findLastByte() && readLastByte(m_lastValue);
}

bool FileChangeWatch::findLastByte()
{
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    struct Scan
    {
        const volatile std::uint8_t* pageStart;
        // With 4096-byte pages and a size of 10000, pageStart is offset 8192 and the scan starts
        // at 9999.
        const volatile std::uint8_t* at;
    } scan{m_mapped + (m_size - 1) / page * page, m_mapped + m_size - 1};
    const bool read = runMappedRead(
        m_mapped, m_size,
        [](void* context)
        {
            auto* scanned = static_cast<Scan*>(context);
            // The byte at pageStart is accepted even when zero: a cut at or before it takes the
            // whole page, which faults.
            while (scanned->at != scanned->pageStart && *scanned->at == 0)
                --scanned->at;
        },
        &scan);
    m_lastByte = const_cast<const std::uint8_t*>(scan.at);
    return read;
}

bool FileChangeWatch::readLastByte(std::uint8_t& byte) const
{
    struct Touch
    {
        const volatile std::uint8_t* at;
        std::uint8_t* byte;
    } touch{m_lastByte, &byte};
    return runMappedRead(
        m_mapped, m_size,
        [](void* context)
        {
            const auto* read = static_cast<const Touch*>(context);
            *read->byte = *read->at;
        },
        &touch);
}

bool FileChangeWatch::looksAsFirst(const struct stat& status) const
{
    return static_cast<std::uint64_t>(status.st_size) == m_size && sameTime(status.st_mtim, m_modified) &&
           sameTime(status.st_ctim, m_changed);
}

bool FileChangeWatch::unchanged(FileLook look) const
{
    if (!m_known)
        return false;
    if (look == FileLook::Quick)
    {
        std::uint8_t byte = 0;
        return readLastByte(byte) && byte == m_lastValue;
    }
    struct stat status
    {
    };
    return ::fstat(m_handle, &status) == 0 && looksAsFirst(status);
}

} // namespace ulvo
