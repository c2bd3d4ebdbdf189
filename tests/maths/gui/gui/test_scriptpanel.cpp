/*
 * Tests a MathScriptPanel alone in a frame: its completion list, call tips, error marks, hover
 * text, keyword lists and indentation. Most tests set some text with the caret at its end, send
 * the remaining characters as key input and read what the panel shows or holds afterwards. Names,
 * units and function help come from the fixture's info provider, which some tests swap, detach or
 * change while the panel is listening.
 */
#include "maths_gui_fixture.h"
#include "maths_scriptpanel.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_transientwindow.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>

#include <map>

namespace
{

using Kind = ryn::MathScriptPanel::CompletionKind;

class ScriptPanelTest : public ryn::testing::MathGuiFixture
{
protected:
    void SetUp() override
    {
        MathGuiFixture::SetUp();
        panel = new ryn::MathScriptPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        panel->setInfoProvider(&provider);
        settle();
    }
    void TearDown() override
    {
        // A test may end with the completion list still open, so it is closed while the panel and
        // its frame exist.
        panel->cancelCompletion();
        MathGuiFixture::TearDown();
    }

    // Closes any list left by the previous case before replacing the text, so that cases in a loop
    // do not affect each other. GetLength and GotoPos both count bytes, so the caret lands at the
    // end after accented text too.
    void start(const ulvo::String& text)
    {
        panel->cancelCompletion();
        panel->setText(text);
        panel->editor().GotoPos(panel->editor().GetLength());
    }
    // Returns nothing unless the list is on screen, since a model may still be set while it is
    // hidden. The cast is unchecked: the editor's completion model has to be a MathNameModel
    // whenever this is called.
    std::vector<ulvo::String> listed()
    {
        std::vector<ulvo::String> rows;
        auto* model = static_cast<ryn::MathNameModel*>(panel->editor().completionModel());
        if (model && panel->editor().isCompletionShown())
            for (int row = 0; row < model->count(); ++row)
                rows.push_back(model->element(row));
        return rows;
    }
    bool lists(const ulvo::String& name)
    {
        const auto rows = listed();
        return std::find(rows.begin(), rows.end(), name) != rows.end();
    }

