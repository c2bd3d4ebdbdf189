/*
 * Drives a task progress panel and its dialog through real windows and checks what they show of a
 * task registry. Most tests change the registry, ask the panel to refresh, and then read its rows
 * and the items in its sizer. The panel does not follow the registry by itself in between, so a
 * check made before the refresh sees the old state. The last test goes through the shared registry
 * instance, which the dialog lists, and has to take its tasks out again.
 */
#include "dialogs_taskprogress.h"

#include "ulvo_clock.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_gui_wx_scrolledwindow.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace
{

// Per mille as the registry stores it; the half keeps the product clear of rounding down.
void report(ryn::TaskProgressHandler& registry, const ryn::TaskProgressInfoPtr& task, int perMille)
{
    // A negative perMille goes in as exactly -1.0, which a row shows as Queued. 999 becomes
    // 0.9995, and 1000 becomes 1.0005, which a row still has to show as 1000 and 100%.
    registry.setProgress(task, perMille < 0 ? -1.0 : (perMille + 0.5) / 1000.0);
}

class TaskProgressTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ulvo::gui::wx::installToolkitSystemColours();
    }

    // The panel's constructor already refreshes, so tasks added before this call have rows at once
    // and later ones need a refresh. The panel is created under the frame, so tests do not delete
    // it.
    ryn::TaskProgressPanel* makePanel()
    {
        auto* panel = new ryn::TaskProgressPanel(frame, registry);
        panel->SetSize(frame->GetClientSize());
        return panel;
    }

    static std::vector<std::string> names(const ryn::TaskProgressPanel& panel)
    {
        std::vector<std::string> out;
        for (ryn::TaskProgressRow* row : panel.rows())
            out.push_back(row->task()->name().utf8_string());
        return out;
    }

    // The rows as the sizer lays them out, top to bottom.
    static std::vector<wxWindow*> laidOut(ryn::TaskProgressPanel& panel)
    {
        std::vector<wxWindow*> out;
        // GetWindow gives null for a spacer or a nested sizer, so an extra item of that kind would
        // make the comparisons with row windows fail.
        for (wxSizerItem* item : panel.scrollArea().GetSizer()->GetChildren())
            out.push_back(item->GetWindow());
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so this registry starts empty every
    // time.
    ryn::TaskProgressHandler registry;
};

TEST_F(TaskProgressTest, RowShowsBarAndPercentOfItsProgress)
{
    const ryn::TaskProgressInfoPtr task = registry.addTask(L"Loading");
    ryn::TaskProgressPanel* panel = makePanel();
    ASSERT_EQ(panel->rows().size(), 1u);
    // The reference is held over all the refreshes below, so the row object has to survive changes
    // of progress.
    ryn::TaskProgressRow& row = *panel->rows()[0];
    EXPECT_EQ(row.nameLabel().GetLabel(), wxString(L"Loading"));
    const struct
    {
        // The bar cannot show "not started", so a queued task has bar 0 and barValue -1, while a
        // task at 0 has 0 in both. The percentage is cut, not rounded: 5 per mille reads 0% and
        // 999 reads 99%. The last case returns from 42% to Queued to show that nothing of the old
        // progress stays behind.
        int perMille;
        int bar;
        int barValue;
        const wchar_t* label;
    } cases[] = {
        {-1, 0, -1, L"Queued"},      {0, 0, 0, L"0%"},        {5, 5, 5, L"0%"},       {999, 999, 999, L"99%"},
        {1000, 1000, 1000, L"100%"}, {420, 420, 420, L"42%"}, {-1, 0, -1, L"Queued"},
    };
    for (const auto& c : cases)
    {
        report(registry, task, c.perMille);
        panel->refresh();
        EXPECT_EQ(row.bar().GetValue(), c.bar) << c.perMille;
        EXPECT_EQ(row.barValue(), c.barValue) << c.perMille;
        EXPECT_EQ(row.percentLabel().GetLabel(), wxString(c.label)) << c.perMille;
    }
}

TEST_F(TaskProgressTest, AnEmptyListSaysNoTasksRunning)
{
    ryn::TaskProgressPanel* panel = makePanel();
    settle();
    EXPECT_EQ(panel->noTasksText().GetLabel(), wxString(L"No tasks running"));
    EXPECT_TRUE(panel->noTasksText().IsShownOnScreen());
    const ryn::TaskProgressInfoPtr task = registry.addTask(L"Loading");
    panel->refresh();
    EXPECT_FALSE(panel->noTasksText().IsShown());
    // The text must leave the sizer as well as be hidden, so the row is the only item in it.
    EXPECT_EQ(laidOut(*panel), (std::vector<wxWindow*>{panel->rows()[0]}));
    registry.removeTask(task);
    panel->refresh();
    EXPECT_TRUE(panel->noTasksText().IsShown());
    EXPECT_EQ(laidOut(*panel), (std::vector<wxWindow*>{&panel->noTasksText()}));
}

