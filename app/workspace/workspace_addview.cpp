#include "workspace_addview.h"

#include "workspace_apppanel.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "dock_dockedwindow.h"

#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"

std::vector<AddViewEntry>& addViewTable()
{
    static std::vector<AddViewEntry> table{
        {L"ChannelsView", L"Channel List", L"channels.png", {}},
        {L"HistogramView", L"Histogram", L"histogram.png", {}},
        {L"LogView", L"&Line Chart", L"line-chart.png", {}},
        {L"LogViewOverview", L"&Overview Chart", L"line-chart-overview.png", {}},
        {L"XYPlotView", L"XY Plot", L"xy-plot.png", {}, true},
        {L"ChannelReportView", L"Channel Report", L"channel-report.png", {}},
        {L"TimeReportView", L"Time Report", L"time-report.png", {}, true},
        {L"BarView", L"Bar View", L"gauge-bar.png", {}},
        {L"BitView", L"Bit View", L"gauge-bit.png", {}},
        {L"BitmapView", L"Bitmap View", L"gauge-image.png", {}},
        {L"LabelView", L"Label View", L"gauge-text.png", {}},
        {L"NotesView", L"Notes View", L"notes.png", {}},
        {L"NumberView", L"Number View", L"gauge-value.png", {}},
        {L"RadarView", L"Radar View", L"gauge-radar.png", {}},
        {L"StatusLightView", L"Status Light", L"statuslight.png", {}},
        {L"TachoView", L"Tacho", L"gauge-needle.png", {}},
        {L"TrackView", L"Track", L"track.png", {}},
    };
    return table;
}

AddViewEntry* findAddView(const ulvo::String& kind)
{
    for (AddViewEntry& entry : addViewTable())
    {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

void setAddViewBuild(const ulvo::String& kind, AddViewEntry::Build build)
{
    if (AddViewEntry* entry = findAddView(kind))
        entry->build = std::move(build);
}

AppPanel* addDockedView(const ulvo::String& kind, AppProject* project, const ulvo::String& channel)
{
    MainDocumentPanel* document = MainDocumentPanel::instance();
    WorkPage* page = document != nullptr ? document->currentWorkPage() : nullptr;
    if (page == nullptr)
    {
        ulvo::gui::wx::msgbox::AppErrorBox(ulvo::translate(L"No tabs have been created"));
        return nullptr;
    }
    const AddViewEntry* entry = findAddView(kind);
    if (entry == nullptr || !entry->build)
        return nullptr;
    AppPanel* view = entry->build(page->clientWindow(), project, channel);
    if (view == nullptr)
        return nullptr;
    view->setProject(project);
    ulvo::String title = ulvo::translate(entry->label);
    title.Replace(L"&", L"");
    if (!channel.empty())
        title = channel;
    auto* pane = new DockedWindow(view, title, ulvo::gui::wx::ThemedPngIcon(entry->icon));
    page->add(pane, DockPositionInside);
    page->placeInFreeSpace(pane->componentWindow());
    return view;
}
