#pragma once
// Several values of one item through one storage call, read as Item::readValue reads each.
#include "setup_item.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace ryn::kps
{

template<std::size_t N>
class ValueReads
{
public:
    ValueReads(const Item& item, const std::array<std::uint16_t, N>& vids)
    {
        const BL5_Item handle = item.handle();
        BL5_readItemValues(&handle, 1, vids.data(), static_cast<int>(N), m_reads.data());
    }
    // Values a bulk read gave already.
    explicit ValueReads(const BL5_ValueRead* reads) { std::memcpy(m_reads.data(), reads, sizeof m_reads); }

    // Only a value of exactly that size, on an attached item.
    template<class T>
    bool read(std::size_t at, T& value) const
    {
        if (m_reads[at].size != sizeof(T))
            return false;
        std::memcpy(&value, m_reads[at].bytes, sizeof(T));
        return true;
    }

    template<class T>
    T valueOr(std::size_t at, T fallback) const
    {
        read(at, fallback);
        return fallback;
    }

private:
    std::array<BL5_ValueRead, N> m_reads{};
};

} // namespace ryn::kps
