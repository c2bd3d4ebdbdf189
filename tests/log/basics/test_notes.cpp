/*
 * Checks LogNotes, an XML tree of notes about a log whose entries are addressed by paths such as
 * notes/main/details/driver. New notes start with a default tree, while notesFromXml starts
 * without one and fills it through loadXml. The tests cover the round trip through text, what
 * loading keeps or replaces, the state after a failed load, and setters that turn dates, type
 * codes and counts into entry text.
 */
#include "log_notes.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogNotes;

ulvo::RCPtr<LogNotes> notesFromXml(const ulvo::String& xml, bool* loaded = nullptr)
{
    // Built without the default tree, so what the tests find afterwards comes from the load and a
    // failed load leaves nothing behind.
    ulvo::RCPtr<LogNotes> notes(new LogNotes(LogNotes::WithoutDefaults()));
    const bool ok = notes->loadXml(xml);
    if (loaded)
        *loaded = ok;
    return notes;
}

TEST(LogNotes, NewNotesWriteTheDefaultTree)
{
    const ulvo::RCPtr<LogNotes> notes(new LogNotes());
    ulvo::String xml;
    notes->toXml(xml);
    EXPECT_TRUE(xml.StartsWith(L"<?xml")) << xml;
    EXPECT_NE(xml.find(L"\n  <main"), ulvo::String::npos) << xml;
    std::vector<ulvo::String> categories;
    for (const auto& child : notes->mainElement()->children())
        categories.push_back(child->asElement()->name());
    EXPECT_EQ(categories, (std::vector<ulvo::String>{L"dates", L"details", L"weather", L"logger", L"log",
                                                     L"application", L"user"}));
    // The text opens with an XML declaration, yet the document reports one child, the notes
    // element.
    EXPECT_EQ(notes->document().childCount(), 1u);
    bool loaded = false;
    const ulvo::RCPtr<LogNotes> again = notesFromXml(xml, &loaded);
    EXPECT_TRUE(loaded);
    ulvo::String second;
    again->toXml(second);
    // Writing the reloaded notes must give identical text, so loading may neither add, drop nor
    // reorder anything in a default tree.
    EXPECT_EQ(second, xml);
}

TEST(LogNotes, LoadingKeepsValuesAndQuantitiesAndRenamesEntries)
{
    bool loaded = false;
    const ulvo::RCPtr<LogNotes> notes =
        notesFromXml(LR"(<notes><main><weather><air_temp quantity="pressure" unit="bar" value="2"/></weather>
            <dates><created name="Old" value="1 Jan 2020"/></dates><extra value="x"/></main></notes>)",
                     &loaded);
    ASSERT_TRUE(loaded);
    const ulvo::DomElement* air = notes->document().findElement(L"notes/main/weather/air_temp");
    ASSERT_NE(air, nullptr);
    // The stored quantity and unit win even though pressure in bar is unusual for this entry. The
    // name of a known entry is different: "Old" is replaced by "Downloaded".
    EXPECT_EQ(air->attribute(L"quantity"), L"pressure");
    EXPECT_EQ(air->attribute(L"unit"), L"bar");
    EXPECT_EQ(notes->document().findElement(L"notes/main/dates/created")->attribute(L"name"), L"Downloaded");
    EXPECT_EQ(notes->valueAt(L"notes/main/extra"), L"x");
    // 2458850 is the Julian day number of 1 January 2020, parsed from the text value.
    EXPECT_EQ(notes->dateCreated().julianDay, 2458850);
}

TEST(LogNotes, FailedLoadsLeaveEmptyNotes)
{
    std::wstring deep;
    // The deeply nested text has to end in an ordinary failure like the other two, not exhaust the
    // stack.
    for (int i = 0; i < 50000; ++i)
        deep += L"<a>";
    for (const ulvo::String& xml :
         {ulvo::String(L"<other/>"), ulvo::String(L"<notes><main>"), ulvo::String(deep)})
    {
        bool loaded = true;
        const ulvo::RCPtr<LogNotes> notes = notesFromXml(xml, &loaded);
        EXPECT_FALSE(loaded);
        // After a failed load there is no root element, so setters have nothing to write to and
        // return false.
        EXPECT_FALSE(notes->setLoggerName(L"x"));
        EXPECT_EQ(notes->notesElement(), nullptr);
    }
}

TEST(LogNotes, SettersNeedAnExistingEntry)
{
    const ulvo::RCPtr<LogNotes> notes(new LogNotes());
    // setValueAt does not create entries: an unknown path returns false until addEntry has made
    // it. The default tree already holds driver, which is why that one needs no addEntry.
    EXPECT_FALSE(notes->setValueAt(L"notes/main/details/colour", L"red"));
    notes->addEntry(L"notes/main/details/colour", L"Colour");
    EXPECT_TRUE(notes->setValueAt(L"notes/main/details/colour", L"red"));
    EXPECT_EQ(notes->detailValue(L"colour"), L"red");
    EXPECT_TRUE(notes->setValueIfEmpty(L"notes/main/details/driver", L"A"));
    EXPECT_FALSE(notes->setValueIfEmpty(L"notes/main/details/driver", L"B"));
    EXPECT_EQ(notes->detailValue(L"driver"), L"A");
}

TEST(LogNotes, TypedEntries)
{
    const ulvo::RCPtr<LogNotes> notes(new LogNotes());
    ulvo::SYSTEMTIME weekdayOnly;
    weekdayOnly.wDayOfWeek = 3;
    // A placeholder goes in first so that clearing is visible: a time with only the weekday set is
    // no date and empties the entry.
    notes->setValueAt(L"notes/main/dates/logged", L"x");
    notes->setDateLogged(weekdayOnly);
    EXPECT_EQ(notes->valueAt(L"notes/main/dates/logged"), L"");
    ulvo::SYSTEMTIME day;
    day.wYear = 2024;
    day.wMonth = 1;
    day.wDay = 5;
    day.wHour = 9;
    day.wMinute = 5;
    notes->setDateLogged(day);
    // The hour is written without padding and the minute with two digits. Reading it back gives
    // 32700 s after midnight, in nanoseconds.
    EXPECT_EQ(notes->valueAt(L"notes/main/dates/logged"), L"5 Jan 2024, 9:05");
    EXPECT_EQ(notes->dateLogged().timeOfDay, (9 * 3600 + 5 * 60) * 1000000000ll);
    // Codes without a name give an empty type, not an error; 27 and 34 show that this also holds
    // for codes above named ones.
    for (const std::uint16_t code : {0, 27, 34})
    {
        notes->setLoggerTypeCode(code);
        EXPECT_EQ(notes->loggerType(), L"") << code;
    }
    notes->setLoggerTypeCode(9);
    EXPECT_EQ(notes->loggerType(), L"External");
    EXPECT_EQ(ryn::loggerTypeName(23), ryn::loggerTypeName(26));
    notes->stampApplication({1, 2, 3, 4});
    EXPECT_EQ(notes->valueAt(L"notes/main/application/version"), L"1.2.3 build 4");
    notes->stampApplication();
    EXPECT_EQ(notes->valueAt(L"notes/main/application/version"), L"0.0.0 build 0");
    // This count does not fit in 32 bits, so it would come out wrong if narrowed on the way.
    notes->setTotalSamples(12345678901ull);
    EXPECT_EQ(notes->valueAt(L"notes/main/log/total_samples"), L"12345678901");
}

} // namespace
