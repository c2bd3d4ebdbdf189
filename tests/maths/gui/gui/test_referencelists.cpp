/*
 * Tests the reference list beside the script: what it shows for each category and what inserting
 * from it writes into the script. An editor without a target is opened for each test on the
 * fixture's channels, constants, functions and units. The helpers switch the category, read the
 * rows through the sorting proxy and select one by its text. Insertion then works on that row and
 * on the selection or caret in the script, so a test sets up both before it inserts.
 */
#include "maths_gui_fixture.h"
#include "maths_matheditor.h"
#include "maths_scriptpanel.h"

#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <gtest/gtest.h>

namespace
{

using ryn::MathEditor;

class ReferenceListTest : public ryn::testing::MathGuiFixture
{
protected:
    // The base class sets up first and tears down last, so the editor lives within the lifetime of
    // the frame that is its parent.
    void SetUp() override
    {
        MathGuiFixture::SetUp();
        editor = new MathEditor(frame, L"Create Channel", nullptr, MathEditor::kChannelFields);
        editor->setMathInfoProvider(&provider);
        editor->Show();
        settle();
    }
    void TearDown() override
    {
        editor->Destroy();
        runPosted();
        MathGuiFixture::TearDown();
    }
    // The category constants double as positions in the chooser. The texts come in the order
    // shown, and the editor stays on this category afterwards.
    std::vector<ulvo::String> listed(int category)
    {
        editor->categoryChooser().SetSelection(category);
        std::vector<ulvo::String> texts;
        ulvo::ModelProxySort& proxy = editor->referenceProxy();
        for (int row = 0; row < proxy.rowCount(); ++row)
            texts.push_back(proxy.text(proxy.index(row, 0), ulvo::RoleText));
        return texts;
    }
    // An offset in the texts from listed() is also the proxy row, since both come from the same
    // pass. A failed assertion leaves only this helper, and the calling test goes on.
    void select(int category, const ulvo::String& text)
    {
        const auto texts = listed(category);
        const auto found = std::find(texts.begin(), texts.end(), text);
        ASSERT_NE(found, texts.end()) << ulvo::toUtf8(text);
        ulvo::ModelProxySort& proxy = editor->referenceProxy();
        editor->referenceGrid().setSelection(
            ulvo::ModelSelection(proxy.index(int(found - texts.begin()), 0)));
    }

    MathEditor* editor = nullptr;
};

TEST_F(ReferenceListTest, EachCategoryListsItsItemsSortedIgnoringCase)
{
    // The fixture has two channels named "RPM", and the list shows the name once.
    EXPECT_EQ(listed(MathEditor::kChannels),
              (std::vector<ulvo::String>{L"Engine Speed", L"Gear", L"RPM", L"Speed", L"Temp \u00e9"}));
    const auto constants = listed(MathEditor::kConstants);
    EXPECT_TRUE(std::is_sorted(constants.begin(), constants.end(),
                               [](const ulvo::String& a, const ulvo::String& b)
                               { return a.CmpNoCase(b) < 0; }));
    EXPECT_NE(std::find(constants.begin(), constants.end(), L"Gain"), constants.end());
    EXPECT_EQ(listed(MathEditor::kFunctions).size(),
              static_cast<std::size_t>(provider.info->functions->count()));
    const auto units = listed(MathEditor::kUnits);
    // Filling the same category again has to replace the rows, not add to them.
    EXPECT_EQ(listed(MathEditor::kUnits), units);
    EXPECT_NE(std::find(units.begin(), units.end(), L"speed:km/h"), units.end());
    EXPECT_EQ(std::count(units.begin(), units.end(), L"speed:km/h"), 1);

    // This asks the constant model itself and not the sorting proxy, so "Gain" is at row 0, as the
    // first constant the fixture adds.
    const ulvo::ModelIndex gain = editor->constantModel().index(0, 0);
    EXPECT_EQ(editor->constantModel().text(gain, ulvo::RoleText), L"Gain");
    EXPECT_EQ(editor->constantModel().text(gain, ulvo::RoleToolTip), L"0.5");
    EXPECT_EQ(editor->constantModel().text(gain, 17), L"");
}

// A function wraps the selection: with "x" selected, "1+x" becomes "1+abs(x)" with the caret
// behind it at 8. With nothing selected the parentheses stay empty and the caret lands between
// them, at 6 in "1+abs()". A constant replaces the selection instead.
TEST_F(ReferenceListTest, InsertionWritesEachCategoryInItsSyntax)
{
    const struct
    {
        int category;
        const wchar_t* item;
        const wchar_t* script;
        int selectFrom, selectTo;
        const wchar_t* result;
        int caret;
    } cases[] = {
        {MathEditor::kChannels, L"Engine Speed", L"", 0, 0, L"'Engine Speed'", 14},
        {MathEditor::kConstants, L"Gain", L"2*x", 2, 3, L"2*Gain", 6},
        {MathEditor::kFunctions, L"abs(x)", L"1+x", 2, 3, L"1+abs(x)", 8},
        {MathEditor::kFunctions, L"abs(x)", L"1+", 2, 2, L"1+abs()", 6},
        {MathEditor::kUnits, L"speed:km/h", L"3", 1, 1, L"3[speed:km/h]", 13},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ulvo::toUtf8(c.item));
        editor->scriptPanel().setText(c.script);
        select(c.category, c.item);
        // Set after setText(), which replaces the text that these positions refer to.
        editor->scriptPanel().editor().SetSelection(c.selectFrom, c.selectTo);
        editor->insertSelectedReference();
        EXPECT_EQ(editor->script(), c.result);
        EXPECT_EQ(editor->scriptPanel().currentPosition(), static_cast<std::uint32_t>(c.caret));
    }
}

