#pragma once
// The .xz container through liblzma, streamed between two byte streams in 4096-byte pieces.
#include "ulvo_string.h"

#include <cstdint>

namespace ulvo
{

class TStream;

// The text of a liblzma return code; "Unknown Error" for codes it does not know.
String lzmaErrorText(int code);

class LzmaCompressor
{
public:
    explicit LzmaCompressor(std::uint32_t preset = 3) : m_preset(preset) {}

    // Compresses the source from its position to its end into one complete .xz stream with a CRC64
    // check; an empty source gives an empty .xz stream. Throws LzmaException.
    void compress(TStream& source, TStream& destination) const;

private:
    std::uint32_t m_preset;
};

// What the decoder may allocate: enough for every preset, while a crafted header asking for a huge
// dictionary fails with "Memory usage limit was reached" instead of exhausting memory.
inline constexpr std::uint64_t kLzmaMemoryLimit = std::uint64_t{256} << 20;

// Decompresses one or more concatenated .xz streams from the source's position to its end.
// Throws LzmaException; the destination then holds the whole 4096-byte blocks decoded before.
void lzmaDecompress(TStream& source, TStream& destination);

} // namespace ulvo
