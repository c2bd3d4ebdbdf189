#pragma once
// A small vector of up to three unsigned entries: the per-axis sizes of an item, or the per-axis
// indices of one of its cells. No entries address the item as a whole.
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace ulvocom
{

class Dimensions
{
public:
    static constexpr std::uint32_t kCapacity = 3;

    Dimensions() = default;
    // Entries past the third are dropped.
    Dimensions(std::initializer_list<std::uint32_t> entries);

    // An index of one position.
    static Dimensions single(std::uint32_t position) { return Dimensions{position}; }

    std::uint32_t count() const { return m_count; }
    // 0 past the count.
    std::uint32_t position(std::uint32_t i) const { return i < m_count ? m_entries[i] : 0; }
    bool empty() const { return m_count == 0; }
    std::uint32_t operator[](std::uint32_t i) const { return m_entries[i]; }
    std::uint32_t& operator[](std::uint32_t i) { return m_entries[i]; }
    const std::uint32_t* data() const { return m_entries.data(); }
    std::uint32_t* data() { return m_entries.data(); }
    // Up to the capacity; new entries are 0.
    void resize(std::uint32_t count);
    void clear() { m_count = 0; }

    // Product of the entries; 1 for none.
    std::uint64_t product() const;
    // "[1, 2]"; "[]" for none.
    ulvo::String text() const;

    // Index mode 1: the last axis varies fastest; mode 0: the first. An index not below its size
    // gives -1. Throws ulvo::Exception for a count mismatch or another mode.
    static std::int32_t toOffset(const Dimensions& sizes, const Dimensions& indices, std::uint32_t indexMode);
    // Splits an offset into per-axis indices; a negative offset leaves the output alone, and an
    // axis of size 0 takes index 0. Throws ulvo::Exception when `capacity` is below the count or
    // for another mode.
    static void offsetToAxes(const Dimensions& sizes, std::int64_t offset, std::uint32_t* out,
                             std::uint32_t capacity, std::uint32_t indexMode);

    bool operator==(const Dimensions& other) const;

private:
    std::array<std::uint32_t, kCapacity> m_entries{};
    std::uint32_t m_count = 0;
};

} // namespace ulvocom
