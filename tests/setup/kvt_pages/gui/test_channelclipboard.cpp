// The clipboard text of copied rows read back as a whole before anything is pasted.
#include "kvt_channelclipboard.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

namespace ryn
{
namespace
{

const ChannelClipboardFormat kMaths{L"maths", L"channel", {L"name", L"units"}, {L"script"}, {}};

// Writes two items and reads the result back, so a field that either side loses shows as a
// difference from the original item.
TEST(ChannelClipboard, LongTextsTravelAsChildElementsWithTheirLineBreaks)
{
    ChannelClipboardItem first;
    first.setAttribute(L"name", L"Sum <a & b>");
    // CR LF, a lone LF, a tab and quotes sit in one text because an XML parser turns a raw CR LF
    // into LF; the exact comparison below fails if that happens.
    first.setText(L"script", L"a = 1\r\nb = \"2\"\n\treturn a + b");
    ChannelClipboardItem second;
    second.setAttribute(L"name", L"Empty");
    const ulvo::String text = ChannelClipboard::write(kMaths, {first, second});
    EXPECT_NE(text.Find(L"<script>"), wxNOT_FOUND) << text.utf8_string();

    const ChannelClipboard::Content content = ChannelClipboard::read(text, kMaths);
    ASSERT_EQ(content.form, ChannelClipboard::Form::Rows);
    ASSERT_EQ(content.items.size(), 2u);
    EXPECT_EQ(content.items[0].attribute(L"name"), first.attribute(L"name"));
    EXPECT_EQ(content.items[0].text(L"script"), first.text(L"script"));
    EXPECT_EQ(content.items[1].attribute(L"units"), ulvo::String()) << "a missing field reads empty";
}

TEST(ChannelClipboard, OtherKindsOfRowsAndPlainTextAreToldApart)
{
    const ChannelClipboardFormat outputs{L"outputs", L"output", {L"name"}, {}, {}};
    // An item with no fields is enough: read with the outputs format, the text is still recognised
    // as rows, though of another kind.
    const ulvo::String maths = ChannelClipboard::write(kMaths, {ChannelClipboardItem()});
    EXPECT_EQ(ChannelClipboard::read(maths, outputs).form, ChannelClipboard::Form::OtherRows);
    // Text that is not XML is split at the tab into two names, and the blanks before RPM are kept.
    const ChannelClipboard::Content names = ChannelClipboard::read(L"  RPM\tTPS", outputs);
    EXPECT_EQ(names.form, ChannelClipboard::Form::Names);
    EXPECT_EQ(names.names, (std::vector<ulvo::String>{L"  RPM", L"TPS"}));
    EXPECT_TRUE(ChannelClipboard::read(L"", outputs).names.empty());
}

TEST(ChannelClipboard, RefusesBrokenDeclaredOrOversizedTexts)
{
    ulvo::String manyItems = L"<copydata><maths>";
    // Runs to kMaxItems inclusive, so one row more than the limit is written.
    for (std::size_t i = 0; i <= ChannelClipboard::kMaxItems; ++i)
        manyItems += L"<channel/>";
    manyItems += L"</maths></copydata>";
    ulvo::String manyNames;
    for (std::size_t i = 0; i <= ChannelClipboard::kMaxItems; ++i)
        manyNames += L"n,";
    const ulvo::String refused[] = {
        L"<copydata><maths><channel name=\"a\"></maths></copydata>",
        L"<!DOCTYPE copydata SYSTEM \"file:///etc/passwd\"><copydata/>",
        L"<!doctype x [<!ENTITY e \"x\">]><copydata><maths><channel name=\"&e;\"/></maths></copydata>",
        manyItems,
        manyNames,
        ulvo::String(std::wstring(ChannelClipboard::kMaxTextChars + 1, L'x')),
    };
    // A refusal is the exception ChannelClipboardRefused, not an empty Content. Only 80 characters
    // of a failing text are printed, as some of them are very long.
    for (const ulvo::String& text : refused)
        EXPECT_THROW(ChannelClipboard::read(text, kMaths), ChannelClipboardRefused)
            << text.Left(80).utf8_string();
}

TEST(ChannelClipboard, TheXmlReaderExpandsOnlyItsOwnEntities)
{
    // The reader the clipboard stands on: a declared entity stays unexpanded text.
    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
    archive.fromString(L"<!DOCTYPE r [<!ENTITY e \"expanded\">]><r v=\"&e;&amp;\"/>");
    ulvo::String value;
    // If either step fails, value stays empty and the check still holds: it only rules out that
    // the declared text gets in.
    if (archive.enterChild(L"r") && archive.enterNamedValue(L"v"))
        archive.readText(value);
    EXPECT_EQ(value.Find(L"expanded"), wxNOT_FOUND) << value.utf8_string();
}

} // namespace
} // namespace ryn
