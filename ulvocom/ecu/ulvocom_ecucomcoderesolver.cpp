#include "ulvocom_ecucomcoderesolver.h"

#include "ulvocom_ecuobject.h"
#include "ulvocom_ort.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>

namespace ulvo
{

int BytePack::selectedCount() const
{
    const int n = std::min<int>(length(), 8);
    return n == 0 ? 0 : std::popcount(static_cast<unsigned>(mask() & ((1u << n) - 1)));
}

int BytePack::firstSelected() const
{
    const int first = mask() == 0 ? 8 : std::countr_zero(static_cast<unsigned>(mask()));
    return std::min<int>(first, length());
}

} // namespace ulvo

namespace ulvocom
{

ulvo::BytePack EcuComCodeResolver::makeBytePack(const EcuDataRef& itemRef) const
{
    const std::uint64_t n = itemRef.byteCount;
    ulvo::BytePack pack{static_cast<std::uint16_t>((n & 0xFF) << 8)};
    if (!itemRef.hasAddress() || n == 0)
        return pack;
    const std::uint64_t a = itemRef.start();
    const std::uint64_t first = m_code.address();
    const std::uint64_t last = first + m_code.byteCount();
    unsigned mask = 0;
    for (std::uint64_t i = std::max(first, a); i < std::min(last, a + n); ++i)
    {
        std::uint64_t k = 0;
        switch (m_definition.defaultEndianMode())
        {
        case 1:
            k = i - a;
            break;
        case 2:
            k = n - 1 - (i - a);
            break;
        default:
            throw ulvo::Exception(
                ulvo::translate(L"EcuComCodeResolver::makeBytePack: Unsupported Endian Mode"));
        }
        if (k < 8)
            mask |= 1u << k;
    }
    pack.bits = static_cast<std::uint16_t>(pack.bits | mask);
    return pack;
}

ComCodeResolution EcuComCodeResolver::resolve()
{
    ComCodeResolution result{m_code, {}};
    if (m_code.sizeCode() == 0 || m_code.isSpecial())
        return result;
    const EcuDataRef ref = m_code.toDataRef();
    std::vector<const EcuObject*> candidates = m_definition.itemsOverlapping(ref);
    const auto exact = std::find_if(candidates.begin(), candidates.end(),
                                    [&ref](const EcuObject* item) { return item->dataRef() == ref; });
    if (exact != candidates.end() && exact != candidates.begin())
    {
        const EcuObject* front = *exact;
        candidates.erase(std::remove(candidates.begin(), candidates.end(), front), candidates.end());
        candidates.insert(candidates.begin(), front);
    }
    for (const EcuObject* item : candidates)
        result.entries.push_back({item, makeBytePack(item->dataRef())});
    return result;
}

ComCodeResolution resolveComCode(const EcuComCode& code, const Ort& definition)
{
    return EcuComCodeResolver(code, definition).resolve();
}

} // namespace ulvocom
