/*
 * Checks the clipboard object for name lists by filling it through its constructor or SetData and
 * reading it back as names, as text() and as raw bytes. The object keeps the names and the pasted
 * text apart, so several tests store one form and check what happens to the other. Malformed input
 * is built byte by byte with le32 or by cutting a valid encoding short. The later tests send
 * objects through the real system clipboard with throughClipboard, which needs a clipboard that
 * can be opened.
 */
#include "ulvo_gui_wx_namelistdata.h"

#include "ulvo_namelist.h"

#include "string_printer.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using ulvo::String;
using ulvo::gui::wx::NameListClipboardData;
using Names = std::vector<String>;

const wxDataFormat& privateFormat()
{
    return NameListClipboardData::privateFormat();
}

// Asks for the size first and copies only when it is above zero, so a format without data gives an
// empty string instead of a failed check.
std::string dataOf(const wxDataObject& data, const wxDataFormat& format)
{
    std::string bytes(data.GetDataSize(format), '\0');
    if (!bytes.empty())
    {
        EXPECT_TRUE(data.GetDataHere(format, bytes.data()));
    }
    return bytes;
}

// Copies the value's bytes as they lie in memory, so the order is the host's: on a little-endian
// machine le32(2) gives 02 00 00 00.
std::string le32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

TEST(NameListClipboardData, OffersThePrivateFormatThenText)
{
    const NameListClipboardData data({"x"});
    EXPECT_EQ(privateFormat().GetId(), "UlvoNameListClipboardDataFormat");
    EXPECT_EQ(data.GetPreferredFormat(), privateFormat());
    for (auto direction : {wxDataObject::Get, wxDataObject::Set})
    {
        // This must stop the test on a mismatch, because GetAllFormats writes one entry per format
        // into an array with room for three.
        ASSERT_EQ(data.GetFormatCount(direction), 3u);
        wxDataFormat formats[3];
        data.GetAllFormats(formats, direction);
        EXPECT_EQ(formats[0], privateFormat());
        EXPECT_EQ(formats[1], wxDataFormat(wxDF_UNICODETEXT));
        EXPECT_EQ(formats[2], wxDataFormat(wxDF_TEXT));
    }
}

TEST(NameListClipboardData, CopiedNamesAreTextWithLineEnds)
{
    const NameListClipboardData data({"x", L"\U0001F600"});
    // The line end stands between names and not after the last one.
    EXPECT_EQ(data.text(), String(L"x\r\n\U0001F600"));
    // F0 9F 98 80 is U+1F600 in UTF-8; both text formats hand out the same bytes.
    for (wxDataFormatId format : {wxDF_TEXT, wxDF_UNICODETEXT})
        EXPECT_EQ(dataOf(data, format), "x\r\n\xF0\x9F\x98\x80");
    EXPECT_EQ(dataOf(data, privateFormat()), ulvo::nameListBytes({"x", L"\U0001F600"}));
    EXPECT_EQ(data.GetDataSize(wxDataFormat(wxDF_BITMAP)), 0u);
}

TEST(NameListClipboardData, PastedTextGivesNamesAndNoPrivateData)
{
    for (wxDataFormatId format : {wxDF_TEXT, wxDF_UNICODETEXT})
    {
        NameListClipboardData data;
        // Comma, CR LF and tab each separate names, and the blank after the comma is dropped, so
        // this gives a, b, c and dü. text() still returns the string as it was pasted, separators
        // included.
        const std::string text = "a, b\r\nc\td\xC3\xBC";
        EXPECT_TRUE(data.SetData(format, text.size(), text.data()));
        EXPECT_EQ(data.names, (Names{"a", "b", "c", L"d\u00fc"}));
        EXPECT_EQ(data.text(), String(L"a, b\r\nc\td\u00fc"));
        EXPECT_EQ(data.GetDataSize(privateFormat()), 0u);
        char byte = 0;
        // With no private data held, the call must report failure, not just leave the byte as it
        // was.
        EXPECT_FALSE(data.GetDataHere(privateFormat(), &byte));
    }
    // A trailing NUL from the sender ends the text.
    NameListClipboardData data;
    // The length of 4 counts a, the comma, b and the NUL written out in the literal; the second
    // name must come out as "b" without it.
    EXPECT_TRUE(data.SetData(wxDF_UNICODETEXT, 4, "a,b\0"));
    EXPECT_EQ(data.names, (Names{"a", "b"}));
}

TEST(NameListClipboardData, PrivateDataReplacesTheNamesButNotTheText)
{
    const NameListClipboardData source({"one", "two"});
    NameListClipboardData target;
    const std::string text = "pasted";
    ASSERT_TRUE(target.SetData(wxDF_UNICODETEXT, text.size(), text.data()));
    const std::string bytes = dataOf(source, privateFormat());
    // Only the names change here; text() goes on returning what the earlier SetData stored.
    EXPECT_TRUE(target.SetData(privateFormat(), bytes.size(), bytes.data()));
    EXPECT_EQ(target.names, (Names{"one", "two"}));
    EXPECT_EQ(target.text(), String("pasted"));
    // The private bytes read back are the same as those received, so the list can be passed on
    // unaltered.
    EXPECT_EQ(dataOf(target, privateFormat()), bytes);

    // Another format stores nothing.
    EXPECT_TRUE(target.SetData(wxDF_BITMAP, 3, "abc"));
    EXPECT_EQ(target.names, (Names{"one", "two"}));
}

