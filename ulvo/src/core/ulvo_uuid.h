#pragma once
// 16-byte identifiers in the memory layout of a Windows GUID (a 32-bit and two 16-bit fields,
// little-endian, then 8 bytes), with the standard text "00112233-4455-6677-8899-aabbccddeeff" and
// the packed text of 32 upper-case digits in memory order ("33221100554477668899AABBCCDDEEFF").
#include <array>
#include <compare>
#include <cstdint>
#include <string>

#include "ulvo_string.h"

namespace ulvo
{

class Uuid
{
public:
    // The nil UUID; not explicit, so aggregates that hold one can be value-initialised with {}.
    Uuid() = default;
    // A new random (version 4) UUID, or the nil UUID.
    explicit Uuid(bool generate);

    // A new random UUID; false when the system could not make one.
    static bool create(Uuid& out);
    static Uuid nil();
    bool isNil() const;

    // The standard text in either case, without braces; `out` is unchanged on failure.
    static bool tryParse(const std::string& text, Uuid& out);

    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* data() { return bytes_.data(); }

    // Byte by byte in memory order, unsigned, so UUIDs can key ordered containers.
    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend std::strong_ordering operator<=>(const Uuid&, const Uuid&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

// Throws ulvo::Exception "Could not create UUID" for a text tryParse refuses.
Uuid uuidFromString(const std::string& text);
// Standard text, lower case.
String uuidToString(const Uuid& uuid);
std::string uuidToNarrowString(const Uuid& uuid);

// Exactly 32 characters, two per byte in memory order; characters that are not hexadecimal digits
// count as 0. Any other length throws ulvo::Exception "Invalid packed uuid string".
Uuid uuidFromPacked(const std::string& text);
// Writes the 32 upper-case hexadecimal digits of 16 bytes and a terminating zero into `out`
// (at least 33 characters): the packed text of a UUID, or a digest.
void digestToHex(const std::uint8_t* bytes, char* out);

} // namespace ulvo
