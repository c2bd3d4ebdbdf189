#include "workspace_taskstatuspane.h"

#include "log_taskprogress.h"

#include "ulvo_string.h"

#include <wx/dc.h>

#include <cmath>

namespace
{

std::function<void()>& monitorCommand()
{
    static std::function<void()> command;
    return command;
}

constexpr int kSpokes = 8;

} // namespace

TaskStatusPane::TaskStatusPane(wxWindow* parent) : Panel(parent, 0, "TaskStatusPane"), m_timer(this)
{
    const wxSize size = FromDIP(wxSize(24, 16));
    SetMinSize(size);
    SetMaxSize(size);
    SetSize(size);
    SetToolTip(ulvo::translate(L"Double click to display task monitor"));
    setPaintHandler([this](wxDC& dc) { paint(dc); });
    // Idle events stop while nothing happens; the poll keeps the indicator honest then.
    Bind(wxEVT_IDLE,
         [this](wxIdleEvent& event)
         {
             refreshState();
             event.Skip();
         });
    Bind(wxEVT_TIMER,
         [this](wxTimerEvent&)
         {
             refreshState();
             if (m_running)
             {
                 m_step = (m_step + 1) % kSpokes;
                 Refresh(false);
             }
         });
    Bind(wxEVT_LEFT_DCLICK, &TaskStatusPane::onDoubleClick, this);
    m_timer.Start(250);
}

TaskStatusPane::~TaskStatusPane()
{
    m_timer.Stop();
}

void TaskStatusPane::setMonitorCommand(std::function<void()> command)
{
    monitorCommand() = std::move(command);
}

void TaskStatusPane::refreshState()
{
    const bool running = ryn::TaskProgressHandler::instance().hasTasks();
    if (running == m_running)
        return;
    m_running = running;
    Refresh(false);
}

void TaskStatusPane::paint(wxDC& dc)
{
    dc.Clear();
    if (!m_running)
        return;
    const wxSize size = GetClientSize();
    const wxPoint centre(size.x / 2, size.y / 2);
    const double radius = std::min(size.x, size.y) / 2.0 - 1;
    const wxColour ink = GetForegroundColour();
    for (int i = 0; i < kSpokes; ++i)
    {
        const int age = (m_step - i + kSpokes) % kSpokes;
        const unsigned char alpha = static_cast<unsigned char>(255 - age * 28);
        dc.SetPen(wxPen(wxColour(ink.Red(), ink.Green(), ink.Blue(), alpha), 2));
        const double angle = 2 * M_PI * i / kSpokes;
        dc.DrawLine(centre.x + int(std::cos(angle) * radius / 2),
                    centre.y + int(std::sin(angle) * radius / 2), centre.x + int(std::cos(angle) * radius),
                    centre.y + int(std::sin(angle) * radius));
    }
}

void TaskStatusPane::onDoubleClick(wxMouseEvent&)
{
    if (const auto& command = monitorCommand())
        command();
}
