/*
 * Exercises copy and paste on the maths page through a clipboard held by the fixture, so the text
 * can be read and replaced directly. SetUp opens the page and hands it that clipboard before a
 * test copies or pastes. Tests fill rows with add, pick some with selectRows, then check the
 * result from two sides: library reads the channel order back from the setup, and xpath lets
 * xmllint judge the copied XML. Because add clears the modified flag, a later isModified answers
 * for what the test did afterwards.
 */
#include "input_page_fixture.h"

#include "kvt_mathspage.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace ryn::testing
{
namespace
{

// Returns what the command wrote to standard output. A pipe that can't be opened gives an empty
// string, the same as a command that prints nothing.
std::string runTool(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        // fread gives 0 at the end of the output, which ends the loop. The buffer has no
        // terminator, so the count n goes to append.
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

class MathsClipboardTest : public InputPageTest
{
protected:
    void SetUp() override
    {
        InputPageTest::SetUp();
        page = &open<SetupMathsPage>(30);
        page->setClipboard(&clipboard);
    }
    void add(std::initializer_list<const wchar_t*> names)
    {
        // Inserting at the current row count appends, so the rows keep the order of the list.
        for (const wchar_t* name : names)
            page->insertMaths(page->rows().count())->setName(name);
        editor->setModified(false);
    }
    void selectRows(std::initializer_list<int> rows)
    {
        ulvo::ModelSelection selection;
        for (const int row : rows)
            selection.add(page->gridEditor().grid()->model()->index(row, 0, ulvo::ModelIndex::invalid));
        page->gridEditor().grid()->setSelection(selection);
    }
    // Names are joined without quoting, so a space after a comma in the result belongs to the name
    // that follows.
    std::string library()
    {
        std::string text;
        for (const LogChannelInfo::Ptr& channel : setup().file().mathLibrary().channels())
            if (channel->flags.maths && !channel->flags.calculatedDistance)
                text += (text.empty() ? "" : ",") + channel->name.utf8_string();
        return text;
    }
    // An XPath answer of xmllint over the clipboard text.
    std::string xpath(const std::string& expression)
    {
        // With nothing held an empty file is written, and xmllint's complaint then becomes the
        // answer.
        const std::string path =
            folder.write("clipboard.xml", clipboard.held.value_or(ulvo::String()).utf8_string());
        // Error output is merged into the answer so that a failed comparison shows the reason. The
        // expression sits in single quotes for the shell and therefore can't contain one itself.
        std::string answer = runTool("xmllint --nonet --xpath '" + expression + "' '" + path + "' 2>&1");
        // Just the one line end that xmllint adds is taken off, so line breaks inside a script
        // stay comparable.
        if (!answer.empty() && answer.back() == '\n')
            answer.pop_back();
        return answer;
    }
    void paste(const wchar_t* text)
    {
        clipboard.held = ulvo::String(text);
        page->paste();
    }

    ulvo::testing::ScratchFolder folder;
    HeldClipboard clipboard;
    SetupMathsPage* page = nullptr;
};

TEST_F(MathsClipboardTest, CopiedRowsAreMathsChannelsWithTheirScriptAsElementText)
{
    add({L"Speed", L"Gear", L"Brake"});
    page->rows().element(0)->setUnits(ulvo::units::UnitID(L"km/h", L"speed"));
    // A parser turns a literal line break in an attribute into a space, but keeps it in element
    // text.
    page->rows().element(0)->setScript(L"a = 1\nb = a * 2");
    // Gear, between the two, is left out, so Brake becomes channel[2]; XPath counts from 1.
    selectRows({0, 2});
    EXPECT_TRUE(page->canCopy());
    page->copy();
    EXPECT_EQ(xpath("count(/copydata/maths/channel)"), "2");
    EXPECT_EQ(xpath("string(/copydata/maths/channel[1]/@name)"), "Speed");
    // The written form puts the second UnitID argument first: km/h and speed become speed:km/h.
    EXPECT_EQ(xpath("string(/copydata/maths/channel[1]/@units)"), "speed:km/h");
    EXPECT_EQ(xpath("string(/copydata/maths/channel[1]/script)"), "a = 1\nb = a * 2");
    EXPECT_EQ(xpath("string(/copydata/maths/channel[2]/@name)"), "Brake");
    // Attribute order has no meaning to XPath, so it is checked on the raw text.
    const std::string text = clipboard.held->utf8_string();
    EXPECT_LT(text.find("name="), text.find("units="));
}

TEST_F(MathsClipboardTest, PastedRowsGoBeforeTheFirstSelectedRowWithScriptsIntact)
{
    add({L"Speed", L"Gear"});
    // XML parsers reduce a literal CR LF to LF, so the carriage return survives only if the copied
    // text writes it in escaped form.
    page->rows().element(1)->setScript(L"x\r\ny");
    page->rows().element(1)->setUnits(ulvo::units::UnitID(L"rpm", L"frequency"));
    selectRows({1});
    page->copy();
    // The rows are now Speed, Gear, A, B, C, and row 2 is A. The pasted Gear takes index 2 and
    // pushes A down.
    add({L"A", L"B", L"C"});
    selectRows({2});
    page->paste();
    EXPECT_EQ(library(), "Speed,Gear,Gear,A,B,C");
    EXPECT_EQ(page->rows().element(2)->script(), L"x\r\ny");
    EXPECT_EQ(page->rows().element(2)->units(), ulvo::units::UnitID(L"rpm", L"frequency"));
    EXPECT_TRUE(editor->isModified());

    // Without a selection the same text, still on the clipboard, is pasted at the end.
    page->gridEditor().grid()->setSelection(ulvo::ModelSelection());
    page->paste();
    EXPECT_EQ(library(), "Speed,Gear,Gear,A,B,C,Gear");
}

TEST_F(MathsClipboardTest, PlainTextPastesAsNamesKeepingSpaces)
{
    // Commas, semicolons and line ends separate names, and empty pieces are dropped: this gives
    // "Speed", " Gear" and "Brake", with the leading space kept.
    paste(L"Speed, Gear;;Brake\r\n");
    EXPECT_EQ(library(), "Speed, Gear,Brake");
    EXPECT_EQ(page->rows().element(1)->name(), L" Gear");
    EXPECT_EQ(page->rows().element(1)->script(), L"");
}

TEST_F(MathsClipboardTest, TextsThatAreNotMathsRowsPasteNothing)
{
    add({L"A"});
    // In turn: another section than maths, a channel tag that is never closed, a document type
    // declaring an entity, and no text.
    const wchar_t* texts[] = {
        L"<copydata><outputs><output name=\"RPM\"/></outputs></copydata>",
        L"<copydata><maths><channel name=\"X\"></maths></copydata>",
        L"<?xml version=\"1.0\"?><!DOCTYPE copydata [<!ENTITY big \"Boom\">]>"
        L"<copydata><maths><channel name=\"&big;\"/></maths></copydata>",
        L"",
    };
    // The flag needs no reset between rounds, as a refused paste must leave it clear. The text is
    // added to the message to tell the rounds apart.
    for (const wchar_t* text : texts)
    {
        paste(text);
        EXPECT_EQ(library(), "A") << ulvo::String(text).utf8_string();
        EXPECT_FALSE(editor->isModified()) << ulvo::String(text).utf8_string();
    }
}

TEST_F(MathsClipboardTest, AChannelWithoutUnitsOrNamePastesEmpty)
{
    // The missing name and the empty units don't reject the row; its script still arrives.
    paste(L"<copydata><maths><channel units=\"\"><script>1</script></channel></maths></copydata>");
    ASSERT_EQ(page->rows().count(), 1);
    EXPECT_EQ(page->rows().element(0)->name(), L"");
    EXPECT_FALSE(page->rows().element(0)->units().isSet());
    EXPECT_EQ(page->rows().element(0)->script(), L"1");
}

} // namespace
} // namespace ryn::testing
