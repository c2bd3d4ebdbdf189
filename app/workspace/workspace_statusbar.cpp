/*
 * Shows message, progress, delta and cursor figures, mode and task state in a status bar whose
 * fields are covered by child windows. setProject() connects the project's signals to update(),
 * which recomputes the figures from the main log's cursor and the project's ranges. Field widths
 * are measured once from the widest texts, and applyFieldWidths() hands them to the toolkit
 * whenever the gauge appears or goes. After that, and after each resize, positionChildren() lays
 * the child windows over the field rectangles again.
 */
#include "workspace_statusbar.h"

#include "workspace_taskstatuspane.h"

#include "log_logfilemodel.h"
#include "log_valuetexts.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "settings_usersettings.h"

#include "ulvo_gui_wx_label.h"
#include "ulvo_stringarg.h"

#include <wx/dcbuffer.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/gauge.h>

namespace
{

// 10 days, 0 h 1 min 28.888888 s: the widest time the fields make room for.
const ryn::TimeValue kWidestTime(864088888888000);
constexpr double kWidestDistance = 99999.9;

// Integer division cuts off the part below a millisecond: 1234567890 ns becomes 1234000000 ns. It
// cuts towards zero, so -1500000 becomes -1000000.
ryn::TimeValue wholeMilliseconds(ryn::TimeValue length)
{
    return ryn::TimeValue(length.count() / 1000000 * 1000000);
}

ulvo::String fixed(double value, int decimals)
{
    return ulvo::String::Format(L"%.*f", decimals, value);
}

// A log still loading, or one that failed to, has nothing to measure yet.
bool anyLogLoaded(const AppProject& project)
{
    for (unsigned i = 0; i < project.logFileCount(); ++i)
        if (project.logFileAt(i)->isLoaded())
            return true;
    return false;
}

} // namespace

StatusBar::StatusBar(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE | wxFULL_REPAINT_ON_RESIZE, "statusBar")
{
    // wxAutoBufferedPaintDC in onPaint() requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_messageLabel = new ulvo::gui::wx::Label(this, {}, wxST_NO_AUTORESIZE);
    m_progressGauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize,
                                  wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, "gauge");
    m_deltaTimeLabel = new ulvo::gui::wx::Label(this, {}, wxST_NO_AUTORESIZE);
    m_deltaDistanceLabel = new ulvo::gui::wx::Label(this, {}, wxST_NO_AUTORESIZE);
    m_cursorTimeLabel = new ulvo::gui::wx::Label(this, {}, wxST_NO_AUTORESIZE);
    m_cursorDistanceLabel = new ulvo::gui::wx::Label(this, {}, wxST_NO_AUTORESIZE);
    m_modeLabel = new ulvo::gui::wx::Label(this, {}, wxST_NO_AUTORESIZE);
    m_taskPane = new TaskStatusPane(this);
    // The order is the field order: an index here is also the index into m_fieldWidths and of the
    // toolkit's fields.
    m_fields = {m_messageLabel,    m_progressGauge,       m_deltaTimeLabel, m_deltaDistanceLabel,
                m_cursorTimeLabel, m_cursorDistanceLabel, m_modeLabel,      m_taskPane};
    for (ulvo::gui::wx::Label* label : {m_messageLabel, m_deltaTimeLabel, m_deltaDistanceLabel,
                                        m_cursorTimeLabel, m_cursorDistanceLabel, m_modeLabel})
    {
        label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        label->SetBackgroundColour(GetBackgroundColour());
        label->setDoubleBuffered();
    }
    m_progressGauge->Hide();
    setFieldWidths();
    Bind(wxEVT_SIZE, &StatusBar::onSize, this);
    Bind(wxEVT_PAINT, &StatusBar::onPaint, this);
}

StatusBar::~StatusBar() = default;

void StatusBar::setFieldWidths()
{
    wxScreenDC dc;
    dc.SetFont(GetFont());
    const auto width = [&dc](const ulvo::String& text) { return dc.GetTextExtent(text).x; };
    const int t = width(deltaTimeText(kWidestTime));
    const int d = width(deltaDistanceText(kWidestDistance, L"mmm"));
    const int c = width(cursorTimeText(kWidestTime));
    const int v = width(cursorDistanceText(kWidestDistance, L"mmm"));
    const int m = std::max(width(ulvo::translate(L"Project Mode")), width(ulvo::translate(L"Quick Mode")));
    // -1 lets the message take the width that is left over. The texts get 6 pixels to spare, as
    // positionChildren() starts each child 3 pixels in. The mode gets a further fifth: a text of
    // 100 pixels gives 126.
    m_fieldWidths = {-1, t + 6, t + 6, d + 6, c + 6, v + 6, int(m * 1.2) + 6, 30};
    m_progressGauge->SetSize(t, 15);
    applyFieldWidths();
}