TEST(NameListClipboardData, HostileDataIsRefusedAndChangesNothing)
{
    const std::string good = ulvo::nameListBytes({"alpha", "beta"});
    // The first two entries are hand-built from 32-bit words close to the top of their range, with
    // 8 and 13 bytes in all. The next two are a valid encoding without its last byte and one cut
    // to six bytes. The last is one byte over the size limit.
    const std::string cases[] = {
        le32(0) + le32(0xFFFFFFFF),
        le32(0) + le32(2) + le32(0xFFFFFFF0) + '\1',
        good.substr(0, good.size() - 1),
        good.substr(0, 6),
        std::string(ulvo::kNameListMaxBytes + 1, '\0'),
    };
    const NameListClipboardData source({"kept"});
    const std::string kept = dataOf(source, privateFormat());
    for (const std::string& bytes : cases)
    {
        // Each case starts from a new object that already holds good data, so a partial overwrite
        // would show in the names or in the private bytes.
        NameListClipboardData data;
        ASSERT_TRUE(data.SetData(privateFormat(), kept.size(), kept.data()));
        EXPECT_FALSE(data.SetData(privateFormat(), bytes.size(), bytes.data())) << bytes.size();
        EXPECT_EQ(data.names, Names{"kept"});
        EXPECT_EQ(dataOf(data, privateFormat()), kept);
    }

    NameListClipboardData data({"kept"});
    // One byte above the limit, the smallest text that must be refused for its size.
    const std::string hugeText(ulvo::kNameListMaxBytes + 1, 'a');
    EXPECT_FALSE(data.SetData(wxDF_UNICODETEXT, hugeText.size(), hugeText.data()));
    std::string manyNames;
    // The loop includes the limit itself, so it writes kNameListMaxNames + 1 names, one too many.
    for (std::size_t i = 0; i <= ulvo::kNameListMaxNames; ++i)
        manyNames += "a,";
    EXPECT_FALSE(data.SetData(wxDF_TEXT, manyNames.size(), manyNames.data()));
    EXPECT_FALSE(data.SetData(wxDF_TEXT, 10, nullptr));
    // One check after three refused calls is enough, since a change by any of them would still be
    // visible here.
    EXPECT_EQ(data.names, Names{"kept"});
    EXPECT_EQ(data.text(), String("kept"));
}

// Puts `data` on the system clipboard and reads it back into `received`.
bool throughClipboard(wxDataObject* data, wxDataObject& received)
{
    if (!wxTheClipboard->Open())
        return false;
    // The clipboard takes ownership of the object, so callers pass one made with new and don't
    // delete it.
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
    if (!wxTheClipboard->Open())
        return false;
    const bool got = wxTheClipboard->GetData(received);
    wxTheClipboard->Close();
    return got;
}

TEST(NameListClipboardData, RoundTripThroughTheClipboard)
{
    // The names cover a blank inside a name, a letter outside ASCII, a character beyond 16 bits
    // and an empty name at the end; all four must return in the same order.
    const Names names{"Engine Speed", L"Dr\u00fcck", L"\U0001F600", ""};
    NameListClipboardData received;
    ASSERT_TRUE(throughClipboard(new NameListClipboardData(names), received));
    EXPECT_EQ(received.names, names);

    // Other programs see the text.
    wxTextDataObject text;
    ASSERT_TRUE(throughClipboard(new NameListClipboardData({"x", "y"}), text));
    EXPECT_EQ(String(text.GetText()), String("x\r\ny"));
}

TEST(NameListClipboardData, TextFromAnotherProgramThroughTheClipboard)
{
    NameListClipboardData received;
    // The sender offers text but not the private format, so the names have to come from splitting
    // that text.
    ASSERT_TRUE(throughClipboard(new wxTextDataObject(L"a, b\r\nc\t\u00e9"), received));
    EXPECT_EQ(received.names, (Names{"a", "b", "c", L"\u00e9"}));
}

TEST(NameListClipboardData, HostileDataOnTheClipboardLeavesTheListEmpty)
{
    // This object offers the private format alone, so the receiver has no text to fall back on
    // when it refuses the bytes.
    auto* hostile = new wxCustomDataObject(privateFormat());
    const std::string bytes = le32(0) + le32(0xFFFFFFFF) + "xyz";
    hostile->SetData(bytes.size(), bytes.data());
    NameListClipboardData received;
    throughClipboard(hostile, received);
    EXPECT_TRUE(received.names.empty());
}

} // namespace
