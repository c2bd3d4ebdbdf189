/*
 * Checks the notes document as a two-level tree: sections at the top, their fields below, with
 * columns for name, value and unit. Loading adds the sections and fields a document lacks, so
 * lookups by key work on tiny inputs, and a model that has loaded nothing starts with them too.
 * setValue and setUnit return whether anything changed and announce a real change by signal. A
 * load or a reset replaces the document, and indexes taken before it no longer lead to an element.
 */
#include "notes_metamodel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ulvo::ModelIndex;
using ulvo::String;

const String kNoWeather = L"<notes><main><details name=\"Details\"><driver name=\"Driver\" value=\"Ann\"/>"
                          L"</details></main></notes>";

// Row of the section with that key, -1 when absent.
int sectionRow(const NotesMetaModel& model, const wchar_t* key)
{
    for (int row = 0; row < model.rowCount(); ++row)
    {
        if (model.elementAt(model.index(row, 0))->hasName(String(key)))
            return row;
    }
    return -1;
}

// The cells of a row share one element, so the match works in whichever column is asked for. The
// section has to exist, as the row from sectionRow is used as it is.
ModelIndex fieldIndex(const NotesMetaModel& model, const wchar_t* section, const wchar_t* field, int column)
{
    const ModelIndex parent = model.index(sectionRow(model, section), 0);
    for (int row = 0; row < model.rowCount(parent); ++row)
    {
        const ModelIndex index = model.index(row, column, parent);
        if (model.elementAt(index)->hasName(String(field)))
            return index;
    }
    return {};
}

// Records signals as text in order of arrival, so a test can compare a whole sequence, not just a
// count. The lambdas hold this, so the log must stay in place while the model can still emit.
struct SignalLog
{
    explicit SignalLog(NotesMetaModel& model)
    {
        model.rowsRemovedSignal().connect([this](const ModelIndex&, int first, int last)
                                          { entries.push_back("removed " + range(first, last)); });
        model.rowsInsertedSignal().connect([this](const ModelIndex&, int first, int last)
                                           { entries.push_back("inserted " + range(first, last)); });
        model.changedSignal().connect([this](const ulvo::ModelSelection&, const ulvo::Model*)
                                      { entries.push_back("changed"); });
    }
    static std::string range(int first, int last)
    {
        return std::to_string(first) + "-" + std::to_string(last);
    }
    std::vector<std::string> entries;
};

TEST(NotesMetaModel, NotesWithoutWeatherGainTheWholeSectionWithUnitsAndTheChoice)
{
    NotesMetaModel model;
    ASSERT_TRUE(model.loadXml(kNoWeather));
    ASSERT_GE(sectionRow(model, L"weather"), 0);
    const struct
    {
        const wchar_t* field;
        const wchar_t* quantity;
        const wchar_t* unit;
    } expected[] = {{L"air_temp", L"temperature", L"C"}, {L"track_temp", L"temperature", L"C"},
                    {L"baro", L"pressure", L"kPa"},      {L"humidity", L"fraction", L"%"},
                    {L"wind_speed", L"speed", L"km/h"},  {L"wind_direction", L"angle", L"deg"},
                    {L"altitude", L"distance", L"m"}};
    // The added fields carry a quantity and a unit but no value, so a unit alone does not look
    // like a reading.
    for (const auto& row : expected)
    {
        const ulvo::DomElement* element = model.elementAt(fieldIndex(model, L"weather", row.field, 0));
        ASSERT_NE(element, nullptr) << String(row.field);
        EXPECT_EQ(element->attribute(L"quantity"), row.quantity);
        EXPECT_EQ(element->attribute(L"unit"), row.unit);
        EXPECT_TRUE(element->attribute(L"value").empty());
    }
    EXPECT_EQ(model.elementAt(fieldIndex(model, L"weather", L"conditions", 0))->attribute(L"enum"),
              L"WeatherConditions");
    // Adding the section leaves what was loaded untouched.
    EXPECT_EQ(model.text(fieldIndex(model, L"details", L"driver", 1), ulvo::RoleText), L"Ann");
}

TEST(NotesMetaModel, AStoredQuantityKeepsItsUnitAndAnUnknownUnitShowsAsWritten)
{
    NotesMetaModel model;
    ASSERT_TRUE(model.loadXml(L"<notes><main><weather><air_temp quantity=\"temperature\" unit=\"F\"/>"
                              L"<baro quantity=\"pressure\" unit=\"furlongs\"/></weather></main></notes>"));
    // The stored F wins over the C that a newly added air_temp gets.
    EXPECT_EQ(model.elementAt(fieldIndex(model, L"weather", L"air_temp", 0))->attribute(L"unit"), L"F");
    EXPECT_EQ(model.text(fieldIndex(model, L"weather", L"baro", 2), ulvo::RoleText), L"furlongs");
    // Fields and sections without a unit show none.
    EXPECT_TRUE(model.text(fieldIndex(model, L"details", L"driver", 2), ulvo::RoleText).empty());
    EXPECT_TRUE(model.text(model.index(sectionRow(model, L"weather"), 2), ulvo::RoleText).empty());
    EXPECT_TRUE(model.text(model.index(sectionRow(model, L"weather"), 1), ulvo::RoleText).empty());
}