    ryn::MathScriptPanel* panel = nullptr;
};

TEST_F(ScriptPanelTest, CompletionOpensForTheContextBeforeTheCaret)
{
    struct Case
    {
        const wchar_t* before;
        const wchar_t* typed;
        bool ctrlSpace;
        Kind kind;
        const wchar_t* listed;
        const wchar_t* notListed;
    };
    const Case cases[] = {
        {L"", L"'", false, Kind::Channel, L"Engine Speed", L"abs"},
        {L"2 * 'Sp", L"", true, Kind::Channel, L"Speed", L"km/h"},
        {L"'RPM", L"'", false, Kind::None, nullptr, nullptr},
        {L"'Speed' ", L"[", false, Kind::Units, L"mph", L"rpm"},
        {L"[m/s]", L"[", false, Kind::Units, L"km/h", L"C"},
        {L"'Temp \u00e9'", L"[", false, Kind::Units, L"F", L"km/h"},
        {L"'Gear'", L"[", false, Kind::None, nullptr, nullptr},
        {L"1 + ab", L"", true, Kind::Identifier, L"abs", L"Speed"},
        {L"1 + ", L"", true, Kind::Identifier, L"Gain", L"Speed"},
        {L"1 + ab", L"", false, Kind::None, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ulvo::toUtf8(c.before) + " / " + ulvo::toUtf8(c.typed));
        start(c.before);
        type(panel->editor(), c.typed);
        if (c.ctrlSpace)
            pressCtrlSpace(panel->editor());
        EXPECT_EQ(panel->completionKind(), c.kind);
        // The kind and the pop-up have to agree: Kind::None goes with a closed list.
        EXPECT_EQ(panel->editor().isCompletionShown(), c.kind != Kind::None);
        if (c.listed)
        {
            EXPECT_TRUE(lists(c.listed));
        }
        if (c.notListed)
        {
            EXPECT_FALSE(lists(c.notListed));
        }
    }
}

TEST_F(ScriptPanelTest, TheChannelListIsSortedWithoutDuplicates)
{
    start(L"");
    type(panel->editor(), L"'");
    const std::vector<ulvo::String> expected{L"Engine Speed", L"Gear", L"RPM", L"Speed", L"Temp \u00e9"};
    std::vector<ulvo::String> model;
    // The model is compared row by row, so a name held twice would show up as an extra row.
    for (int row = 0; row < panel->channelCompletions().count(); ++row)
        model.push_back(panel->channelCompletions().element(row));
    EXPECT_EQ(model, expected);
}

TEST_F(ScriptPanelTest, ChoosingReplacesTheTypedTextAndClosesQuotesAndBrackets)
{
    start(L"");
    // The typed closing quote accepts the selected entry. It replaces Engi and leaves one closing
    // quote, so the caret stands at 1 + 12 + 1 = 14.
    type(panel->editor(), L"'Engi'");
    EXPECT_EQ(panel->text(), L"'Engine Speed'");
    EXPECT_FALSE(panel->editor().isCompletionShown());
    EXPECT_EQ(panel->currentPosition(), 14u);

    start(L"'Speed'");
    // The bracket is typed too, so the unit list is open when the closing bracket accepts km/h in
    // place of km/.
    type(panel->editor(), L"[km/");
    ASSERT_TRUE(panel->editor().isCompletionShown());
    type(panel->editor(), L"]");
    EXPECT_EQ(panel->text(), L"'Speed'[km/h]");

    // SQR finds sqr despite the case, and the text takes the spelling of the list. The typed
    // parenthesis accepts the entry and is kept after it.
    start(L"2*SQR");
    pressCtrlSpace(panel->editor());
    type(panel->editor(), L"(");
    EXPECT_EQ(panel->text(), L"2*sqr(");
    EXPECT_FALSE(panel->editor().isCompletionShown());
}

TEST_F(ScriptPanelTest, WithoutAContextOrWithAnEmptyOneNothingIsListedOrTipped)
{
    ryn::testing::FakeMathInfoProvider empty;
    empty.info = ulvo::RCPtr<ryn::MathInfo>(new ryn::MathInfo);
    // No provider and a provider with empty info must look the same to the user.
    for (ryn::MathInfoProvider* provider :
         {static_cast<ryn::MathInfoProvider*>(nullptr), static_cast<ryn::MathInfoProvider*>(&empty)})
    {
        panel->setInfoProvider(provider);
        start(L"");
        type(panel->editor(), L"'");
        EXPECT_FALSE(panel->editor().isCompletionShown());
        start(L"'Speed'");
        type(panel->editor(), L"[");
        pressCtrlSpace(panel->editor());
        EXPECT_FALSE(panel->editor().isCompletionShown());
        // Even sqrt gets no call tip here, because its help depends on the context and not on the
        // script.
        start(L"sqrt(");
        type(panel->editor(), L"1");
        EXPECT_FALSE(panel->editor().isCallTipShown());
    }
}

TEST_F(ScriptPanelTest, TheCallTipDescribesTheFunctionWhoseArgumentsHoldTheCaret)
{
    // Maps the text before the caret to the function described, or to an empty name for no tip. In
    // sqrt(max(a, b), the inner call is already closed, so sqrt is described; in sqrt(max(a, it is
    // still open, so max is. A closed unit such as [km/h] is passed over, while a caret inside an
    // open bracket gets no tip, nor does a plain group or an unknown function.
    const std::map<ulvo::String, ulvo::String> cases{
        {L"sqrt(max(a, b), ", L"sqrt"},
        {L"sqrt(max(a, ", L"max"},
        {L"abs(x[km/h] ", L"abs"},
        {L"abs(x[km", L""},
        {L"(1 + ", L""},
        {L"nosuch(", L""},
    };
    for (const auto& [before, function] : cases)
    {
        SCOPED_TRACE(ulvo::toUtf8(before));
        // The last character is sent as a key, because the tip is brought up to date by typing.
        start(before.substr(0, before.length() - 1));
        type(panel->editor(), before.substr(before.length() - 1));
        EXPECT_EQ(panel->editor().isCallTipShown(), !function.empty());
        if (!function.empty())
        {
            // Stops here when the list is empty, since front() needs an element.
            ASSERT_FALSE(panel->callTipFunctions().empty());
            EXPECT_EQ(panel->callTipFunctions().front()->name, function);
            EXPECT_EQ(panel->callTipText(), panel->helpText(function));
        }
    }
}

TEST_F(ScriptPanelTest, ASecondCallTipReplacesTheFirst)
{
    start(L"sqrt");
    type(panel->editor(), L"(");
    // The weak reference turns null when the window is destroyed, which tells a deleted tip from
    // one that is just hidden.
    const wxWeakRef<wxWindow> first(panel->editor().callTip());
    ASSERT_TRUE(first);
    type(panel->editor(), L"max(");
    // The old tip's deletion may be queued, so posted work runs before the reference is tested.
    runPosted();
    EXPECT_FALSE(first);
    ASSERT_TRUE(panel->editor().isCallTipShown());
    EXPECT_EQ(panel->callTipFunctions().front()->name, L"max");
}

TEST_F(ScriptPanelTest, ErrorMarksStaySortedAndCoverTheirCharactersBytes)
{
    panel->setText(L"'Temp \u00e9' * nope");
    // Added out of order on purpose: marks are kept by start, and those with equal starts stay in
    // the order they were added, so late comes before same start.
    panel->addError(11, 4, L"late");
    panel->addError(0, 8, L"first");
    panel->addError(11, 1, L"same start");
    std::vector<ulvo::String> order;
    for (const auto& mark : panel->errorMarks())
        order.push_back(mark.message);
    EXPECT_EQ(order, (std::vector<ulvo::String>{L"first", L"late", L"same start"}));
    // The e-acute takes two bytes, so character n after it is byte n + 1.
    wxStyledTextCtrl& editor = panel->editor();
    // The first mark covers characters 0 to 7, which end at byte 8. The late one covers characters
    // 11 to 14, which are bytes 12 to 15.
    EXPECT_EQ(editor.IndicatorValueAt(0, 8), 1);
    EXPECT_EQ(editor.IndicatorValueAt(0, 9), 0);
    EXPECT_EQ(editor.IndicatorValueAt(0, 12), 1);
    EXPECT_EQ(editor.IndicatorValueAt(0, 15), 1);
    EXPECT_EQ(panel->hoverText(12), L"late");
    panel->clearErrors();
    EXPECT_EQ(editor.IndicatorValueAt(0, 12), 0);
}

TEST_F(ScriptPanelTest, HoverJoinsTheErrorAndTheFunctionHelp)
{
    panel->setText(L"sqrt(1)");
    ryn::MathTextReference call;
    call.begin = 0;
    call.end = 4;
    call.text = L"sqrt";
    call.kind = ryn::MathOp::Call;
    call.extra = 1;
    ryn::MathTextReference channel = call;
    channel.kind = ryn::MathOp::ChannelRef;
    // Both ranges cover the same characters, but the panel keeps just the call, as channels have
    // no function help to show.
    panel->setHelpRanges({call, channel});
    ASSERT_EQ(panel->helpRanges().size(), 1u);
    // The error covers character 2 alone, so position 2 yields error and help with a blank line
    // between, position 0 the help, and position 5, outside both, an empty text.
    panel->addError(2, 1, L"Bad");
    EXPECT_EQ(panel->hoverText(2), L"Bad\n\n" + panel->helpText(L"sqrt"));
    EXPECT_EQ(panel->hoverText(0), panel->helpText(L"sqrt"));
    EXPECT_EQ(panel->hoverText(5), L"");

    ulvo::gui::wx::CodeEditor& editor = panel->editor();
    // Sends the editor's dwell events directly, so the test needs neither a resting pointer nor
    // the dwell delay.
    const auto dwell = [&](wxEventType type, int position)
    {
        wxStyledTextEvent event(type, editor.GetId());
        event.SetPosition(position);
        event.SetEventObject(&editor);
        editor.ProcessWindowEvent(event);
    };
    dwell(wxEVT_STC_DWELLSTART, 5);
    EXPECT_FALSE(editor.isCallTipShown());
    dwell(wxEVT_STC_DWELLSTART, 2);
    EXPECT_TRUE(editor.isCallTipShown());
    dwell(wxEVT_STC_DWELLEND, 2);
    EXPECT_FALSE(editor.isCallTipShown());
}

TEST_F(ScriptPanelTest, KeywordListsFollowTheContext)
{
    int refreshed = 0;
    panel->infoChanged.connect([&] { ++refreshed; });
    // The added spaces let a search for a name with a space on either side match whole words,
    // including the first and last of the list.
    const auto words = [&](int list) { return " " + panel->keywordList(list) + " "; };
    EXPECT_NE(words(0).find(" sqrt "), std::string::npos);
    EXPECT_NE(words(1).find(" Gain "), std::string::npos);
    EXPECT_NE(words(1).find(" PI "), std::string::npos);
    // The argument letters do not come from the context, so they stay the same after the provider
    // is detached below.
    EXPECT_EQ(panel->keywordList(2), "W X Y Z w x y z");

    ulvo::RCPtr<ryn::MathInfo> other(new ryn::MathInfo);
    other->constants.emplace_back(L"Only", std::int64_t{1});
    provider.info = other;
    // Replacing the info is not enough; the signal makes the panel read it again and then report
    // its own infoChanged.
    provider.changed();
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(panel->keywordList(0), "");
    EXPECT_EQ(panel->keywordList(1), "Only");

    panel->setInfoProvider(nullptr);
    EXPECT_EQ(panel->keywordList(1), "");
    EXPECT_EQ(panel->keywordList(2), "W X Y Z w x y z");
    // Detaching raised the count to 2. It must stay there, which shows that the panel no longer
    // listens to the old provider.
    provider.changed();
    EXPECT_EQ(refreshed, 2);
}

TEST_F(ScriptPanelTest, NewLinesKeepTheIndentation)
{
    start(L"    a = 1");
    // Four blanks, five characters, the line end and four copied blanks put the caret at 14.
    type(panel->editor(), L"\n");
    EXPECT_EQ(panel->text(), L"    a = 1\n    ");
    EXPECT_EQ(panel->currentPosition(), 14u);
}

} // namespace
