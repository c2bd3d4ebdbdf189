/*
 * Checks how a unit identifier moves between its text form, its three fields and an XML element.
 * One part alone is the unit; with colons the parts read quantity, unit, qualifier, and the
 * qualifier keeps further colons, so "speed:km/h:a:b" ends in "a:b". Equality compares the fields
 * exactly, and the archive test saves and reloads them.
 */
#include "ulvo_archivexml.h"
#include "ulvo_unitid.h"

#include <gtest/gtest.h>

using ulvo::String;
using ulvo::units::UnitID;

namespace
{

struct UnitIdTextCase
{
    const wchar_t* text;
    const wchar_t* quantity;
    const wchar_t* unit;
    const wchar_t* qualifier;
    // The printed form, when it differs from the text.
    const wchar_t* printed;
};

} // namespace

TEST(UnitIdTest, ParsesAndPrintsTheTextForm)
{
    const UnitIdTextCase cases[] = {
        {L"", L"", L"", L"", nullptr},
        {L"km/h", L"", L"km/h", L"", nullptr},
        {L"speed:km/h", L"speed", L"km/h", L"", nullptr},
        {L"speed:km/h:a:b", L"speed", L"km/h", L"a:b", nullptr},
        {L":km/h", L"", L"km/h", L"", L"km/h"},
        {L"unitless:", L"unitless", L"", L"", nullptr},
        {L"::x", L"", L"", L"x", nullptr},
        {L" speed : m ", L" speed ", L" m ", L"", nullptr},
    };
    for (const UnitIdTextCase& c : cases)
    {
        SCOPED_TRACE(String(c.text).ToStdString(wxConvUTF8));
        // The fields start out filled so that an empty part must clear its field: "km/h" has to
        // leave the quantity empty, not "stale".
        UnitID id(L"old", L"stale");
        id.qualifier = L"gone";
        id.fromString(c.text);
        EXPECT_EQ(id.quantity, String(c.quantity));
        EXPECT_EQ(id.unit, String(c.unit));
        EXPECT_EQ(id.qualifier, String(c.qualifier));
        // A leading colon is dropped in print, but "unitless:" keeps its trailing one, since
        // "unitless" alone would parse as a unit.
        EXPECT_EQ(id.toString(), String(c.printed ? c.printed : c.text));
        EXPECT_EQ(UnitID(String(c.text)), id);
    }
}

TEST(UnitIdTest, ComparesAllThreeTextsExactly)
{
    const UnitID id(L"km/h", L"speed");
    EXPECT_EQ(id, id);
    EXPECT_EQ(id, UnitID(L"km/h", L"speed"));
    EXPECT_FALSE(id == UnitID(L"KM/H", L"speed"));
    EXPECT_FALSE(id == UnitID(L"km/h", L"Speed"));
    UnitID qualified = id;
    qualified.qualifier = L"x";
    EXPECT_FALSE(id == qualified);
    EXPECT_TRUE(UnitID(L"", L"speed").isSet());
    EXPECT_TRUE(UnitID(L"m", L"").isSet());
    EXPECT_FALSE(UnitID(L"", L"").isSet());
}

TEST(UnitIdTest, ArchivesItsTextsAsUnitQuantityAndGroup)
{
    UnitID id(L"m/s", L"speed");
    id.qualifier = L"g";
    ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
    saving.enterChild(L"units");
    id.serialize(saving);
    saving.leaveChild();
    String text;
    saving.toString(text, false);
    // The qualifier is stored under the attribute name "group", and the match also fixes the
    // attribute order.
    EXPECT_NE(text.find(L"unit=\"m/s\" quantity=\"speed\" group=\"g\""), String::npos) << text;

    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    loading.fromString(text);
    UnitID read;
    loading.enterChild(L"units");
    read.serialize(loading);
    loading.leaveChild();
    EXPECT_EQ(read, id);
}
