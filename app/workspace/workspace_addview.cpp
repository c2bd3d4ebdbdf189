/*
 * Holds the table of view kinds, builds a view of one kind into a pane on the current page, and
 * rebuilds saved views from XML. The setters fill the table by kind; adding a view then looks the
 * kind up, runs its build function, wraps the view in a pane, docks it, hands it the chosen
 * channels, places it and opens its configuration, in that order. Restoring goes past the table
 * and reads the component through an archive.
 */
#include "workspace_addview.h"

#include "workspace_apppanel.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "dock_component.h"
#include "dock_dockedwindow.h"

#include "project_appproject.h"
#include "workspace_readfailurewatch.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_domxml.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <map>
#include <optional>

namespace
{

// Freezes a page that is not frozen yet for the guard's life.
class PageFreeze
{
public:
    // A page already frozen is left alone and m_page stays null, so the destructor thaws only what
    // this guard froze; a null page is allowed.
    explicit PageFreeze(wxWindow* page) : m_page(page != nullptr && !page->IsFrozen() ? page : nullptr)
    {
        if (m_page != nullptr)
            m_page->Freeze();
    }
    ~PageFreeze()
    {
        if (m_page != nullptr)
            m_page->Thaw();
    }
    PageFreeze(const PageFreeze&) = delete;
    PageFreeze& operator=(const PageFreeze&) = delete;

private:
    wxWindow* m_page;
};

} // namespace

std::vector<AddViewEntry>& addViewTable()
{
    // Rows fill the fields by position: in the FFT row, false, true, true means no separator,
    // configuration after placing, and channel list only.
    static std::vector<AddViewEntry> table{
        {L"ChannelsView", L"Channel List", L"channels.png", L"Channel List", {}, {}},
        {L"HistogramView", L"Histogram", L"histogram.png", L"Histogram", {}, {}, false, true},
        {L"LogView", L"&Line Chart", L"line-chart.png", L"Trace", {}, {}},
        {L"LogViewOverview", L"&Overview Chart", L"line-chart-overview.png", L"Trace", L"line-chart.png", {}},
        {L"XYPlotView", L"XY Plot", L"xy-plot.png", L"XY Plot", {}, {}, true, true},
        {L"ChannelReportView", L"Channel Report", L"channel-report.png", L"Channel Report", {}, {}, false, true},
        {L"TimeReportView", L"Time Report", L"time-report.png", L"Time Report", {}, {}, true, true},
        {L"BarView", L"Bar View", L"gauge-bar.png", L"Bar View", {}, {}, false, true},
        {L"BitView", L"Bit View", L"gauge-bit.png", L"Bit View", {}, {}, false, true},
        {L"BitmapView", L"Bitmap View", L"gauge-image.png", L"Bitmap View", {}, {}, false, true},
        {L"LabelView", L"Label View", L"gauge-text.png", L"Label View", {}, {}, false, true},
        {L"NotesView", L"Notes View", L"notes.png", L"Notes", {}, {}},
        {L"NumberView", L"Number View", L"gauge-value.png", L"Number View", {}, {}, false, true},
        {L"RadarView", L"Radar View", L"gauge-radar.png", L"Radar View", {}, {}, false, true},
        {L"StatusLightView", L"Status Light", L"statuslight.png", L"Status Light", {}, {}, false, true},
        {L"TachoView", L"Tacho", L"gauge-needle.png", L"Tacho", {}, {}, false, true},
        {L"TrackView", L"Track", L"track.png", L"Track", {}, {}},
        {L"FFTView", L"FFT", L"fft.png", L"FFT", {}, {}, false, true, true},
    };
    return table;
}

// The answer points into the vector, so it holds only as long as no entry is added or removed.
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
    // An unknown kind is ignored, and the caller is not told.
    if (AddViewEntry* entry = findAddView(kind))
        entry->build = std::move(build);
}

void setAddViewChannelHook(const ulvo::String& kind,
                           std::function<void(AppPanel& view, const ulvo::String& channel)> hook)
{
    if (AddViewEntry* entry = findAddView(kind))
        entry->setChannel = std::move(hook);
}

namespace
{

std::map<ulvo::String, AddViewTakeChannels>& takeChannelsTable()
{
    static std::map<ulvo::String, AddViewTakeChannels> table;
    return table;
}

} // namespace

void setAddViewChannels(const ulvo::String& kind, AddViewTakeChannels take)
{
    // Unlike the other setters this one takes any kind, in the table or not, and replaces an
    // earlier function.
    takeChannelsTable()[kind] = std::move(take);
}

