#pragma once
// Digests and checksums of stream ranges and of whole files, read block by block so that memory
// use does not grow with the data.
#include "ulvo_sha1.h"
#include "ulvo_sha256.h"

#include <cstdint>

namespace ulvo
{

class String;
class TStream;

// Each reads `length` bytes (or the rest of the stream) from the stream's position, moving it
// past them, through one 8192-byte buffer. A stream holding fewer bytes raises its read error.
hash::Sha1::Digest streamSha1(TStream& stream, std::uint64_t length);
hash::Sha1::Digest streamSha1(TStream& stream);
hash::Sha256::Digest streamSha256(TStream& stream, std::uint64_t length);
hash::Sha256::Digest streamSha256(TStream& stream);
std::uint32_t streamCrc32(TStream& stream, std::uint64_t length);

// Whole files, read (never mapped) from the start to the size they had when opened, so that a
// file cut short meanwhile gives a read error instead of a fault. Open and read failures are the
// file stream's exceptions.
class FileHash
{
public:
    static hash::Sha1::Digest fileSha1(const String& path);
    static hash::Sha256::Digest fileSha256(const String& path);
};

} // namespace ulvo
