#include "ulvo_gui_wx_progressbar.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

constexpr int pulseIntervalMs = 40;

} // namespace

ProgressBar::ProgressBar(wxWindow* parent, int id, int range)
    : Panel(parent, wxBORDER_NONE, "gauge"), m_range(std::max(range, 1)), m_pulseTimer(this)
{
    SetId(id);
    // Only a display: the first control to focus in a dialog is never the bar.
    setFocusMode(1);
    setPaintHandler([this](wxDC& dc) { paint(dc); });
    Bind(wxEVT_TIMER, &ProgressBar::onPulseTimer, this);
}

void ProgressBar::SetRange(int range)
{
    m_range = std::max(range, 1);
    m_value = std::min(m_value, m_range);
    Refresh();
}

void ProgressBar::SetValue(int value)
{
    m_pulsing = false;
    m_pulseTimer.Stop();
    m_value = std::clamp(value, 0, m_range);
    Refresh();
}

void ProgressBar::Pulse()
{
    if (!m_pulsing)
    {
        m_pulsing = true;
        m_pulseOffset = 0;
        m_pulseTimer.Start(pulseIntervalMs);
    }
    Refresh();
}

void ProgressBar::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    Refresh();
}

wxColour ProgressBar::barColour() const
{
    switch (m_state)
    {
    case Error:
        return wxColour(218, 38, 38);
    case Paused:
        return wxColour(218, 203, 38);
    default:
        return wxColour(6, 176, 37);
    }
}

wxSize ProgressBar::DoGetBestSize() const
{
    return wxSize(static_cast<int>(ScaleForDpi(this, 100)), static_cast<int>(ScaleForDpi(this, 16)));
}

void ProgressBar::paint(wxDC& dc)
{
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(SystemColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int inner = std::max(size.x - 2, 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(barColour()));
    if (m_pulsing)
    {
        const int block = std::max(inner / 5, 1);
        const int x = inner > 0 ? m_pulseOffset % (inner + block) - block : 0;
        const int left = std::max(x, 0);
        const int right = std::min(x + block, inner);
        if (right > left)
            dc.DrawRectangle(1 + left, 1, right - left, size.y - 2);
        return;
    }
    const int filled = static_cast<int>(static_cast<long long>(inner) * m_value / m_range);
    if (filled > 0)
        dc.DrawRectangle(1, 1, filled, size.y - 2);
}

void ProgressBar::onPulseTimer(wxTimerEvent&)
{
    if (!m_pulsing)
        return;
    m_pulseOffset += std::max(GetClientSize().x / 40, 2);
    Refresh();
}

} // namespace ulvo::gui::wx