DockedWindow* buildDockedView(const ulvo::String& kind, AppProject* project, WorkPage* page,
                              const ulvo::String& channel, AppPanel** out)
{
    const AddViewEntry* entry = findAddView(kind);
    // The early exits leave *out untouched, so a caller that reads it sets it to null beforehand.
    if (page == nullptr || entry == nullptr || !entry->build)
        return nullptr;
    PageFreeze freeze(page);
    AppPanel* view = entry->build(page->clientWindow(), project, channel);
    if (view == nullptr)
        return nullptr;
    if (out != nullptr)
        *out = view;
    try
    {
        view->setProject(project);
        const ulvo::String title = channel.empty() ? ulvo::translate(entry->caption) : channel;
        const ulvo::String& icon = entry->captionIcon.empty() ? entry->icon : entry->captionIcon;
        return new DockedWindow(view, title, ulvo::gui::wx::ThemedPngIcon(icon));
    }
    catch (...)
    {
        if (out != nullptr)
            *out = nullptr;
        // The view was built as a child of the page's window but no pane was completed for it, so
        // it would stay there if not destroyed; *out is cleared first so the caller keeps no
        // pointer to it.
        view->Destroy();
        throw;
    }
}

DockedWindow* dockIntoWorkPage(WorkPage* page, DockedWindow* docked)
{
    if (docked == nullptr)
        return nullptr;
    if (page == nullptr)
    {
        // Taking a reference and dropping it at the end of the block is what deletes the unused
        // pane.
        const DockComponentRef owner(docked);
        return nullptr;
    }
    page->add(docked, DockPositionInside);
    return docked;
}

WorkPage* currentWorkPage()
{
    MainDocumentPanel* document = MainDocumentPanel::instance();
    WorkPage* page = document != nullptr ? document->currentWorkPage() : nullptr;
    if (page == nullptr)
        ulvo::gui::wx::msgbox::AppErrorBox(ulvo::translate(L"No tabs have been created"));
    return page;
}

AppPanel* addDockedView(const ulvo::String& kind, AppProject* project, const ulvo::String& channel)
{
    // An empty channel becomes an empty list, not a list of one empty name, which would run the
    // kind's channel function.
    return addDockedViewOnChannels(kind, project,
                                   channel.empty() ? std::vector<ulvo::String>() : std::vector{channel});
}

AppPanel* addDockedViewOnChannels(const ulvo::String& kind, AppProject* project,
                                  const std::vector<ulvo::String>& channels)
{
    WorkPage* page = ::currentWorkPage();
    if (page == nullptr)
        return nullptr;
    AppPanel* view = nullptr;
    const ulvo::String first = channels.empty() ? ulvo::String() : channels.front();
    DockedWindow* pane = dockIntoWorkPage(page, buildDockedView(kind, project, page, first, &view));
    if (pane == nullptr)
        return nullptr;
    // A pane means the build succeeded, so view is set here. With three channels the view was
    // built on the first and now gets all three, the first included.
    if (const auto take = takeChannelsTable().find(kind);
        take != takeChannelsTable().end() && !channels.empty())
        take->second(*view, channels);
    page->placeNewView(pane->componentWindow());
    // The kind is known to be in the table, as no pane would have been built otherwise.
    if (findAddView(kind)->configureAfterPlacing)
        view->configure();
    return view;
}

DockedWindow* restoreSavedView(AppProject* project, WorkPage* page, const ulvo::String& text)
{
    if (page == nullptr || text.length() > WorkPage::kMaxClipboardText)
        return nullptr;
    PageFreeze freeze(page);
    ulvo::Dom document;
    ulvo::DomXmlFormat format;
    if (!format.parseText(document, text).ok)
        return nullptr;
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.swapDocument(document);
    ulvo::ArchiveContextScope host(in, page->clientWindow());
    // The project scope is conditional yet must last as long as the loading; the optional gives
    // both, and it is destroyed before the host scope.
    std::optional<ulvo::ArchiveContextScope> bound;
    if (project != nullptr)
        bound.emplace(in, project);
    if (!in.enterChild(L"view"))
        return nullptr;
    DockComponentRef component;
    {
        // Leaves the element on every way out of the block, the early return included.
        ulvo::Archive::LeaveChildGuard leave(in);
        const ReadFailureWatch watch(in);
        serializeComponent(in, component, page, page);
        try
        {
            // A read failure is reported but does not end the restore: a component that was made
            // is still put on the page.
            watch.check();
        }
        catch (const ulvo::Exception& error)
        {
            ulvo::gui::wx::msgbox::AppErrorBox(error.message());
        }
        if (!component)
            return nullptr;
        page->appendLoaded(component);
        component->afterSerialize(in);
    }
    page->finishLayout();
    return component->asDockedWindow();
}
