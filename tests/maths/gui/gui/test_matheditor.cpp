/*
 * Drives the channel editor window against a scriptable target that records its calls, from
 * loading through editing and applying to closing. The target's call string shows which fields
 * were written, in what order and within which begin and end bracket. A hook that runs inside the
 * setters lets a test throw or destroy the target halfway through an apply. Questions to the user
 * are answered by scoped hooks, or fail the test where none may come up. Closing is finished by
 * posted events, so tests run those before they look at whether the window is gone.
 */
#include "maths_gui_fixture.h"
#include "maths_matheditor.h"
#include "maths_scriptpanel.h"

#include "views_unitselector.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_standarditemgrid.h"
#include "ulvo_gui_wx_textedit.h"

#include "modal_answer_hook.h"
#include "user_resize.h"

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>

#include <functional>
#include <stdexcept>

namespace
{

using ryn::MathEditor;

// Keeps what the editor writes and notes the order of the calls. The setters store their value
// first and call log() last, so a hook that throws does so after the value has been taken.
class FakeScriptable : public ryn::MathScriptable
{
public:
    void setScript(const ulvo::String& text) override { m_script = text, log("script"); }
    const ulvo::String& script() override { return m_script; }
    void setName(const ulvo::String& text) override { m_name = text, log("name"); }
    void setUnits(const ulvo::units::UnitID& id) override { m_units = id, log("units"); }
    void setRange(double low, double high) override { m_range = {low, high}, log("range"); }
    void setAutoScale(bool on) override { m_autoScale = on, log("auto"); }
    void setResample(bool on, double rate) override { m_resample = on, m_rate = rate, log("resample"); }
    void setFormat(const ulvo::String& text) override { m_format = text, log("format"); }
    ulvo::String name() const override { return m_name; }
    ulvo::units::UnitID units() const override { return m_units; }
    std::pair<double, double> range() const override { return m_range; }
    bool autoScale() const override { return m_autoScale; }
    bool resample() const override { return m_resample; }
    double resampleRate() const override { return m_rate; }
    ulvo::String format() const override { return m_format; }
    void beginChanges() override { calls += "begin "; }
    void endChanges() override { calls += "end"; }

    // Setter names and "begin" are followed by a space and "end" is not, so one full bracket reads
    // "begin script end".
    std::string calls;
    // Runs inside every setter, last: it may destroy the target.
    std::function<void()> duringSetter;

    ulvo::String m_script = L"'Speed' * 2";
    ulvo::String m_name = L"Doubled";
    ulvo::units::UnitID m_units{L"km/h", L"speed"};
    std::pair<double, double> m_range{0, 300};
    bool m_autoScale = false;
    bool m_resample = true;
    double m_rate = 20;
    ulvo::String m_format = L"%.1f";

private:
    // The name is noted before the hook runs, so a setter that throws still shows up in the calls.
    // Nothing here or in the setters touches a member after the hook, which may have destroyed
    // this object.
    void log(const char* what)
    {
        calls += std::string(what) + " ";
        if (duringSetter)
            duringSetter();
    }
};

class MathEditorTest : public ryn::testing::MathGuiFixture
{
protected:
    // Editors a test left open are children of the frame, so they go before the base class takes
    // its turn. Destroy() on a top-level window only queues the deletion, which keeps the window
    // list intact while the loop walks it; runPosted() then lets the deletions happen.
    void TearDown() override
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* editor = dynamic_cast<MathEditor*>(window))
                editor->Destroy();
        runPosted();
        MathGuiFixture::TearDown();
    }

    // Opens an editor as a test expects to find it: provider set, modified flag cleared, window
    // shown and settled. The target may be null, and flags of 0 give an editor with the script
    // alone. The toolkit owns the window; a test either closes it or leaves it to TearDown().
    MathEditor* open(ryn::MathScriptable* target, int flags = MathEditor::kChannelFields)
    {
        auto* editor = new MathEditor(frame, L"Edit Channel", target, flags);
        editor->setMathInfoProvider(&provider);
        editor->setModified(false);
        editor->Show();
        settle();
        return editor;
    }
    static std::vector<ulvo::String> rows(MathEditor& editor)
    {
        std::vector<ulvo::String> texts;
        auto& grid = editor.errorList();
        for (int row = 0; row < grid.itemModel().rowCount(); ++row)
            texts.push_back(grid.itemAt(row)->text());
        return texts;
    }
    static std::vector<ulvo::String> listed(MathEditor& editor)
    {
        std::vector<ulvo::String> texts;
        ulvo::ModelProxySort& proxy = editor.referenceProxy();
        for (int row = 0; row < proxy.rowCount(); ++row)
            texts.push_back(proxy.text(proxy.index(row, 0), ulvo::RoleText));
        return texts;
    }
    static void selectListed(MathEditor& editor, const ulvo::String& text)
    {
        ulvo::ModelProxySort& proxy = editor.referenceProxy();
        for (int row = 0; row < proxy.rowCount(); ++row)
            if (proxy.text(proxy.index(row, 0), ulvo::RoleText) == text)
                editor.referenceGrid().setSelection(ulvo::ModelSelection(proxy.index(row, 0)));
    }
};

