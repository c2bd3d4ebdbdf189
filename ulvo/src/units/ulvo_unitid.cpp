#include "ulvo_unitid.h"

#include "ulvo_archive.h"

namespace ulvo::units
{

String UnitID::toString() const
{
    if (quantity.empty() && qualifier.empty())
        return unit;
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
    qualifier = text.mid(second + 1);
}

void UnitID::serialize(Archive& archive)
{
    archive.namedValue(L"unit", unit);
    archive.namedValue(L"quantity", quantity);
    archive.namedValue(L"group", qualifier);
}

bool UnitID::operator==(const UnitID& other) const
{
    return this == &other ||
           (unit == other.unit && quantity == other.quantity && qualifier == other.qualifier);
}

} // namespace ulvo::units
