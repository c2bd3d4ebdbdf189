/*
 * Drives the units XML format in both directions: models are built in code and written, or small
 * documents are read and inspected. Reading appends quantities to the model, completes unit
 * identifiers from the enclosing quantity and leaves a missing scale at 0. The unit system later
 * works out such scales from the reference unit. Bad values and references into another quantity
 * end in exceptions, while a quantity without an id just raises a message.
 */
#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_stringconversion.h"
#include "ulvo_unitsystem.h"

#include <gtest/gtest.h>

using ulvo::String;
using ulvo::units::UnitDefinition;
using ulvo::units::UnitID;
using ulvo::units::UnitQuantity;
using ulvo::units::UnitsModel;

namespace
{

// Takes the quantity elements as raw XML, so a test can pass malformed attribute values that the
// writer would not produce.
String unitsDocument(const String& quantities)
{
    return L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<units>" + quantities + L"</units>";
}

UnitsModel unitsFromXml(const String& text)
{
    UnitsModel model;
    model.fromXml(text);
    return model;
}

// Returns the exception's message, or "no exception" when reading succeeds, so accepted and
// refused documents can be compared in the same way.
std::string relativeUnitError(const String& quantity)
{
    try
    {
        unitsFromXml(unitsDocument(quantity));
    }
    catch (const ulvo::Exception& error)
    {
        return error.message().ToStdString(wxConvUTF8);
    }
    return "no exception";
}

} // namespace

TEST(UnitsDocumentTest, WritesOnlyWhatIsSet)
{
    UnitsModel model;
    UnitQuantity& quantity = model.addQuantity(L"speed", L"Speed");
    UnitDefinition unit;
    unit.id.unit = L"m/min";
    unit.longName = L"Metres / Minute";
    unit.displayUnit = L"m/min";
    // No reference is set, so the expected element has no rel attributes, and no description or
    // aliases either. The scale and offset are written even when the offset is 0.
    unit.m = 60.0;
    quantity.addUnit(unit);
    String text;
    model.toXml(text);
    // The declaration and layout are the archive's.
    EXPECT_TRUE(
        text.EndsWith(L"<units><quantity id=\"speed\" name=\"Speed\" override=\"0\">"
                      L"<unit id=\"speed:m/min\" name=\"Metres / Minute\" unit=\"m/min\" m=\"60\" c=\"0\"/>"
                      L"</quantity></units>"))
        << text;
}

TEST(UnitsDocumentTest, ReadsBackWhatItWrote)
{
    UnitsModel model;
    UnitQuantity& quantity = model.addQuantity(L"flow", L"Flow <&>");
    quantity.override = true;
    // The line break, the "]]" and the "<&>" in the name are characters that XML treats specially,
    // so they show whether escaping survives the round trip.
    quantity.description = L"first line\nsecond ]] line";
    quantity.attributes = {{L"b", L"2"}, {L"a", L"1"}};
    UnitDefinition root;
    root.id.unit = L"r";
    root.longName = L"Root";
    root.displayUnit = L"r²";
    quantity.addUnit(root);
    UnitDefinition relative = root;
    relative.id.unit = L"x";
    relative.id.qualifier = L"q";
    relative.rel = L"r";
    relative.m = 2.5;
    relative.relM = 2.5;
    relative.relC = -1.0;
    relative.c = -1.0;
    relative.aliases = {L"X", L"ex"};
    relative.description = L"d";
    relative.attributes = {{L"k", L"v"}};
    quantity.addUnit(relative);
    // Far below the archive's 14 decimals: it must not come back as an unknown scale.
    UnitDefinition tiny = root;
    tiny.id.unit = L"ly";
    tiny.m = 1.05702341e-16;
    quantity.addUnit(tiny);
    model.addQuantity(L"empty", L"");
    String written;
    model.toXml(written);

    const UnitsModel read = unitsFromXml(written);
    String again;
    // Writing what was read must reproduce the first text, which covers each field the format
    // carries, beyond those checked one by one below. The copy is there because read is const.
    UnitsModel(read).toXml(again);
    EXPECT_EQ(again, written);
    ASSERT_EQ(read.quantityCount(), 2);
    const UnitQuantity& flow = read.quantityAt(0);
    EXPECT_EQ(flow.name, quantity.name);
    EXPECT_TRUE(flow.override);
    EXPECT_EQ(flow.description, quantity.description);
    EXPECT_EQ(flow.attributes, quantity.attributes);
    ASSERT_EQ(flow.unitCount(), 3);
    EXPECT_EQ(flow.units[2].m, 1.05702341e-16);
    // A unit without reference had its relative pair left out; it reads back unknown.
    EXPECT_EQ(flow.units[0].relM, 0.0);
    // The root never had its scale set, so this 1.0 is the default, written out and read back.
    EXPECT_EQ(flow.units[0].m, 1.0);
    const UnitDefinition& x = flow.units[1];
    // The quantity part was not set by hand; addUnit filled in "flow".
    EXPECT_EQ(x.id.toString(), String(L"flow:x:q"));
    EXPECT_EQ(x.rel, String(L"r"));
    EXPECT_EQ(x.relC, -1.0);
    EXPECT_EQ(x.aliases, relative.aliases);
    EXPECT_EQ(x.attributes, relative.attributes);
    EXPECT_EQ(x.description, String(L"d"));
    // Nothing above set this flag: units read from a document come back marked as user defined.
    EXPECT_TRUE(x.userDefined);
}

