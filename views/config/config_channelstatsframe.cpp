/*
 * Keeps one channel report in a small tool window and ties the user's wish to see it, m_shown, to
 * storage and closing. The constructor fixes the report's filter, axes and mouse behaviour; after
 * that a project is handed in and serialize restores place and contents. Closing by hand clears
 * m_shown and hides the window, so the report and its settings live on for the next Show.
 */
#include "config_channelstatsframe.h"

#include "project_appproject.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_stringarg.h"

#include <wx/display.h>
#include <wx/sizer.h>

namespace
{

// A stored field that no X window could have keeps the window's own.
void serializeRect(ulvo::Archive& archive, wxRect& rect)
{
    if (!archive.isLoading())
    {
        archive.serializeRect(rect);
        return;
    }
    constexpr int kMostPixels = 32767;
    archive.namedValueWithin(L"left", rect.x, -kMostPixels, kMostPixels);
    archive.namedValueWithin(L"top", rect.y, -kMostPixels, kMostPixels);
    archive.namedValueWithin(L"width", rect.width, 1, kMostPixels);
    archive.namedValueWithin(L"height", rect.height, 1, kMostPixels);
}

} // namespace

ChannelStatsFrame::ChannelStatsFrame(wxWindow* parent)
    : Frame(parent, ulvo::translate(L"Channel Statistics"), wxDefaultSize, kStyle, L"ChannelStatsFrame")
{
    m_report = new ChannelReportView(this);
    ChannelReportModel& model = m_report->model();
    model.setTimeFilter(ReportTimeSelection);
    model.setShowOverlays(true);
    model.setShowLayerDelta(true);
    model.setMinMaxMode(MinMaxOff);
    model.setAxes({{AxisChannel, true}},
                  {{AxisLayer, true}, {AxisGroup, true}, {AxisSegment, false}, {AxisStatistic, true}});
    m_report->setDefaultFilter(kDefaultStatistics);
    m_report->setDClickSelect(false);
    m_report->setDClickZoom(DClickZoomOff);
    m_report->setChannelListEditable(false);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_report, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    SetSizer(sizer);
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(400, 400)));
    CentreOnParent(wxBOTH);
    Bind(wxEVT_CLOSE_WINDOW, &ChannelStatsFrame::onClose, this);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { m_report->popupContextMenu(event); });
}

void ChannelStatsFrame::setProject(AppProject* project)
{
    m_report->setProject(project);
    // Building the window is a change of the project.
    if (project != nullptr)
        project->setModified();
}

bool ChannelStatsFrame::Show(bool show)
{
    m_report->Show(show);
    return Frame::Show(show);
}

void ChannelStatsFrame::onClose(wxCloseEvent& event)
{
    // A close that cannot be vetoed destroys the window and leaves m_shown as it was.
    if (!event.CanVeto())
    {
        Destroy();
        return;
    }
    m_shown = false;
    Hide();
}

wxRect ChannelStatsFrame::restoredRect(const wxRect& stored)
{
    wxRect rect = stored;
    // One shared pixel is enough to keep the place. With a single 1920 x 1080 display, a 400 x 400
    // window stored at (3000, 100) goes to (0, 0) and keeps its size.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    {
        if (wxDisplay(i).GetClientArea().Intersects(stored))
            return rect;
    }
    rect.SetPosition(wxPoint(0, 0));
    return rect;
}

void ChannelStatsFrame::serialize(ulvo::Archive& archive)
{
    wxRect rect = GetRect();
    archive.namedValue(L"shown", m_shown);
    {
        // The guard leaves the child at the closing brace, so "view" becomes a sibling of "rect"
        // and not its child.
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"rect"))
            serializeRect(archive, rect);
    }
    // Storing writes the report's settings even for a hidden window; loading reads them just when
    // the window was shown.
    if (!archive.isLoading() || m_shown)
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"view"))
            m_report->serialize(archive);
    }
    if (!archive.isLoading())
        return;
    rect = restoredRect(rect);
    Move(rect.GetPosition());
    SetSize(rect.GetSize());
    // Under a hidden parent the window is not shown yet; m_shown still holds the wish.
    if (GetParent() != nullptr && GetParent()->IsShown())
        Show(m_shown);
}