void StatusBar::applyFieldWidths()
{
    // The idle gauge gives its room to the message, which a narrow frame would clip otherwise.
    std::array<int, kFieldCount> widths = m_fieldWidths;
    // Only the local copy is changed, so the gauge's measured width is there again when it is next
    // shown.
    if (!m_progressGauge->IsShown())
        widths[1] = 0;
    SetFieldsCount(kFieldCount, widths.data());
    positionChildren();
}

void StatusBar::setMessage(const ulvo::String& text)
{
    // Goes through the toolkit's own text store, so message() can read it back;
    // DoUpdateStatusText() carries it on to the label.
    SetStatusText(text, 0);
}

ulvo::String StatusBar::message() const
{
    return ulvo::String(GetStatusText(0));
}

// Finds the bar through the main frame and does nothing if there is no frame or its status bar is
// of another type. The text is painted at once, so it can be seen even if the caller then keeps
// the GUI thread busy.
void StatusBar::showMessage(const ulvo::String& text)
{
    AppMainFrameServices* frame = AppMainFrameServices::instance();
    auto* window = frame != nullptr ? dynamic_cast<wxFrame*>(frame->frameWindow()) : nullptr;
    auto* bar = window != nullptr ? dynamic_cast<StatusBar*>(window->GetStatusBar()) : nullptr;
    if (bar == nullptr)
        return;
    bar->setMessage(text);
    bar->Refresh();
    bar->Update();
}

void StatusBar::DoUpdateStatusText(int field)
{
    wxStatusBar::DoUpdateStatusText(field);
    // Field 0 is covered by a label, so the text has to be copied there to be seen. Comparing
    // first avoids a needless repaint, and the pointer is tested because it is null until the
    // constructor has made the label.
    if (field == 0 && m_messageLabel != nullptr && m_messageLabel->GetLabel() != GetStatusText(0))
        m_messageLabel->SetLabel(GetStatusText(0));
}

// The old project's signals are disconnected before the pointer changes, since the handlers use
// m_project and would otherwise answer for the wrong project. A new signal needs a line in both
// halves.
void StatusBar::setProject(AppProject* project)
{
    if (m_project != nullptr)
    {
        m_project->cursorDataChanged.disconnectReceiver(this);
        m_project->viewChanged.disconnectReceiver(this);
        m_project->selectionTimeChanged.disconnectReceiver(this);
        m_project->selectionDistanceChanged.disconnectReceiver(this);
        m_project->viewTimeChanged.disconnectReceiver(this);
        m_project->viewDistanceChanged.disconnectReceiver(this);
        m_project->logClosed.disconnectReceiver(this);
    }
    m_project = project;
    if (m_project == nullptr)
        return;
    m_project->cursorDataChanged.connect(this,
                                         [this](ryn::LogFile* log)
                                         {
                                             // Cursor data is reported per log, but the bar shows
                                             // the main log's alone.
                                             if (log ==
                                                 m_project->logFileModel().getLayers().getMainLogFile())
                                                 update();
                                         });
    m_project->viewChanged.connect(this, [this] { update(); });
    // The view's ranges arrive on their own, as when a project's log has loaded.
    m_project->viewTimeChanged.connect(this, [this] { update(); });
    m_project->viewDistanceChanged.connect(this, [this] { update(); });
    m_project->selectionTimeChanged.connect(this, [this] { update(); });
    m_project->selectionDistanceChanged.connect(this, [this] { update(); });
    m_project->logClosed.connect(this, [this](ryn::LogFile*) { update(); });
}

ulvo::String StatusBar::deltaTimeText(ryn::TimeValue length)
{
    return ulvo::String(L"\u0394T %0").arg(ryn::formatLogTime(wholeMilliseconds(length), -1)).toString();
}

ulvo::String StatusBar::deltaDistanceText(double value, const ulvo::String& unit)
{
    // 99.5 keeps its decimal; only from 100 on are whole units enough.
    const int decimals = value <= 9 ? 2 : value < 100 ? 1 : 0;
    return ulvo::String(L"\u0394D %0 [%1]").arg(fixed(value, decimals)).arg(unit).toString();
}