TEST_F(MathEditorTest, LoadsTheTargetAndEnablesTheRangeAndRateByTheCheckBoxes)
{
    FakeScriptable target;
    MathEditor* editor = open(&target);
    EXPECT_EQ(editor->script(), L"'Speed' * 2");
    EXPECT_EQ(editor->name(), L"Doubled");
    EXPECT_EQ(editor->units(), target.m_units);
    EXPECT_EQ(editor->range(), (std::pair<double, double>{0, 300}));
    EXPECT_FALSE(editor->isAutoScale());
    EXPECT_TRUE(editor->isResample());
    EXPECT_EQ(editor->resampleRate(), 20);
    EXPECT_EQ(editor->format(), L"%.1f");
    EXPECT_TRUE(editor->minEdit()->IsEnabled());
    EXPECT_TRUE(editor->rateEdit()->IsEnabled());
    // Turning auto scale on disables both bounds with their labels, and turning resampling off
    // disables the rate.
    editor->setAutoScale(true);
    editor->setResample(false, 20);
    for (wxWindow* window :
         {static_cast<wxWindow*>(editor->minLabel()), static_cast<wxWindow*>(editor->maxLabel()),
          static_cast<wxWindow*>(editor->minEdit()), static_cast<wxWindow*>(editor->maxEdit()),
          static_cast<wxWindow*>(editor->rateEdit())})
        EXPECT_FALSE(window->IsEnabled());
    EXPECT_EQ(editor->operatorActions().size(), 19u);
    EXPECT_EQ(editor->operatorToolBar().GetToolCount(), 19u);
}

// The cases share one editor and run in order, so each "same" case has to come before the "other"
// case that changes its field. Not all setters compare: setting an equal range or format marks the
// editor modified, while a changed resample setting doesn't.
TEST_F(MathEditorTest, SettersMarkModifiedAsEachOneTells)
{
    FakeScriptable target;
    MathEditor* editor = open(&target);
    const struct
    {
        const char* what;
        std::function<void()> set;
        bool marks;
    } cases[] = {
        {"same script", [&] { editor->setScript(L"'Speed' * 2"); }, false},
        {"other script", [&] { editor->setScript(L"1"); }, true},
        {"same name", [&] { editor->setName(L"Doubled"); }, false},
        {"other name", [&] { editor->setName(L"Other"); }, true},
        {"same units",
         [&] {
             editor->setUnits({L"km/h", L"speed"});
         },
         false},
        {"other units",
         [&] {
             editor->setUnits({L"mph", L"speed"});
         },
         true},
        {"same range", [&] { editor->setRange(0, 300); }, true},
        {"same auto scale", [&] { editor->setAutoScale(false); }, false},
        {"other auto scale", [&] { editor->setAutoScale(true); }, true},
        {"other resample", [&] { editor->setResample(false, 5); }, false},
        {"same format", [&] { editor->setFormat(L"%.1f"); }, true},
    };
    for (const auto& c : cases)
    {
        // Cleared before each case, or a mark left by the previous one would hide a setter that
        // sets none.
        editor->setModified(false);
        c.set();
        EXPECT_EQ(editor->isModified(), c.marks) << c.what;
    }
}

// Without the fields, their setters are ignored and their getters return empty values, so the
// target's own name and range can't be overwritten with blanks. The script is still written inside
// a bracket.
TEST_F(MathEditorTest, AScriptOnlyEditorHasNoFieldsAndWritesOnlyTheScript)
{
    FakeScriptable target;
    MathEditor* editor = open(&target, 0);
    EXPECT_EQ(editor->nameEdit(), nullptr);
    editor->setName(L"x");
    editor->setRange(5, 1);
    EXPECT_EQ(editor->name(), L"");
    EXPECT_EQ(editor->range(), (std::pair<double, double>{0, 0}));
    EXPECT_FALSE(editor->isModified());
    editor->apply();
    EXPECT_EQ(target.calls, "begin script end");
}

