/*
 * Checks which date a log source reports when its notes, its file time or both are available. Each
 * case writes the dates as notes XML, gives that text to a fake source opened on a real scratch
 * file, and compares the logged date and the log date. The file has to exist because its
 * modification time is the last fallback.
 */
#include "fake_log_source.h"
#include "log_notes.h"
#include "scratch_folder.h"

#include "ulvo_fs_query.h"

#include <gtest/gtest.h>

namespace
{

// Building the text through LogNotes keeps it in the form the notes class itself writes.
ulvo::String notesXmlWithDates(const ulvo::String& logged, const ulvo::String& created)
{
    ryn::LogNotes notes;
    notes.setValueAt(L"notes/main/dates/logged", logged);
    notes.setValueAt(L"notes/main/dates/created", created);
    ulvo::String text;
    notes.toXml(text);
    return text;
}

ulvo::RCPtr<ryn::testing::FakeLogSource> sourceOpenedAt(const std::string& file, const ulvo::String& notesXml)
{
    ulvo::RCPtr<ryn::testing::FakeLogSource> source(new ryn::testing::FakeLogSource());
    // The notes go in before open, so they are in place when the file is opened.
    source->setNotesXml(notesXml);
    ulvo::String error;
    EXPECT_TRUE(source->open(ulvo::String::FromUTF8(file), &error)) << error;
    return source;
}

bool isZeroDate(const ulvo::DateTime& date)
{
    return date.julianDay == 0 && date.timeOfDay == 0;
}

TEST(SourceDatesTest, LogDateFallsBackFromLoggedToCreatedToTheFileTime)
{
    ulvo::testing::ScratchFolder folder;
    const std::string file = folder.write("run.log", "x");
    // The expected date is taken from the file itself, because its time differs with each run.
    const auto fileDate = ulvo::DateTime::fromFileTime(ulvo::fs::modifiedTime(ulvo::String::FromUTF8(file)));
    const auto july4 = ulvo::parseDayMonthYear(L"4 Jul 2021 13:45");
    const auto june1 = ulvo::parseDayMonthYear(L"1 Jun 2020 08:00");

    // Text that is not a date counts as missing, like an empty one. An empty loggedDate means
    // zero: getLoggedDate has no fallback, and only getLogDate moves on to the created date and
    // then the file time.
    struct Case
    {
        ulvo::String logged, created;
        ulvo::DateTime loggedDate, logDate;
    } const cases[] = {
        {L"4 Jul 2021 13:45", L"1 Jun 2020 08:00", july4, july4},
        {L"", L"1 Jun 2020 08:00", {}, june1},
        {L"not a date", L"", {}, fileDate},
    };
    for (const auto& c : cases)
    {
        auto source = sourceOpenedAt(file, notesXmlWithDates(c.logged, c.created));
        const auto logged = source->getLoggedDate();
        const auto log = source->getLogDate();
        EXPECT_EQ(logged.julianDay, c.loggedDate.julianDay) << c.logged;
        EXPECT_EQ(logged.timeOfDay, c.loggedDate.timeOfDay) << c.logged;
        EXPECT_EQ(log.julianDay, c.logDate.julianDay) << c.logged << "/" << c.created;
        EXPECT_EQ(log.timeOfDay, c.logDate.timeOfDay) << c.logged << "/" << c.created;
    }
    // If the file date were zero, the last case could not tell the fallback from having no date.
    EXPECT_FALSE(isZeroDate(fileDate));
}

TEST(SourceDatesTest, NoNotesTextGivesZeroWhateverTheFileTime)
{
    ulvo::testing::ScratchFolder folder;
    auto source = sourceOpenedAt(folder.write("run.log", "x"), L"");
    EXPECT_TRUE(isZeroDate(source->getLoggedDate()));
    // The file has a time here too, but without notes text getLogDate does not fall back to it.
    EXPECT_TRUE(isZeroDate(source->getLogDate()));
}

} // namespace
