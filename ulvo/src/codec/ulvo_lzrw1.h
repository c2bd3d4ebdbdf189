#pragma once
// The LZRW1-style block format of the older loggers and their setup files ("COMPRESSED v1.00").
#include "ulvo_exception.h"

#include <array>
#include <cstdint>

namespace ulvo
{

// Thrown for every inconsistency found while decompressing; callers word their own message.
class LZRW1Exception : public Exception
{
public:
    LZRW1Exception();
};

class LZRW1Compressor
{
public:
    // Writes at most max(len + 6, 3) bytes to dst and returns how many. Data that does not shrink
    // is stored behind the flag 0x80 (len + 1 bytes).
    std::uint64_t compress(const char* src, char* dst, std::uint64_t len);

private:
    // Positions of earlier three-byte prefixes by hash; 0xFFFF is empty.
    std::array<std::uint16_t, 4096> m_table{};
};

// Returns the number of bytes written; never writes more than dstCapacity bytes.
std::uint64_t lzrw1Decompress(const char* src, char* dst, std::uint64_t srcLen, std::uint64_t dstCapacity);

} // namespace ulvo