TEST_F(MathEditorTest, ApplyWritesEveryFieldInOneBracketWithTheSmallerBoundFirst)
{
    FakeScriptable target;
    MathEditor* editor = open(&target);
    int applied = 0;
    editor->applied.connect([&] { ++applied; });
    // The bounds are given the wrong way round and reach the target as 5 and 10.
    editor->setRange(10, 5);
    editor->setScript(L"'Speed' * 3");
    editor->apply();
    EXPECT_EQ(target.calls, "begin name units range auto format resample script end");
    EXPECT_EQ(target.m_range, (std::pair<double, double>{5, 10}));
    EXPECT_EQ(target.m_script, L"'Speed' * 3");
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(editor->isModified());
}

// No channel of the fixture is called "Nowhere", so the script has an error. A No stops both
// apply() and accept() before the bracket opens, which is why not even "begin" is noted, and the
// window stays open with its change. No events run between setScript() and apply(), so the delayed
// check has had no chance to find the error first.
TEST_F(MathEditorTest, ApplyWithErrorsAsksAndNoWritesNothing)
{
    FakeScriptable target;
    MathEditor* editor = open(&target);
    editor->setScript(L"'Nowhere' * 2");
    target.calls.clear();
    {
        FixedAnswer no(wxID_NO);
        editor->apply();
        editor->accept();
    }
    EXPECT_EQ(target.calls, "");
    EXPECT_TRUE(editor->IsShown());
    EXPECT_TRUE(editor->isModified());
    // The No hook has gone out of scope by now, so this answer is the one in force.
    FixedAnswer yes(wxID_YES);
    editor->apply();
    EXPECT_EQ(target.m_script, L"'Nowhere' * 2");
}

// The hook throws in the first setter, the name. The "end" in the calls shows that the bracket is
// closed while the exception passes through to the caller. The change still counts as unsaved and
// nobody is told of an apply.
TEST_F(MathEditorTest, AThrowingSetterEndsTheBracketAndLeavesModifiedSet)
{
    FakeScriptable target;
    MathEditor* editor = open(&target);
    int applied = 0;
    editor->applied.connect([&] { ++applied; });
    editor->setName(L"Renamed");
    target.duringSetter = [] { throw std::runtime_error("refused"); };
    EXPECT_THROW(editor->apply(), std::runtime_error);
    EXPECT_EQ(target.calls, "begin name end");
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(applied, 0);
}

// The target deletes itself in the first setter, so from there on apply() has no object to write
// to or to end the bracket on. The renamed field is an unsaved change, yet the editor closes
// without a question, since there is nothing left to save it to.
TEST_F(MathEditorTest, ATargetDestroyedInsideApplyClosesTheEditorWithoutAsking)
{
    auto* target = new FakeScriptable;
    const wxWeakRef<MathEditor> editor(open(target));
    editor->setName(L"Renamed");
    int applied = 0;
    editor->applied.connect([&] { ++applied; });
    target->duringSetter = [&] { delete target; };
    AnswerHook never([](wxDialog*) { FAIL() << "asked"; });
    editor->apply();
    // The editor outlives the apply() call it is in; the weak reference turns null once the posted
    // events have run.
    runPosted();
    EXPECT_FALSE(editor);
    EXPECT_EQ(applied, 0);
}

TEST_F(MathEditorTest, OneEditorPerScriptableAndItClosesWhenTheTargetDies)
{
    auto target = std::make_unique<FakeScriptable>();
    MathEditor* first = open(target.get());
    EXPECT_EQ(MathEditor::findEditor(target.get()), first);
    first->setScript(L"'RPM'");
    // The target has to die while a check is still pending, so that the editor closes with its
    // timer running.
    ASSERT_TRUE(first->checkTimer().IsRunning());
    const wxWeakRef<MathEditor> watched(first);
    target.reset();
    runPosted();
    EXPECT_FALSE(watched);

    FakeScriptable other;
    MathEditor* unbound = open(nullptr);
    EXPECT_EQ(MathEditor::findEditor(&other), nullptr);
    int applied = 0;
    unbound->applied.connect([&] { ++applied; });
    // Applying without a target writes nothing but still emits the signal, so a listener can take
    // the values itself.
    unbound->apply();
    EXPECT_EQ(applied, 1);
    unbound->setTarget(&other);
    EXPECT_EQ(MathEditor::findEditor(&other), unbound);
    unbound->setScript(L"1 + 1");
    unbound->apply();
    EXPECT_EQ(other.m_script, L"1 + 1");
    // Unbinding also takes the editor out of the lookup by target; otherwise the search would
    // still find it.
    unbound->setTarget(nullptr);
    EXPECT_EQ(MathEditor::findEditor(&other), nullptr);
}

