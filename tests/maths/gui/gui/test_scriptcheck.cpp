/*
 * Runs the script check of a MathEditor and compares the rows of its error list with the marks in
 * its script panel, the caret moves that rows cause and the timer that starts checks during
 * typing. Each test gets its own editor on the fixture's frame and attaches an info provider
 * itself, because checking without one is a case of its own. Most tests go through check(), which
 * puts a script in the panel, runs the check and returns the row texts.
 */
#include "maths_gui_fixture.h"
#include "maths_matheditor.h"
#include "maths_scriptpanel.h"

#include "ulvo_gui_wx_standarditemgrid.h"

#include "string_printer.h"

#include <gtest/gtest.h>

namespace
{

using ryn::MathEditor;

class ScriptCheckTest : public ryn::testing::MathGuiFixture
{
protected:
    void SetUp() override
    {
        MathGuiFixture::SetUp();
        editor = new MathEditor(frame, L"Create Channel", nullptr, MathEditor::kChannelFields);
        editor->Show();
        settle();
    }
    void TearDown() override
    {
        // Destroy() can leave the deletion for later, so the posted work is run before the base
        // fixture takes down the frame the editor belongs to.
        editor->Destroy();
        runPosted();
        MathGuiFixture::TearDown();
    }
    std::vector<ulvo::String> check(const ulvo::String& script)
    {
        editor->scriptPanel().setText(script);
        editor->checkScript();
        std::vector<ulvo::String> texts;
        auto& grid = editor->errorList();
        for (int row = 0; row < grid.itemModel().rowCount(); ++row)
            texts.push_back(grid.itemAt(row)->text());
        return texts;
    }

    MathEditor* editor = nullptr;
};

TEST_F(ScriptCheckTest, ListsParseCompileAndSymbolErrorsAgainstTheContext)
{
    editor->setMathInfoProvider(&provider);
    // The number in a row is the zero-based character where the trouble starts: in 2 * nosuch(1)
    // the name begins at 4. An undefined function, constant or unit gives a compile row and a
    // symbol row, an unknown channel just the symbol row, and a parse error stands alone. Channel
    // names are matched with their case, so 'speed' is not 'Speed'.
    const struct
    {
        const wchar_t* script;
        std::vector<ulvo::String> rows;
    } cases[] = {
        {L"", {}},
        {L"'Speed' * 2 + sqrt(Gain) + PI", {}},
        {L"'speed' * 2", {L"Symbol Error(1): Undefined channel: speed"}},
        {L"2 * nosuch(1)",
         {L"Error(4): Undefined function: 'nosuch'.", L"Symbol Error(4): Undefined function: nosuch"}},
        {L"sqrt(1, 2)",
         {L"Error(0): Invalid number of arguments for function: 'sqrt'. 1 expected.",
          L"Symbol Error(0): Incorrect number of arguments for function: sqrt"}},
        {L"2[furlong]",
         {L"Error(2): Undefined units: 'furlong'.", L"Symbol Error(2): Undefined unit: furlong."}},
        {L"Nope * 2",
         {L"Error(0): Undefined constant: 'Nope'.", L"Symbol Error(0): Undefined constant: Nope"}},
        {L"$a = 1; $a * 2", {}},
        {L"$1 + 1", {L"Symbol Error(0): Unspecified Error"}},
        {L"1 +", {L"Parse Error(3): Expected: <term>"}},
        {L"'Temp \u00e9' + 'T\u00ebmp'", {L"Symbol Error(12): Undefined channel: T\u00ebmp"}},
    };
    // One editor serves the whole table, so a row left over from the previous script would fail
    // the next case.
    for (const auto& c : cases)
        EXPECT_EQ(check(c.script), c.rows) << ulvo::toUtf8(c.script);
}

TEST_F(ScriptCheckTest, MarksAgreeWithTheRowsAndCountCharacters)
{
    editor->setMathInfoProvider(&provider);
    ASSERT_EQ(check(L"'Temp \u00e9' + 'T\u00ebmp'").size(), 1u);
    const auto& marks = editor->scriptPanel().errorMarks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].start, 12u);
    EXPECT_EQ(marks[0].length, 4u);
    // Characters 12 to 15 are bytes 13 to 17: the e-acute before them and the e-diaeresis take two.
    wxStyledTextCtrl& code = editor->scriptPanel().editor();
    EXPECT_EQ(code.IndicatorValueAt(0, 12), 0);
    EXPECT_EQ(code.IndicatorValueAt(0, 13), 1);
    EXPECT_EQ(code.IndicatorValueAt(0, 17), 1);
    EXPECT_EQ(code.IndicatorValueAt(0, 18), 0);
    EXPECT_TRUE(check(L"").empty());
    EXPECT_TRUE(editor->scriptPanel().errorMarks().empty());
    EXPECT_EQ(code.IndicatorValueAt(0, 0), 0);
}

TEST_F(ScriptCheckTest, WithoutAProviderOnlyParseAndCompileErrorsAreListed)
{
    // With no provider there is nothing to look names up in, so an unknown channel passes.
    EXPECT_TRUE(check(L"'nowhere' * x").empty());
    // A provider whose info was not filled in is different from no provider: the check reports it
    // as a row.
    ryn::testing::FakeMathInfoProvider dead;
    editor->setMathInfoProvider(&dead);
    EXPECT_EQ(check(L"'Speed' * 2"), (std::vector<ulvo::String>{L"Error(1): Invalid context"}));
}

TEST_F(ScriptCheckTest, DoubleClickingARowMovesTheCaretToItsCharacter)
{
    editor->scriptPanel().setText(L"'T\u00ebmp' * 2 + 'Temp \u00e9'");
    // The caret starts at 2, so an expected 2 means the row was ignored. A row moves it when it
    // holds digits in parentheses followed by a colon, whatever the text around them.
    const struct
    {
        const wchar_t* row;
        int caret;
    } cases[] = {
        {L"Symbol Error(14): Undefined channel: X", 14},
        {L"No position here", 2},
        {L"odd (3) text: x", 3},
        {L"Error(-1): x", 2},
        {L"Error(4x): y", 2},
        {L"Error(5)", 2},
    };
    for (const auto& c : cases)
    {
        editor->scriptPanel().goToPosition(2);
        editor->onErrorDoubleClicked(c.row);
        EXPECT_EQ(editor->scriptPanel().currentPosition(), static_cast<std::uint32_t>(c.caret)) << c.row;
    }
    // Character 14 is byte 15 because the e-diaeresis before it takes two bytes; GetCurrentPos
    // counts bytes.
    editor->onErrorDoubleClicked(L"Symbol Error(14): x");
    EXPECT_EQ(editor->scriptPanel().editor().GetCurrentPos(), 15);
}

// The timer starts with the first change of a burst and is not restarted by the ones after it,
// so a check comes while the user is still typing.
TEST_F(ScriptCheckTest, TypingChecksOncePerSecondWhileItGoesOn)
{
    editor->setMathInfoProvider(&provider);
    editor->scriptPanel().setText(L"");
    editor->checkScript();
    wxStyledTextCtrl& code = editor->scriptPanel().editor();
    EXPECT_FALSE(editor->checkTimer().IsRunning());
    // Each poll types another bracket, and a script of open brackets cannot parse, so the first
    // timed check must add a row.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            type(code, L"(");
            return editor->errorList().itemModel().rowCount() > 0;
        }));
    EXPECT_TRUE(editor->isModified());
}

} // namespace
