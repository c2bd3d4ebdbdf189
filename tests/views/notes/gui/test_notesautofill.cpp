/*
 * Exercises how notes fields are remembered and filled in again, against a settings store held in
 * memory. store() writes field values under keys made either from the logger's name and serial or
 * for the current user; apply() reads them back into a notes object and reports whether it changed
 * anything. The options that switch filling on, allow overwriting and link a field to one of these
 * key groups live in the same store.
 */
#include "notes_autofill.h"

#include "log_notes.h"
#include "memory_settings.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::String;

class NotesAutoFillTest : public ::testing::Test
{
protected:
    // The outer spaces test trimming and the inner one encoding: the key parts come out as A%20B
    // and 12.
    NotesAutoFillTest()
    {
        notes.setLoggerName(L" A B ");
        notes.setLoggerSerial(L" 12 ");
    }

    String stored(const String& key)
    {
        const auto found = store.values.find(key);
        return found == store.values.end() ? String(L"<none>") : found->second.toString();
    }
    bool fill(ryn::LogNotes& target) { return NotesAutoFill(target, store).apply(); }

    ulvo::testing::MemorySettingsStore store;
    ryn::LogNotes notes;
};

TEST(NotesAutoFillEncoding, KeepsOnlyUnreservedAsciiAndEncodesEveryOtherUtf8Byte)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* encoded;
    } cases[] = {{L"A B", L"A%20B"}, {L"\u00fc", L"%C3%BC"}, {L"-._~", L"-._~"},
                 {L"a/b", L"a%2Fb"}, {L"..", L".."},         {L"", L""}};
    for (const auto& row : cases)
        EXPECT_EQ(NotesAutoFill::percentEncode(row.text), row.encoded) << String(row.text);
}

TEST_F(NotesAutoFillTest, StoringKeysTeamByTheTrimmedEncodedLoggerAndTrackByTheUser)
{
    notes.setValueAt(L"notes/main/details/team", L"Red");
    notes.setValueAt(L"notes/main/details/track", L"Spa");
    NotesAutoFill(notes, store).store();
    EXPECT_EQ(stored(L"autofill/notes/data/ns/A%20B/12/details/team"), L"Red");
    EXPECT_EQ(stored(L"autofill/notes/data/u/details/track"), L"Spa");
    // "Disabled" fields are neither stored nor filled.
    notes.setValueAt(L"notes/main/details/outing", L"3");
    NotesAutoFill(notes, store).store();
    EXPECT_EQ(stored(L"autofill/notes/data/u/details/outing"), L"<none>");
    EXPECT_EQ(stored(L"autofill/notes/data/ns/A%20B/12/details/outing"), L"<none>");
}

TEST_F(NotesAutoFillTest, ASerialOfZeroOrNothingRemembersOnlyTheUsersFields)
{
    for (const wchar_t* serial : {L"", L"0"})
    {
        // Without this, the keys written in the first round would still be there to satisfy the
        // check for the track in the second.
        store.values.clear();
        notes.setLoggerSerial(serial);
        notes.setValueAt(L"notes/main/details/team", L"Red");
        notes.setValueAt(L"notes/main/details/track", L"Spa");
        NotesAutoFill(notes, store).store();
        EXPECT_EQ(stored(L"autofill/notes/data/u/details/track"), L"Spa");
        for (const auto& [key, value] : store.values)
            EXPECT_FALSE(key.StartsWith(L"autofill/notes/data/ns/")) << key;
    }
}

TEST_F(NotesAutoFillTest, FillingKeepsTextUnlessOverwritingAndAnEmptiedFieldForgetsItsValue)
{
    notes.setValueAt(L"notes/main/details/team", L"Red");
    NotesAutoFill(notes, store).store();

    // A second document with the same logger identity leads to the same key, so it receives what
    // notes stored. Its own "Blue" then stays until opt/overwrite is true.
    ryn::LogNotes next;
    next.setLoggerName(L"A B");
    next.setLoggerSerial(L"12");
    EXPECT_TRUE(fill(next));
    EXPECT_EQ(next.valueAt(L"notes/main/details/team"), L"Red");

    next.setValueAt(L"notes/main/details/team", L"Blue");
    EXPECT_FALSE(fill(next));
    EXPECT_EQ(next.valueAt(L"notes/main/details/team"), L"Blue");
    store.setValueForKey(L"autofill/notes/opt/overwrite", ulvo::Variant(true));
    EXPECT_TRUE(fill(next));
    EXPECT_EQ(next.valueAt(L"notes/main/details/team"), L"Red");

    // Storing an empty field removes its key instead of writing empty text. Even with overwriting
    // still on, the fill of later finds nothing and returns false.
    notes.setValueAt(L"notes/main/details/team", L"");
    NotesAutoFill(notes, store).store();
    EXPECT_EQ(stored(L"autofill/notes/data/ns/A%20B/12/details/team"), L"<none>");
    ryn::LogNotes later;
    later.setLoggerName(L"A B");
    later.setLoggerSerial(L"12");
    EXPECT_FALSE(fill(later));
    EXPECT_TRUE(later.valueAt(L"notes/main/details/team").empty());
}

