/*
 * Converts a unit identifier to and from its colon-separated text, stores it in an archive and
 * compares it.
 */
#include "ulvo_unitid.h"

#include "ulvo_archive.h"

#include <cwchar>

namespace ulvo::units
{

String UnitID::toString() const
{
    if (quantity.empty() && qualifier.empty())
        return unit;
    // With a qualifier the first colon is written even when the quantity is empty, as in ":km:x",
    // so that fromString finds each text in its place.
    String text = quantity + L':' + unit;
    if (!qualifier.empty())
        text += L':' + qualifier;
    return text;
}

void UnitID::fromString(const String& text)
{
    unit.clear();
    quantity.clear();
    qualifier.clear();
    const size_t first = text.find(L':');
    if (first == String::npos)
    {
        unit = text;
        return;
    }
    quantity = text.mid(0, first);
    const size_t second = text.find(L':', first + 1);
    if (second == String::npos)
    {
        unit = text.mid(first + 1);
        return;
    }
    unit = text.mid(first + 1, second - first - 1);
    // Further colons stay in the qualifier: "a:b:c:d" gives quantity "a", unit "b" and qualifier
    // "c:d".
    qualifier = text.mid(second + 1);
}

void UnitID::serialize(Archive& archive)
{
    archive.namedValue(L"unit", unit);
    archive.namedValue(L"quantity", quantity);
    archive.namedValue(L"group", qualifier);
}

namespace
{

// Length first: channel passes compare units by the thousand, most of them empty.
bool sameUnitText(const String& a, const String& b)
{
    const std::size_t length = a.length();
    return length == b.length() && (length == 0 || std::wmemcmp(a.wc_str(), b.wc_str(), length) == 0);
}

} // namespace

// The qualifier counts here, unlike in UnitQuantity::unitByName, which compares the unit text
// only.
bool UnitID::operator==(const UnitID& other) const
{
    return this == &other || (sameUnitText(unit, other.unit) && sameUnitText(quantity, other.quantity) &&
                              sameUnitText(qualifier, other.qualifier));
}

} // namespace ulvo::units
