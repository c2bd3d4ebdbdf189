#pragma once
// Digests of the plain content of definition archive entries, by the number an entry stores.
#include <cstdint>
#include <vector>

namespace ulvo
{
class TStream;
}

namespace ulvocom
{

class ZorAzaHMAC;

class ZorAzaHash
{
public:
    virtual ~ZorAzaHash() = default;
    // Digest length in bytes.
    virtual std::size_t size() const = 0;
    // The digest of the next `count` bytes of `source`; its read errors pass through.
    virtual std::vector<std::uint8_t> compute(ulvo::TStream& source, std::uint64_t count) const = 0;
};

class ZorAzaHash_None : public ZorAzaHash
{
public:
    std::size_t size() const override { return 0; }
    std::vector<std::uint8_t> compute(ulvo::TStream&, std::uint64_t) const override { return {}; }
};

class ZorAzaHash_SHA256 : public ZorAzaHash
{
public:
    std::size_t size() const override { return 32; }
    std::vector<std::uint8_t> compute(ulvo::TStream& source, std::uint64_t count) const override;
};

// Reports 32 bytes like the others; a SHA-1 digest fills only the first 20 of a derived key.
class ZorAzaHash_SHA1 : public ZorAzaHash
{
public:
    std::size_t size() const override { return 32; }
    std::vector<std::uint8_t> compute(ulvo::TStream& source, std::uint64_t count) const override;
};

// Process-wide constants; null for a number without an algorithm.
const ZorAzaHash* zorAzaHash(std::uint16_t number);
const ZorAzaHMAC* zorAzaHmac(std::uint16_t number);

} // namespace ulvocom
