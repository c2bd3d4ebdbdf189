/*
 * Shows the progress of background tasks as a list of rows that keeps itself current. Ticks of the
 * shared animation timer reach the panel, which polls the registry at a limited rate, lets its
 * rows read their tasks again and rebuilds the list only when the tasks or their display order
 * changed. A row's bar value doubles as its running or queued state, so the rows have to be
 * updated before their order is judged. The dialog hosts the panel and disconnects it from the
 * timer before it goes away.
 */
#include "dialogs_taskprogress.h"

#include "ulvo_animtimer.h"
#include "ulvo_clock.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_gui_wx_scrolledwindow.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

namespace
{

// Translated once; the rows switch to it often.
const ulvo::String& queuedText()
{
    static const ulvo::String text = ulvo::translate(L"Queued");
    return text;
}

std::uint64_t tickMicroseconds()
{
    // Widened before the multiplication, so the product is formed in 64 bits.
    return std::uint64_t(ulvo::clockSource().milliseconds()) * 1000;
}

} // namespace

TaskProgressRow::TaskProgressRow(wxWindow* parent, const TaskProgressInfoPtr& task)
    : Panel(parent, wxTAB_TRAVERSAL), m_task(task)
{
    using namespace ulvo::gui::wx;
    setInheritColours(true);
    m_name = new Label(this, m_task->name());
    m_bar = new ProgressBar(this, wxID_ANY, kBarRange);
    m_percent = new Label(this, queuedText());

    // The row keeps its layout when the label switches between "Queued" and a percentage.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    m_percent->SetMinSize(dc.GetTextExtent(queuedText()));
    m_bar->SetMinSize(wxSize(-1, 16));

    const int spacing = StandardSpacing();
    auto* barRow = new wxBoxSizer(wxHORIZONTAL);
    barRow->Add(m_bar, 1, wxALIGN_CENTER_VERTICAL);
    barRow->AddSpacer(spacing);
    barRow->Add(m_percent, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_name, 0, wxEXPAND);
    column->AddSpacer(spacing);
    column->Add(barRow, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(outer);
    // Gives the row its bar value at once, as rebuildRows sorts new rows right after creating
    // them.
    update();
}

void TaskProgressRow::update()
{
    // Progress counts in thousandths and is negative while the task is queued. A value of 625
    // gives the fraction 0.625, bar position 625 and, cut to a whole number, 62 percent.
    const std::int32_t progress = m_task->progress();
    const double fraction = progress < 0 ? -1.0 : progress / 1000.0;
    const int bar = static_cast<int>(kBarRange * fraction);
    if (bar < 0)
    {
        m_barValue = -1;
        m_bar->SetValue(0);
        // The label is touched only on a change of state; a new row already starts with this text
        // and with -1.
        if (m_shownPercent != -1)
        {
            m_percent->SetLabel(queuedText());
            m_shownPercent = -1;
        }
        return;
    }
    m_bar->SetValue(bar);
    m_barValue = bar;
    const int percent = std::clamp(static_cast<int>(fraction * 100), 0, 100);
    // The bar moves in steps ten times finer than the label, so many updates end here without a
    // new text.
    if (percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    m_percent->SetLabel(ulvo::translate(L"%0%%").arg(static_cast<unsigned>(percent)));
}

bool taskRowBefore(const TaskProgressRow& a, const TaskProgressRow& b)
{
    const bool aRunning = a.barValue() >= 0;
    const bool bRunning = b.barValue() >= 0;
    // A running task with id 7 comes before a queued one with id 3; between two running or two
    // queued tasks the lower id wins.
    if (aRunning != bRunning)
        return aRunning;
    return a.taskId() < b.taskId();
}

TaskProgressPanel::TaskProgressPanel(wxWindow* parent, const TaskProgressHandler& registry)
    : Panel(parent, wxTAB_TRAVERSAL), m_registry(registry)
{
    using namespace ulvo::gui::wx;
    m_scroll = new ScrolledWindow(this, wxHSCROLL | wxVSCROLL, L"panel");
    m_scroll->SetBackgroundColour(SystemColour(wxSYS_COLOUR_WINDOW));
    m_scroll->Bind(wxEVT_SIZE,
                   [this](wxSizeEvent& event)
                   {
                       event.Skip();
                       m_scroll->SetVirtualSize(m_scroll->GetBestVirtualSize());
                   });
    m_scroll->SetMinSize(wxSize(-1, 100));
    // A rate of 0 turns horizontal scrolling off; vertically the list moves in steps of 10 pixels.
    m_scroll->SetScrollRate(0, 10);
    m_rowsSizer = new wxBoxSizer(wxVERTICAL);
    m_scroll->SetSizer(m_rowsSizer);
    m_noTasks = new Label(m_scroll, ulvo::translate(L"No tasks running"));
    m_rowsSizer->Add(m_noTasks, 0, wxALL, StandardSpacing());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_scroll, 1, wxEXPAND);
    SetSizer(sizer);
    // Needs the scroll area, the sizer and the "No tasks running" label, all of which rebuildRows
    // uses.
    refresh();
    // A row's control taking the focus must not scroll the list.
    m_scroll->Bind(wxEVT_CHILD_FOCUS, [](wxChildFocusEvent&) {});
    AnimTimer::instance().tick.connect(this, [this] { onAnimationTick(); });
    m_listening = true;
}

TaskProgressPanel::~TaskProgressPanel()
{
    stopRefreshing();
}

void TaskProgressPanel::stopRefreshing()
{
    // May be called repeatedly: the dialog calls it on closing and the destructor calls it again.
    if (!m_listening)
        return;
    ulvo::gui::wx::AnimTimer::instance().tick.disconnectReceiver(this);
    m_listening = false;
}

void TaskProgressPanel::onAnimationTick()
{
    // Unsigned, so a tick count that wrapped counts as time passed.
    const double elapsed = double(tickMicroseconds() - m_lastRefresh) / 1'000'000.0;
    // Exactly 0.2 seconds is still too early: after a refresh at 5,000,000 a tick at 5,200,000 is
    // skipped and one at 5,216,000 refreshes.
    if (elapsed <= kRefreshSeconds)
        return;
    refresh();
    // Read anew, so the time spent in the refresh does not count towards the next interval.
    m_lastRefresh = tickMicroseconds();
}

void TaskProgressPanel::refresh()
{
    // The registry's counters start above a fresh poller's, so the first poll lists every task.
    const unsigned changed = m_registry.poll(m_tasks, m_seen);
    if (changed == 0)
        return;
    // Comes before the order check, which compares the bar values set here.
    for (TaskProgressRow* row : m_rows)
        row->update();
    if ((changed & TaskProgressHandler::kProgressChanged) && !rowsInOrder())
    {
        rebuildRows();
        // The rebuild has already taken in a changed list, so the test below would only repeat it.
        return;
    }
    if (changed & TaskProgressHandler::kListChanged)
        rebuildRows();
}

bool TaskProgressPanel::rowsInOrder() const
{
    // Comparing neighbours is enough for the whole list; no rows or a single row count as in
    // order.
    for (std::size_t i = 1; i < m_rows.size(); ++i)
        if (taskRowBefore(*m_rows[i], *m_rows[i - 1]))
            return false;
    return true;
}

void TaskProgressPanel::rebuildRows()
{
    // Thaws at the end only what it froze itself, so a caller's own freeze stays in force.
    const bool freeze = !m_scroll->IsFrozen();
    if (freeze)
        m_scroll->Freeze();
    std::vector<TaskProgressRow*> old;
    old.swap(m_rows);
    for (TaskProgressRow* row : old)
        m_rowsSizer->Detach(row);
    // Removes the remaining items, such as the "No tasks running" label, from the sizer without
    // deleting their windows.
    m_rowsSizer->Clear(false);
    for (const TaskProgressInfoPtr& task : m_tasks)
    {
        // Rows are matched by the identity of the task object. A reused row's slot in the old list
        // is set to null, so whatever is left there at the end belongs to tasks no longer listed
        // and is destroyed.
        const auto kept = std::find_if(old.begin(), old.end(),
                                       [&task](const TaskProgressRow* row)
                                       { return row && row->task().get() == task.get(); });
        if (kept != old.end())
        {
            m_rows.push_back(*kept);
            *kept = nullptr;
        }
        else
            m_rows.push_back(new TaskProgressRow(m_scroll, task));
    }
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const TaskProgressRow* a, const TaskProgressRow* b)
                     { return taskRowBefore(*a, *b); });
    for (TaskProgressRow* row : m_rows)
        m_rowsSizer->Add(row, 0, wxEXPAND | wxALL, 1);
    // An empty list says so rather than leave a blank box.
    if (m_rows.empty())
        m_rowsSizer->Add(m_noTasks, 0, wxALL, ulvo::gui::wx::StandardSpacing());
    m_noTasks->Show(m_rows.empty());
    for (TaskProgressRow* row : old)
        if (row)
            row->Destroy();
    fitScrollArea();
    if (freeze)
        m_scroll->Thaw();
}

void TaskProgressPanel::fitScrollArea()
{
    // A wxWidgets scrolled window lays its sizer out over the virtual size, so that size is set
    // before the layout.
    m_scroll->SetVirtualSize(m_scroll->GetBestVirtualSize());
    m_scroll->Layout();
    m_scroll->Refresh(true);
    m_scroll->Update();
}

TaskProgressDialog::TaskProgressDialog(wxWindow* parent)
    : Dialog(parent, ulvo::translate(L"Background Task Monitor"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    m_panel = new TaskProgressPanel(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_panel, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(sizer);
    SetSize(ScaleSizeForDpi(this, wxSize(300, 500)));
    // Escape ends it as the close box does: a hidden monitor would go on polling.
    setDestroyOnClose(true);
}

void TaskProgressDialog::onClose(wxCloseEvent&)
{
    // wxWidgets deletes a destroyed top-level window only later, so without this call ticks could
    // still refresh the panel in between.
    m_panel->stopRefreshing();
    Destroy();
}

} // namespace ryn