TEST(UnitsDocumentTest, AcceptsLegacyNamesAndLeavesUnknownScalesForTheUnitSystem)
{
    const UnitsModel model = unitsFromXml(
        unitsDocument(L"<quantity id=\"speed\" name=\"Speed\">"
                      L"<unit id=\"speed:a\" long_name=\"old\" name=\"new\" display_unit=\"shown\"/>"
                      L"<unit id=\"speed:b\" rel=\"speed:a\" rel_m=\"60\" rel_c=\"0\"/>"
                      L"<unit id=\"speed:c\" rel=\"x\" user_src=\"b\" rel_m=\"2\"/>"
                      L"</quantity>"));
    const UnitQuantity& speed = model.quantityAt(0);
    EXPECT_FALSE(speed.override);
    // When both spellings are present, name wins over long_name.
    EXPECT_EQ(speed.units[0].longName, String(L"new"));
    EXPECT_EQ(speed.units[0].displayUnit, String(L"shown"));
    EXPECT_EQ(speed.units[0].m, 0.0);
    // Having a reference does not make the reader compute a scale: rel_m is 60 here, yet m stays
    // 0, which stands for unknown.
    EXPECT_EQ(speed.units[1].m, 0.0);
    EXPECT_EQ(speed.units[1].c, 0.0);
    EXPECT_EQ(speed.units[1].rel, String(L"a"));
    // The user_src attribute takes precedence over rel, so "b" replaces "x".
    EXPECT_EQ(speed.units[2].rel, String(L"b"));

    UnitsModel user = model;
    // Gives the root a known scale, from which the chain can be resolved: b is 60 * 60 = 3600, and
    // c, relative to b, is 2 * 3600 = 7200.
    user.quantityAt(0).units[0].m = 60.0;
    ulvo::units::UnitSystem system;
    system.setUserUnits(user);
    const UnitQuantity* merged = system.findQuantity(L"speed");
    EXPECT_EQ(merged->findUnit(UnitID(L"b", L""))->m, 3600.0);
    EXPECT_EQ(merged->findUnit(UnitID(L"c", L""))->m, 7200.0);
}

TEST(UnitsDocumentTest, RefusesRelativeUnitsOfAnotherQuantity)
{
    EXPECT_EQ(
        relativeUnitError(L"<quantity id=\"speed\"><unit id=\"speed:x\" rel=\"speed:m/s\"/></quantity>"),
        "no exception");
    EXPECT_EQ(
        relativeUnitError(L"<quantity id=\"speed\"><unit id=\"speed:x\" rel=\"distance:m\"/></quantity>"),
        "relative unit quanitity does not match unit ID");
    // The unit's own identifier names no quantity yet when it is compared.
    EXPECT_EQ(relativeUnitError(L"<quantity id=\"speed\"><unit id=\"x\" rel=\"speed:m/s\"/></quantity>"),
              "relative unit quanitity does not match unit ID");

    UnitsModel model;
    EXPECT_THROW(
        model.fromXml(unitsDocument(L"<quantity id=\"a\"><unit id=\"a:1\"/></quantity>"
                                    L"<quantity id=\"b\"><unit id=\"b:1\"/><unit id=\"b:2\" rel=\"c:1\"/>"
                                    L"</quantity><quantity id=\"c\"/>")),
        ulvo::Exception);
    // Quantities read before the failure stay in the model, and b was already added when its
    // second unit was refused. It keeps b:1, and c is never reached.
    ASSERT_EQ(model.quantityCount(), 2);
    EXPECT_EQ(model.quantityAt(1).unitCount(), 1);
}

TEST(UnitsDocumentTest, WarnsAboutQuantitiesWithoutIdAndAppends)
{
    const String text = unitsDocument(L"<quantity name=\"Nameless\"><unit id=\"x\" m=\"1\"/></quantity>"
                                      L"<quantity id=\"q\" name=\"Q\"><unit id=\"x\" m=\"1\"/></quantity>");
    UnitsModel model;
    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
    std::vector<String> warnings;
    // The listener has to be connected before serialize runs, because the warning is sent while
    // the quantities are being read.
    archive.messages().connect([&](const String& text) { warnings.push_back(text); });
    archive.fromString(text);
    model.serialize(archive);
    // The nameless quantity is skipped together with its unit, and reading goes on with the next
    // one.
    EXPECT_EQ(warnings, std::vector<String>{L"Loading units: Ignored 'quantity' with empty 'id' attribute"});
    ASSERT_EQ(model.quantityCount(), 1);
    // The document says just "x"; the unit takes its quantity from the enclosing element.
    EXPECT_EQ(model.quantityAt(0).units[0].id.toString(), String(L"q:x"));

    model.fromXml(text);
    // A second read adds another "q" beside the first instead of replacing or merging it, so the
    // count goes from 1 to 2. A caller wanting a fresh model must start from an empty one.
    EXPECT_EQ(model.quantityCount(), 2);

    // An unreadable number must throw and not turn into 0, because 0 would pass as an unknown
    // scale.
    EXPECT_THROW(unitsFromXml(unitsDocument(L"<quantity id=\"q\"><unit id=\"x\" m=\"many\"/></quantity>")),
                 ulvo::BadStringConversion);
    EXPECT_THROW(unitsFromXml(unitsDocument(L"<quantity id=\"q\" override=\"perhaps\"/>")),
                 ulvo::BadStringConversion);
}

TEST(UnitsDocumentTest, SerializesInsideAnElementTheCallerEntered)
{
    UnitsModel model;
    model.addQuantity(L"q", L"Q").addUnit(UnitDefinition());
    ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
    saving.enterChild(L"units");
    // The caller has opened the units element itself, so the model writes its quantities into the
    // current element. The result must still read back like a complete document.
    model.serialize(saving, false);
    saving.leaveChild();
    String text;
    saving.toString(text, true);
    EXPECT_EQ(unitsFromXml(text).quantityAt(0).id, String(L"q"));
}