// Text set through the panel counts as an edit, so the first close asks and a No leaves the window
// alive. Applying clears the mark, and the second close must go through without a dialog.
TEST_F(MathEditorTest, ClosingAfterAnEditAsksAndNoKeepsTheEditor)
{
    FakeScriptable target;
    const wxWeakRef<MathEditor> editor(open(&target));
    editor->scriptPanel().setText(L"2");
    {
        FixedAnswer no(wxID_NO);
        editor->Close();
        runPosted();
    }
    ASSERT_TRUE(editor);
    editor->apply();
    AnswerHook never([](wxDialog*) { FAIL() << "asked"; });
    editor->Close();
    runPosted();
    EXPECT_FALSE(editor);
}

TEST_F(MathEditorTest, EscapeHidesTheCompletionFirstThenClosesAskingAboutChanges)
{
    FakeScriptable target;
    ulvo::GuardedPtr<MathEditor> editor(open(&target));
    editor->scriptPanel().setText(L"");
    // An opening quote starts a channel name and brings up the completion list.
    type(editor->scriptPanel().editor(), L"'");
    ASSERT_TRUE(editor->scriptPanel().editor().isCompletionShown());
    // The key goes to the window as a char hook event, which the toolkit offers before the focused
    // control gets the key. Nothing uses the editor after runPosted(), as it may be gone by then.
    const auto escape = [&]
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(editor.get());
        editor->ProcessWindowEvent(key);
        runPosted();
    };
    escape();
    EXPECT_FALSE(editor->scriptPanel().editor().isCompletionShown());
    EXPECT_TRUE(editor->IsShown());

    // The mark is set here so that the question doesn't depend on what the typing above left
    // behind.
    editor->setModified(true);
    {
        FixedAnswer no(wxID_NO);
        escape();
    }
    ASSERT_TRUE(editor) << "a No to losing the changes keeps the editor";
    {
        FixedAnswer yes(wxID_YES);
        escape();
    }
    EXPECT_FALSE(editor);
}

// The unit field opens wide enough for the longest unit it offers, "Metres / Second [m/s]" among
// them, not cut to "Metres / Seco".
TEST_F(MathEditorTest, TheUnitFieldShowsEachUnitItOffersWhole)
{
    // Measures each unit in the field's own font and compares the widest with the real size of the
    // field.
    MathEditor* editor = open(nullptr);
    ryn::UnitSelector& units = *editor->unitSelector();
    ulvo::gui::wx::TextEdit& field = *units.edit();
    int needed = 0;
    ulvo::String longest;
    // Rows of the completion list that carry no unit are passed over.
    for (int row = 0; row < units.completions().count(); ++row)
        if (const ulvo::units::UnitDefinition* unit = units.completions().element(row).unit)
        {
            // The text width alone would be too small a limit: GetSizeFromTextSize() adds the
            // borders and margins of the control, which makes the result comparable with
            // GetSize().
            const int width = field.GetSizeFromTextSize(field.GetTextExtent(unit->shownText()).x).x;
            if (width > needed)
                needed = width, longest = unit->shownText();
        }
    // With no unit found, the needed width would stay 0 and the check below would pass without
    // having measured a thing.
    ASSERT_FALSE(longest.empty());
    EXPECT_GE(field.GetSize().x, needed) << longest.utf8_string();
}

TEST_F(MathEditorTest, GeometryAndSplittersComeBackOnReopening)
{
    {
        MathEditor* editor = open(nullptr);
        ulvo::testing::resizeAsTheUser(editor, wxSize(820, 560));
        editor->mainSplitter().setPaneSizes(180, -1);
        editor->errorsSplitter().setPaneSizes(-1, 90);
        editor->Destroy();
        // The first editor has to be gone before the second opens, so that the second can only get
        // its layout from what was stored.
        runPosted();
    }
    MathEditor* editor = open(nullptr);
    EXPECT_EQ(editor->GetSize(), wxSize(820, 560));
    // The -1 comes back as such, in the place of the pane that was given no fixed size.
    EXPECT_EQ(editor->mainSplitter().stateText(), L"180,-1");
    EXPECT_EQ(editor->errorsSplitter().stateText(), L"-1,90");
}

} // namespace