// Channel names are written between apostrophes, so the one in "Driver's" would end the name
// early. The script stays as it was instead of getting a broken reference.
TEST_F(ReferenceListTest, ANameHoldingTheTerminatorInsertsNothing)
{
    ulvo::RCPtr<ryn::MathInfo> info = ryn::testing::fixtureInfo();
    info->channels.push_back(ryn::testing::channelNamed(L"Driver's", ulvo::units::UnitID()));
    provider.info = info;
    // The signal makes the editor fetch the new information; without it the list would have no
    // "Driver's" to select.
    provider.changed();
    editor->scriptPanel().setText(L"1");
    select(MathEditor::kChannels, L"Driver's");
    editor->insertSelectedReference();
    EXPECT_EQ(editor->script(), L"1");
}

TEST_F(ReferenceListTest, OperatorToolsInsertWithSpacesAroundThem)
{
    const auto& actions = editor->operatorActions();
    ASSERT_EQ(actions.size(), 19u);
    EXPECT_EQ(actions[0]->plainLabel(), L"Plus");
    editor->scriptPanel().setText(L"");
    ulvo::gui::wx::ActionEventArgs args(*actions[0]);
    actions[0]->trigger(args);
    EXPECT_EQ(editor->script(), L" + ");
    EXPECT_EQ(editor->scriptPanel().currentPosition(), 3u);
    // With the caret right after "a", the space before "b" is reused: only " **" goes in, and the
    // caret stops at 4, in front of the old space.
    editor->scriptPanel().setText(L"a b");
    editor->scriptPanel().goToPosition(1);
    editor->insertOperator(L"**");
    EXPECT_EQ(editor->script(), L"a ** b");
    EXPECT_EQ(editor->scriptPanel().currentPosition(), 4u);
}

// The row is selected while the provider is still there. Taking the provider away keeps the old
// rows on screen, even through a refresh, but the selected one can no longer be inserted.
TEST_F(ReferenceListTest, WithoutAProviderTheListStaysAndInsertionDoesNothing)
{
    const auto before = listed(MathEditor::kChannels);
    select(MathEditor::kChannels, L"Gear");
    editor->setMathInfoProvider(nullptr);
    editor->categoryChooser().SetSelection(MathEditor::kChannels);
    editor->refreshReferenceList();
    EXPECT_EQ(editor->referenceProxy().rowCount(), static_cast<int>(before.size()));
    editor->scriptPanel().setText(L"1");
    editor->insertSelectedReference();
    EXPECT_EQ(editor->script(), L"1");
}

} // namespace