TEST_F(NotesAutoFillTest, StoredOptionsDecideLinksAndWhetherAnythingIsFilled)
{
    store.setValueForKey(L"autofill/notes/data/u/details/track", ulvo::Variant(String(L"Spa")));
    store.setValueForKey(L"autofill/notes/opt/enabled", ulvo::Variant(false));
    ryn::LogNotes next;
    EXPECT_FALSE(fill(next));
    EXPECT_TRUE(next.valueAt(L"notes/main/details/track").empty());

    store.setValueForKey(L"autofill/notes/opt/enabled", ulvo::Variant(true));
    // An unknown number is neither filled nor stored; a text that is no number keeps the default.
    store.setValueForKey(L"autofill/notes/opt/t/details/track", ulvo::Variant(7));
    store.setValueForKey(L"autofill/notes/opt/t/details/team", ulvo::Variant(String(L"x")));
    // The items are addressed by position, with details/track at index 4, so reordering them
    // breaks this test.
    NotesAutoFill::Settings settings;
    settings.loadOptions(store);
    EXPECT_EQ(settings.items[4].path, L"details/track");
    EXPECT_EQ(static_cast<int>(settings.items[4].linkTo), 7);
    EXPECT_EQ(settings.items[0].linkTo, NotesAutoFill::LoggerSerial);
    EXPECT_FALSE(fill(next));
    EXPECT_TRUE(NotesAutoFill::linkTypeNames().label(settings.items[4].linkTo).empty());

    // Replaces the unknown 7 with a known link and writes it to the store, which is why the last
    // fill finds "Spa" for the user again.
    settings.items[4].linkTo = NotesAutoFill::CurrentUser;
    settings.items[5].linkTo = NotesAutoFill::LoggerSerial;
    settings.storeOptions(store);
    NotesAutoFill::Settings reread;
    reread.loadOptions(store);
    EXPECT_EQ(reread.items[4].linkTo, NotesAutoFill::CurrentUser);
    EXPECT_EQ(reread.items[5].linkTo, NotesAutoFill::LoggerSerial);
    EXPECT_EQ(store.values[L"autofill/notes/opt/t/details/season"].toInt(), 2);
    EXPECT_TRUE(fill(next));
}

TEST_F(NotesAutoFillTest, KeysFromLongLoggerNamesStayBoundedAndNeverSplitAnEscape)
{
    notes.setLoggerName(String(std::wstring(199, L'a')) + L" tail");
    notes.setLoggerSerial(String(std::wstring(300, L'/')));
    const String prefix = NotesAutoFill(notes, store).loggerPrefix();
    // Four AfterFirst calls strip autofill, notes, data and ns; the name is what remains up to the
    // next slash.
    const String name =
        prefix.AfterFirst(L'/').AfterFirst(L'/').AfterFirst(L'/').AfterFirst(L'/').BeforeFirst(L'/');
    // The space after the 199 letters encodes as the three characters %20, and the name ends
    // before that escape rather than inside it.
    EXPECT_EQ(name, String(std::wstring(199, L'a')));
    const String serial = prefix.BeforeLast(L'/').AfterLast(L'/');
    // 66 whole escapes of three characters make 198; a 67th would make 201.
    EXPECT_EQ(serial.length(), 198u);
    EXPECT_TRUE(serial.StartsWith(L"%2F%2F"));
    // Four fixed levels, the name and the serial each end in a slash, which makes six. A slash of
    // the serial left unencoded would raise the count.
    EXPECT_EQ(prefix.Freq(L'/'), 6);
}

} // namespace
