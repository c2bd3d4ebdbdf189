/*
 * Holds a short list of axis sizes or indices and maps cell indices to a linear offset and back.
 * The two mappings are inverse only under the same index mode: 0 makes the first axis the fastest,
 * 1 the last.
 */
#include "ulvocom_dimensions.h"

#include "ulvo_exception.h"

#include <algorithm>

namespace ulvocom
{

Dimensions::Dimensions(std::initializer_list<std::uint32_t> entries)
{
    // Entries beyond the capacity are dropped without an error.
    for (const std::uint32_t entry : entries)
        if (m_count < kCapacity)
            m_entries[m_count++] = entry;
}

void Dimensions::resize(std::uint32_t count)
{
    count = std::min(count, kCapacity);
    // Shrinking leaves old entries behind, so growing again must clear them.
    for (std::uint32_t i = m_count; i < count; ++i)
        m_entries[i] = 0;
    m_count = count;
}

std::uint64_t Dimensions::product() const
{
    // An empty list gives 1.
    std::uint64_t product = 1;
    for (std::uint32_t i = 0; i < m_count; ++i)
        product *= m_entries[i];
    return product;
}

ulvo::String Dimensions::text() const
{
    ulvo::String text = L"[";
    for (std::uint32_t i = 0; i < m_count; ++i)
    {
        if (i > 0)
            text += L", ";
        text += ulvo::String::Format(L"%u", m_entries[i]);
    }
    return text + L"]";
}

bool Dimensions::operator==(const Dimensions& other) const
{
    return m_count == other.m_count && std::equal(data(), data() + m_count, other.data());
}

std::int32_t Dimensions::toOffset(const Dimensions& sizes, const Dimensions& indices, std::uint32_t indexMode)
{
    if (sizes.count() == 0)
        return 0;
    if (indices.count() != sizes.count())
        throw ulvo::Exception(L"Dimensions::toOffset axis count mismatch");
    if (indexMode > 1)
        throw ulvo::Exception(L"Dimensions::toOffset IndexMode not supported");
    std::int64_t offset = 0;
    std::int64_t stride = 1;
    const std::uint32_t n = sizes.count();
    for (std::uint32_t k = 0; k < n; ++k)
    {
        // Mode 1 walks from the last axis (the fastest) to the first.
        const std::uint32_t i = indexMode == 1 ? n - 1 - k : k;
        // An axis of size 0 admits no index and so always ends here.
        if (indices[i] >= sizes[i])
            return -1;
        // Sizes [3, 4] and indices [1, 2] give 1 + 2 * 3 = 7 in mode 0 and 2 + 1 * 4 = 6 in mode
        // 1.
        offset += std::int64_t{indices[i]} * stride;
        stride *= sizes[i];
    }
    return offset > INT32_MAX ? -1 : static_cast<std::int32_t>(offset);
}

void Dimensions::offsetToAxes(const Dimensions& sizes, std::int64_t offset, std::uint32_t* out,
                              std::uint32_t capacity, std::uint32_t indexMode)
{
    // A negative offset, such as toOffset's -1, leaves the output untouched.
    if (offset < 0)
        return;
    const std::uint32_t n = sizes.count();
    if (capacity < n)
        throw ulvo::Exception(L"Dimensions::offsetToAxes output size too small");
    if (indexMode > 1)
        throw ulvo::Exception(L"Dimensions::offsetToAxes IndexMode not supported");
    for (std::uint32_t k = 0; k < n; ++k)
    {
        const std::uint32_t i = indexMode == 1 ? n - 1 - k : k;
        // Avoids a division by 0; the offset passes on to the next axis.
        if (sizes[i] == 0)
        {
            out[i] = 0;
            continue;
        }
        // Offset 7 over [3, 4] in mode 0 gives 1, then 7 / 3 = 2, so [1, 2].
        out[i] = static_cast<std::uint32_t>(offset % sizes[i]);
        offset /= sizes[i];
    }
}

} // namespace ulvocom