TEST_F(TaskProgressTest, RunningRowsComeFirstAndKeepTheirWindows)
{
    const ryn::TaskProgressInfoPtr a = registry.addTask(L"A");
    const ryn::TaskProgressInfoPtr b = registry.addTask(L"B");
    const ryn::TaskProgressInfoPtr c = registry.addTask(L"C");
    report(registry, a, 100);
    // The first refresh, in the constructor, lists every task.
    ryn::TaskProgressPanel* panel = makePanel();
    EXPECT_EQ(names(*panel), (std::vector<std::string>{"A", "B", "C"}));
    // A copy of the pointers, indexed A, B, C. The checks below compare addresses, which proves
    // that rows are moved and not built anew.
    const std::vector<ryn::TaskProgressRow*> before = panel->rows();

    // Zero progress already counts as running, so C passes the queued B but stays behind A, which
    // was added earlier.
    report(registry, c, 0);
    panel->refresh();
    EXPECT_EQ(names(*panel), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(laidOut(*panel), (std::vector<wxWindow*>{before[0], before[2], before[1]}));
    EXPECT_EQ(panel->rows()[1], before[2]);

    // A removed task keeps its row, with its last state, until the list change is seen.
    report(registry, b, 300);
    registry.removeTask(a);
    EXPECT_EQ(panel->rows().size(), 3u);
    panel->refresh();
    EXPECT_EQ(names(*panel), (std::vector<std::string>{"B", "C"}));
    // Both remaining tasks are running now, and B stands before C again although C started first:
    // the order within a group is the order of adding.
    EXPECT_EQ(panel->rows()[0], before[1]);
    EXPECT_EQ(panel->rows()[1], before[2]);
    EXPECT_EQ(panel->rows()[0]->percentLabel().GetLabel(), wxString(L"30%"));
    settle();
    EXPECT_EQ(laidOut(*panel).size(), 2u);
}

TEST_F(TaskProgressTest, TicksRefreshOnlyAfterAFifthOfASecondAlsoAcrossTheWrap)
{
    // Static storage lets the lambda below read the variable without a capture. The value outlives
    // a run of the test, so it is set again before the panel is made.
    static std::uint32_t now = 0;
    ulvo::ClockSource fake = ulvo::clockSource();
    fake.milliseconds = [] { return now; };
    // The earlier clock is put back on the last line. The checks in between are EXPECT, which do
    // not leave the function, so that line is reached.
    const ulvo::ClockSource saved = ulvo::setClockSource(fake);

    now = 0;
    ryn::TaskProgressPanel* panel = makePanel();
    panel->stopRefreshing();
    const auto tickAt = [panel](std::uint32_t at)
    {
        now = at;
        panel->onAnimationTick();
        return panel->rows().size();
    };
    ryn::TaskProgressInfoPtr task = registry.addTask(L"Saving");
    EXPECT_EQ(tickAt(200), 0u); // exactly 0.2 s is not more
    EXPECT_EQ(tickAt(201), 1u);
    registry.removeTask(task);
    // The refresh at 201 is the new starting point: 401 is exactly 200 later and still shows the
    // removed task, 402 is 201 later and drops it.
    EXPECT_EQ(tickAt(401), 1u);
    EXPECT_EQ(tickAt(402), 0u);
    task = registry.addTask(L"Saving again");
    EXPECT_EQ(tickAt(0xFFFFFFFFu), 1u);
    registry.removeTask(task);
    // The tick count wrapped: the unsigned difference still counts as time passed.
    EXPECT_EQ(tickAt(5), 0u);
    ulvo::setClockSource(saved);
}

TEST_F(TaskProgressTest, MonitorWindowListsTheRegistryAndDestroysItselfOnClose)
{
    std::vector<ryn::TaskProgressInfoPtr> tasks;
    for (const wchar_t* name : {L"Reading log file", L"Calculating maths channels", L"Plotting traces"})
        tasks.push_back(ryn::TaskProgressHandler::instance().addTask(name));
    ryn::TaskProgressHandler::instance().setProgress(tasks[0], 0.42);
    ryn::TaskProgressHandler::instance().setProgress(tasks[2], 0.875);
    // The weak reference turns null when the window is destroyed, so the test can ask for that
    // without touching a dead pointer.
    wxWeakRef<ryn::TaskProgressDialog> dialog(new ryn::TaskProgressDialog(frame));
    EXPECT_EQ(dialog->GetTitle(), wxString(L"Background Task Monitor"));
    dialog->Show();
    settle();
    ASSERT_EQ(dialog->panel().rows().size(), 3u);
    // The second task never got any progress, so it is listed last, behind the first and the
    // third.
    EXPECT_EQ(dialog->panel().rows()[2]->percentLabel().GetLabel(), wxString(L"Queued"));
    // The picture is written only when the variable is set; its value is the path of the file.
    if (const char* shot = std::getenv("RYN_SHOT_TASKMONITOR"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(dialog.get()).SaveFile(shot, wxBITMAP_TYPE_PNG);
    }
    for (const ryn::TaskProgressInfoPtr& task : tasks)
        ryn::TaskProgressHandler::instance().removeTask(task);
    dialog->Close();
    // Destruction is finished by work that is still pending after Close, so the reference is
    // tested only after this call.
    runPosted();
    EXPECT_FALSE(dialog);

    // A new monitor starts from the registry as it stands; Escape ends it too.
    dialog = new ryn::TaskProgressDialog(frame);
    EXPECT_TRUE(dialog->panel().rows().empty());
    dialog->Show();
    settle();
    // The key event is built by hand and given straight to the dialog's handler, so no keyboard
    // focus is needed.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(dialog.get());
    dialog->GetEventHandler()->ProcessEvent(escape);
    runPosted();
    EXPECT_FALSE(dialog);
}

} // namespace
