/*
 * Feeds a stream range or a whole file to a hash or checksum in bounded blocks. One template does
 * the reading and hands each block to a callable; the SHA functions wrap it in a second template
 * that owns the hash object, and the CRC function uses it directly. Overloads without a length
 * first work out what is left of the stream.
 */
#include "ulvo_digest.h"

#include "ulvo_crc32.h"
#include "ulvo_filestream.h"

#include <algorithm>
#include <vector>

namespace ulvo
{

namespace
{

constexpr std::size_t kStreamBufferSize = 8192;
// Larger reads for whole files: fewer system calls, still a small fixed buffer.
constexpr std::size_t kFileBufferSize = 1 << 20;
// Read an existing file while others may read, write or delete it.
constexpr std::uint32_t kReadSharedFlags = Win32File::kReadAlso | Win32File::kShared;

template<class Consume>
void readRange(TStream& stream, std::uint64_t length, std::size_t bufferSize, Consume&& consume)
{
    // A short range gets a buffer of just its own size. A length of 0 gives an empty buffer, and
    // the loop does not run.
    std::vector<std::uint8_t> buffer(std::min<std::uint64_t>(bufferSize, length));
    while (length > 0)
    {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length));
        // No count is checked here: the code relies on read delivering all n bytes or throwing.
        // With 10000 bytes and an 8192-byte buffer, the reads are 8192 and 1808.
        stream.read(buffer.data(), static_cast<std::int64_t>(n));
        consume(buffer.data(), n);
        length -= n;
    }
}

std::uint64_t remaining(const TStream& stream)
{
    const std::int64_t rest = stream.size() - stream.position();
    // A position past the end would give a negative rest, which as an unsigned length would become
    // enormous.
    return rest > 0 ? static_cast<std::uint64_t>(rest) : 0;
}

template<class Hash>
typename Hash::Digest hashRange(TStream& stream, std::uint64_t length, std::size_t bufferSize)
{
    Hash hash;
    readRange(stream, length, bufferSize,
              [&hash](const std::uint8_t* data, std::size_t n) { hash.update(data, n); });
    typename Hash::Digest digest;
    hash.final(digest.data());
    return digest;
}

template<class Hash>
typename Hash::Digest hashFile(const String& path)
{
    TFileStream file(path, kReadSharedFlags);
    // The length is fixed here, right after opening, so bytes appended during the read are not
    // hashed.
    return hashRange<Hash>(file, remaining(file), kFileBufferSize);
}

} // namespace

hash::Sha1::Digest streamSha1(TStream& stream, std::uint64_t length)
{
    return hashRange<hash::Sha1>(stream, length, kStreamBufferSize);
}

hash::Sha1::Digest streamSha1(TStream& stream)
{
    return streamSha1(stream, remaining(stream));
}

hash::Sha256::Digest streamSha256(TStream& stream, std::uint64_t length)
{
    return hashRange<hash::Sha256>(stream, length, kStreamBufferSize);
}

hash::Sha256::Digest streamSha256(TStream& stream)
{
    return streamSha256(stream, remaining(stream));
}

std::uint32_t streamCrc32(TStream& stream, std::uint64_t length)
{
    hash::Crc32 crc;
    readRange(stream, length, kStreamBufferSize,
              [&crc](const std::uint8_t* data, std::size_t n) { crc.update(data, n); });
    // The value that update returns is still uncomplemented, so the checksum has to come from
    // result.
    return crc.result();
}

hash::Sha1::Digest FileHash::fileSha1(const String& path)
{
    return hashFile<hash::Sha1>(path);
}

hash::Sha256::Digest FileHash::fileSha256(const String& path)
{
    return hashFile<hash::Sha256>(path);
}

} // namespace ulvo
