#pragma once
// The AES-256-CBC block form of definition archive entries: a 16-byte block holding the plain
// length, then the plain bytes padded with zeros to whole blocks.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ulvo
{
class TStream;
}

namespace ulvocom
{

using ZorAzaKey = std::array<std::uint8_t, 32>;

// Hash of the salt followed by the password, zero-filled to 32 bytes; "Invalid password hash
// algorithm" for a number without an algorithm.
ZorAzaKey zorAzaPasswordKey(std::uint16_t passwordHash, std::span<const std::uint8_t> salt,
                            const std::string& password);
// SHA-256 of the IV followed by the key number's 4 little-endian bytes; "Invalid key" when the
// number is negative. This only keys the cipher: whoever holds the file holds the key too.
ZorAzaKey zorAzaKeyNumberKey(std::span<const std::uint8_t> iv, std::int32_t keyNumber);

// Enciphers the source from its position to its end onto the target.
void zorAzaEncipher(ulvo::TStream& source, ulvo::TStream& target, const ZorAzaKey& key,
                    std::span<const std::uint8_t> iv);
// Deciphers `length` cipher bytes from the source's position; writes exactly the plain length.
// ulvo::ArchiveException when the length block disagrees with `length`.
void zorAzaDecipher(ulvo::TStream& source, std::uint64_t length, ulvo::TStream& target, const ZorAzaKey& key,
                    std::span<const std::uint8_t> iv);

} // namespace ulvocom
