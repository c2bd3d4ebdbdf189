#pragma once
// Keyed digests of definition archive entries: HMAC-SHA-256, or none for entries kept unsigned.
#include <cstdint>
#include <string_view>
#include <vector>

namespace ulvo
{
class TStream;
}

namespace ulvocom
{

class ZorAzaHMAC
{
public:
    virtual ~ZorAzaHMAC() = default;
    // Digest length in bytes.
    virtual std::size_t size() const = 0;
    // The digest of the next `count` bytes of `source`, keyed with the bytes of `key`; the
    // stream's read errors pass through.
    virtual std::vector<std::uint8_t> compute(std::string_view key, ulvo::TStream& source,
                                              std::uint64_t count) const = 0;
};

class ZorAzaHMAC_SHA256 : public ZorAzaHMAC
{
public:
    static constexpr std::size_t kChunk = 8192;

    std::size_t size() const override { return 32; }
    std::vector<std::uint8_t> compute(std::string_view key, ulvo::TStream& source,
                                      std::uint64_t count) const override;
};

class ZorAzaHMAC_None : public ZorAzaHMAC
{
public:
    std::size_t size() const override { return 0; }
    std::vector<std::uint8_t> compute(std::string_view, ulvo::TStream&, std::uint64_t) const override
    {
        return {};
    }
};

} // namespace ulvocom