TEST(NotesMetaModel, OnlyTheUsersFieldsAndTheLoggedDateAreEditable)
{
    // Nothing is loaded here: a new model already has these sections and fields.
    NotesMetaModel model;
    const struct
    {
        const wchar_t* section;
        const wchar_t* field;
        bool editable;
    } cases[] = {{L"dates", L"logged", true},    {L"dates", L"created", false},
                 {L"dates", L"modified", false}, {L"details", L"driver", true},
                 {L"weather", L"baro", true},    {L"logger", L"serial", false},
                 {L"log", L"run_time", false},   {L"application", L"name", false}};
    for (const auto& row : cases)
    {
        const ModelIndex value = fieldIndex(model, row.section, row.field, 1);
        const ModelIndex name = fieldIndex(model, row.section, row.field, 0);
        EXPECT_EQ((model.flags(value) & ulvo::ItemEditable) != 0, row.editable) << String(row.field);
        // The flags of a name cell are compared whole, so an additional flag fails the test as
        // well.
        EXPECT_EQ(model.flags(name), 5u);
    }
    EXPECT_EQ(model.flags(model.index(sectionRow(model, L"details"), 1)), 5u);
}

TEST(NotesMetaModel, OneChangeSignalPerRealChangeAndAUnitOfTheSameQuantityWritesOnlyTheUnit)
{
    NotesMetaModel model;
    SignalLog log(model);
    const ModelIndex driver = fieldIndex(model, L"details", L"driver", 1);
    EXPECT_TRUE(model.setValue(driver, L"Bo"));
    EXPECT_FALSE(model.setValue(driver, L"Bo"));
    EXPECT_EQ(log.entries, std::vector<std::string>{"changed"});

    const ModelIndex temp = fieldIndex(model, L"weather", L"air_temp", 2);
    ulvo::DomElement* element = model.elementAt(temp);
    // air_temp already has a quantity and a unit, so going from C to F replaces one attribute
    // value. The unchanged count shows that nothing was added beside it.
    const std::size_t attributes = element->attributes().size();
    EXPECT_TRUE(model.setUnit(temp, ulvo::units::UnitID(L"F", L"temperature")));
    EXPECT_EQ(element->attribute(L"unit"), L"F");
    EXPECT_EQ(element->attributes().size(), attributes);
    EXPECT_FALSE(model.setUnit(temp, ulvo::units::UnitID(L"F", L"temperature")));
    // A missing attribute is appended after the others.
    EXPECT_TRUE(
        model.setUnit(fieldIndex(model, L"details", L"car", 2), ulvo::units::UnitID(L"m", L"distance")));
    const auto& car = model.elementAt(fieldIndex(model, L"details", L"car", 0))->attributes();
    EXPECT_EQ(car.back().first, L"unit");
    // One entry each for driver, air_temp and car. The repeated calls add none, and giving car its
    // missing unit counts as a single change.
    EXPECT_EQ(log.entries.size(), 3u);
}

TEST(NotesMetaModel, AFailedLoadAnnouncesLikeAResetAndLeavesEarlierIndexesStale)
{
    NotesMetaModel model;
    // Taken before the load so that it belongs to the document about to be replaced.
    const ModelIndex driver = fieldIndex(model, L"details", L"driver", 1);
    SignalLog log(model);
    EXPECT_FALSE(model.loadXml(L"<not notes"));
    // Seven sections, rows 0 to 6, are taken out and seven put in. A failed load thus returns
    // false but still ends in a full set of sections, with the same signals as reset().
    const std::vector<std::string> expected{"removed 0-6", "changed", "inserted 0-6", "changed"};
    EXPECT_EQ(log.entries, expected);
    log.entries.clear();
    model.reset();
    EXPECT_EQ(log.entries, expected);
    // The index points into a document that is gone: nothing is written.
    EXPECT_EQ(model.elementAt(driver), nullptr);
    EXPECT_FALSE(model.setValue(driver, L"late"));
    EXPECT_FALSE(model.setUnit(driver, ulvo::units::UnitID(L"m", L"distance")));
}

TEST(NotesMetaModel, AWrittenDocumentReadsBackWithTheSameRows)
{
    NotesMetaModel model;
    // The characters & and < have to be escaped in XML, so this text survives only if writing and
    // reading agree.
    model.setValue(fieldIndex(model, L"details", L"team", 1), L"Blue & <Green>");
    String xml;
    model.toXml(xml);
    NotesMetaModel again;
    ASSERT_TRUE(again.loadXml(xml));
    // Loading fills in what is missing, so the counts of 7 sections and 13 fields also show that
    // nothing already present was added a second time.
    EXPECT_EQ(again.rowCount(), 7);
    EXPECT_EQ(again.rowCount(again.index(sectionRow(again, L"details"), 0)), 13);
    EXPECT_EQ(again.text(fieldIndex(again, L"details", L"team", 1), ulvo::RoleText), L"Blue & <Green>");
    const ModelIndex team = fieldIndex(again, L"details", L"team", 1);
    // A field's parent is its section's row, and a section has no valid parent, which is how code
    // walking upwards knows where to stop.
    EXPECT_EQ(again.parent(team).row(), sectionRow(again, L"details"));
    EXPECT_FALSE(again.parent(again.parent(team)).isValid());
}

} // namespace