ulvo::String StatusBar::cursorTimeText(ryn::TimeValue time)
{
    return ryn::formatLogTime(time, -1);
}

ulvo::String StatusBar::cursorDistanceText(double value, const ulvo::String& unit)
{
    return ulvo::String(L"%0 [%1]").arg(fixed(value, 1)).arg(unit).toString();
}

// Refreshes the mode and the four figures. The mode comes first because it is shown even when no
// log is loaded.
void StatusBar::update()
{
    if (m_project == nullptr)
        return;
    m_modeLabel->SetLabel(UserSettings::instance().quickModeEnabled ? ulvo::translate(L"Quick Mode")
                                                                    : ulvo::translate(L"Project Mode"));
    // Without a log there is nothing to measure: the figures of a closed one would stay.
    if (!anyLogLoaded(*m_project))
    {
        for (ulvo::gui::wx::Label* label :
             {m_deltaTimeLabel, m_deltaDistanceLabel, m_cursorTimeLabel, m_cursorDistanceLabel})
            label->SetLabel(ulvo::String());
        return;
    }
    ulvo::String unit = m_project->distanceUnitName();
    if (unit.empty())
        unit = L"m";
    // As the main log has worked it out: the cursor measured along that log.
    const ryn::CursorData& cursor = m_project->logFileModel().getMainCursorData();
    m_cursorTimeLabel->SetLabel(cursorTimeText(cursor.time));
    m_cursorDistanceLabel->SetLabel(cursorDistanceText(m_project->toDistanceUnits(cursor.distance), unit));

    ryn::Ranges& ranges = m_project->ranges();
    // An empty selection stands for the view.
    ryn::TRange<ryn::TimeValue> time = ranges.getLayerSelectionTime(0);
    // Time and distance fall back separately, so one may come from the selection while the other
    // comes from the view. A selection from 10 s to 10 s is empty, and the view's length is shown.
    if (!(time.start < time.end))
        time = ranges.getViewTime();
    m_deltaTimeLabel->SetLabel(deltaTimeText(time.end - time.start));
    ryn::TRange<ryn::Metres> distance = ranges.getSelectionDistance();
    if (!(distance.start < distance.end))
        distance = ranges.getViewDistance();
    m_deltaDistanceLabel->SetLabel(
        deltaDistanceText(m_project->toDistanceUnits(distance.end - distance.start), unit));
}

void StatusBar::setProgress(double fraction)
{
    // Written as a negated range so that NaN, which fails both comparisons, hides the gauge as
    // well. 0.5 shows 50, 0.999 shows 99, and 1 counts as finished.
    if (!(fraction >= 0 && fraction < 1))
    {
        hideProgress();
        return;
    }
    m_progressGauge->SetValue(static_cast<int>(100 * fraction));
    // Show() is true only if the gauge was hidden before, so the fields are laid out anew when it
    // appears and not at each step. Hide() below works the same way.
    if (m_progressGauge->Show())
        applyFieldWidths();
}

void StatusBar::hideProgress()
{
    if (m_progressGauge->Hide())
        applyFieldWidths();
}

wxWindow* StatusBar::fieldWindow(int index) const
{
    return index >= 0 && index < kFieldCount ? m_fields[index] : nullptr;
}

void StatusBar::positionChildren()
{
    for (int i = 0; i < kFieldCount; ++i)
    {
        wxRect rect;
        // Does nothing for a field the toolkit has no rectangle for.
        if (m_fields[i] == nullptr || !GetFieldRect(i, rect))
            continue;
        // A field without width has a negative rectangle, which the toolkit refuses as a size.
        m_fields[i]->SetSize(rect.x + 3, rect.y + 1, std::max(rect.width, 0), std::max(rect.height, 0));
    }
}

void StatusBar::onSize(wxSizeEvent& event)
{
    // The toolkit works out the field rectangles in its own size handler, after this one.
    CallAfter(
        [self = ulvo::GuardedPtr<StatusBar>(this)]
        {
            if (self)
                self->positionChildren();
        });
    // Passes the event on to the toolkit's own handler, which the deferred call relies on.
    event.Skip();
}

void StatusBar::onPaint(wxPaintEvent&)
{
    // Only the background is drawn here, as the child windows paint the contents of the fields.
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}
