#pragma once
// A read buffer whose bytes lie at the same place within a page as in the file they come from:
// the kernel copies several times slower into a destination a few bytes ahead of its source,
// and large heap blocks start a few bytes into a page.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ulvo
{

class PageMatchedBuffer
{
public:
    static constexpr std::uint64_t kPage = 4096;

    // Room for `length` bytes read from `fileOffset`; the bytes held before are lost.
    std::uint8_t* place(std::uint64_t fileOffset, std::size_t length);
    // Where the last placed bytes start; null before the first placement.
    std::uint8_t* data() const { return m_at; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint8_t* m_at = nullptr;
};

} // namespace ulvo
