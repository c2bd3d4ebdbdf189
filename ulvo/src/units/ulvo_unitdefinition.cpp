/*
 * Reads and writes a unit definition through an archive and composes its text for display.
 * serialize() picks save or load by the archive's direction. Loading accepts two spellings of some
 * fields, then parses the id and reduces the relative unit to a bare name, in that order.
 */
#include "ulvo_unitdefinition.h"

#include "ulvo_archive.h"
#include "ulvo_exception.h"

namespace ulvo::units
{
namespace
{

// The aliases as "item" children without a count.
void serializeUnitAliases(Archive& archive, std::vector<String>& aliases)
{
    Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"aliases"))
        return;
    if (!archive.isLoading())
    {
        for (String& alias : aliases)
            archive.serializeNamedText(L"item", alias);
        return;
    }
    // Reached only when the archive has the child; without it the aliases stay as they were.
    aliases.clear();
    for (Archive::ChildIterator item(archive, L"item"); item.next();)
        archive.text(aliases.emplace_back());
}

} // namespace

void serializeAttributeMap(Archive& archive, std::map<String, String>& attributes)
{
    Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"attributes"))
        archive.serializeStringMap(attributes);
}

// "Kilopascal" and "kPa" give "Kilopascal [kPa]"; a missing or equal part is not shown.
String UnitDefinition::shownText() const
{
    if (longName.empty() || longName == displayUnit)
        return displayUnit;
    if (displayUnit.empty())
        return longName;
    return longName + L" [" + displayUnit + L"]";
}

void UnitDefinition::serialize(Archive& archive)
{
    if (archive.isLoading())
        load(archive);
    else
        save(archive);
}

void UnitDefinition::save(Archive& archive)
{
    String idText = id.toString();
    archive.namedValue(L"id", idText);
    archive.namedValue(L"name", longName);
    archive.namedValue(L"unit", displayUnit);
    archive.namedValue(L"m", m);
    archive.namedValue(L"c", c);
    if (!rel.empty())
    {
        archive.namedValue(L"rel_m", relM);
        archive.namedValue(L"rel_c", relC);
    }
    if (!description.empty())
        archive.serializeNamedCData(L"description", description);
    if (!attributes.empty())
        serializeAttributeMap(archive, attributes);
    if (!aliases.empty())
        serializeUnitAliases(archive, aliases);
    if (!rel.empty())
        archive.namedValue(L"rel", rel);
}

void UnitDefinition::load(Archive& archive)
{
    String idText;
    archive.namedValue(L"id", idText);
    archive.namedValue(L"long_name", longName);
    archive.namedValue(L"display_unit", displayUnit);
    // Read after "long_name" and "display_unit", so these win where both are present.
    archive.namedValue(L"name", longName);
    archive.namedValue(L"unit", displayUnit);
    // Zero stands for an unknown scale, which LinearMap::inverseOf counts as 1.
    m = 0.0;
    relM = 0.0;
    archive.namedValue(L"m", m);
    archive.namedValue(L"c", c);
    archive.namedValue(L"rel_m", relM);
    archive.namedValue(L"rel_c", relC);
    archive.serializeNamedCData(L"description", description);
    serializeAttributeMap(archive, attributes);
    serializeUnitAliases(archive, aliases);
    archive.namedValue(L"rel", rel);
    archive.namedValue(L"user_src", rel);
    // Must come before takeRelativeUnit(), which compares against the id's quantity.
    id.fromString(idText);
    takeRelativeUnit();
    userDefined = true;
}

// A bare name stays as it is. A full id under "speed" naming "km/h" is cut to "km/h"; one of
// another quantity throws, as the two could not convert.
void UnitDefinition::takeRelativeUnit()
{
    if (rel.find(L':') == String::npos)
        return;
    const UnitID relative(rel);
    if (relative.quantity != id.quantity)
        throw Exception(L"relative unit quanitity does not match unit ID");
    rel = relative.unit;
}

} // namespace ulvo::units
