#pragma once
// Tells whether a mapped file is as it was when first looked at. A full look takes one fstat: not
// cut, grown or written since, as far as its size and its change times show; a log recorded
// live changes every moment and so never reads as unchanged. A quick look costs no system call:
// it reads the last byte of the mapping that was not zero, which faults once the file was cut
// before its page and reads as zero once cut before it; a cut of the zeros after it alone leaves
// what the mapping reads as it was.
#include <cstdint>
#include <ctime>

namespace ulvo
{

enum class FileLook : std::uint8_t
{
    // Whether the mapping still reads what it read, as far as a cut can change it.
    Quick,
    // Whether it is not cut, grown or written since.
    Full,
};

class FileChangeWatch
{
public:
    // Looks at the file open as `handle`, `size` bytes of it mapped at `mapped`, now: a file of
    // another size reads as changed from the start. Mapping and handle must outlive the watch.
    FileChangeWatch(const std::uint8_t* mapped, std::uint64_t size, int handle);

    // False once the file may have changed, as far as `look` tells, and when that cannot be told.
    bool unchanged(FileLook look) const;

private:
    // Finds m_lastByte: false when the last page is gone already.
    bool findLastByte();
    // Reads the byte at m_lastByte into `byte`: false once its page is gone.
    bool readLastByte(std::uint8_t& byte) const;
    bool looksAsFirst(const struct stat& status) const;

    const std::uint8_t* m_mapped;
    // The last byte of the mapping not zero when looked at first, or the start of its last page.
    const std::uint8_t* m_lastByte = nullptr;
    std::uint8_t m_lastValue = 0;
    int m_handle;
    std::uint64_t m_size;
    bool m_known = false;
    timespec m_modified{};
    timespec m_changed{};
};

} // namespace ulvo
