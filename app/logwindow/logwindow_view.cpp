/*
 * Ties a dockable panel to the trace graph engine it owns: most view commands go straight to the
 * engine, the others work on the project's layers and markers. setProject passes a project on to
 * the panel, the engine and the statistics window, in that order. Lane changes come back through
 * two signals and refresh the statistics channels and the configuration dialog. Those two windows
 * are made on demand and held by guarded pointers, so each use looks them up again. Loading binds
 * the project, then restores the engine, then the statistics window, which names its lane by
 * index.
 */
#include "logwindow_view.h"

#include "logwindow_configdialog.h"
#include "logwindow_snapsetupdialog.h"

#include "config_channelstatsframe.h"
#include "log_layers.h"
#include "log_logfilemodel.h"
#include "project_appproject.h"
#include "project_itemviews.h"
#include "ruler_ruler.h"
#include "tools_placedialog.h"
#include "views_markerdialog.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "dock_button.h"
#include "dock_dockedwindow.h"
#include "dock_windowinfo.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_smartcolour.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>

namespace ryn
{

// A null lane is allowed and makes the whole scope do nothing. With a lane, the engine must not be
// null, since it is used here unchecked.
LaneHighlightScope::LaneHighlightScope(LogLane* lane_, LogViewImpl* engine_) : lane(lane_), engine(engine_)
{
    if (LogLane* target = lane.get(); target != nullptr && target->setHighlighted(true))
    {
        engine->tracePanel()->layoutLanes();
        engine->tracePanel()->redraw();
        // Paints now rather than with the next paint event, so the mark is on screen before the
        // caller goes on to block in a menu.
        engine->tracePanel()->Update();
    }
}

LaneHighlightScope::~LaneHighlightScope()
{
    // Both pointers are looked up again, because a command run while the scope lived may have
    // removed the lane.
    LogLane* target = lane.get();
    if (target != nullptr && engine && target->setHighlighted(false))
    {
        engine->tracePanel()->redraw();
        engine->tracePanel()->Update();
    }
}

} // namespace ryn

LogView::LogView(wxWindow* parent) : AppPanel(parent, 0, L"LogView")
{
    m_engine = std::make_unique<ryn::LogViewImpl>(this);
    setPriorities(1, 1);
    // Preferred, not a minimum: a chart narrower than 1000 pixels must still fit a smaller page.
    const wxSize preferred = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(1000, 400));
    setBestSize(preferred.x, preferred.y);
    SetSize(preferred);
    SetBackgroundColour(m_engine->tracePanel()->colourOf(ryn::LogTracePanel::MarginBackground));
    setAcceptsChannelDrops(true);
    // The handlers hold a guarded pointer instead of `this` and do nothing once it is null.
    ulvo::GuardedPtr<LogView> self(this);
    m_engine->lanesChanged.connect(
        [self]
        {
            if (LogView* view = self.get())
                view->onLanesChanged();
        });
    // This signal is the panel's and refreshes only the dialog. The engine's signal of the same
    // name goes through onLanesChanged, which updates the statistics as well.
    m_engine->tracePanel()->lanesChanged.connect(
        [self]
        {
            if (LogView* view = self.get())
                view->refreshConfigDialog();
        });
    if (ryn::Ruler* ruler = m_engine->ruler())
        ruler->Bind(wxEVT_CONTEXT_MENU, &LogView::onRulerContextMenu, this);
}

LogView::~LogView()
{
    // Left to member order, the engine would be destroyed last, after the guarded pointers. The
    // explicit reset takes it down first, while they are still in place.
    m_engine.reset();
    m_statisticsLane.reset();
    m_statistics.reset();
    m_configDialog.reset();
}

bool LogView::Show(bool show)
{
    if (ChannelStatsFrame* stats = m_statistics.get())
    {
        // The window follows the view out of sight, but comes back only if its userShown flag is
        // set, as showStatistics does. Its channels are refilled then, because onLanesChanged
        // passes over a hidden window.
        if (!show)
            stats->Hide();
        else if (stats->userShown())
        {
            stats->Show();
            updateStatisticsChannels();
        }
    }
    const bool result = AppPanel::Show(show);
    m_engine->setShown(show);
    if (!show)
    {
        if (LogViewConfigDialog* dialog = m_configDialog.get())
            dialog->Close(false);
    }
    return result;
}

void LogView::setProject(AppProject* project)
{
    // Takes the engine off the old project while the panel still holds it. Setting the same
    // project again skips this step and just applies the context anew.
    if (project != this->project())
        m_engine->setContext(nullptr);
    AppPanel::setProject(project);
    m_engine->setContext(project);
    if (ChannelStatsFrame* stats = m_statistics.get())
        stats->setProject(project);
}

bool LogView::canSelectNone() const
{
    return !m_engine->selection().empty();
}

void LogView::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
    // The base class is called even with a null info; only the buttons added here need one.
    if (info == nullptr)
        return;
    setConfigureCaptionButton(*info);
    ulvo::GuardedPtr<LogView> self(this);
    info->buttons().push_back(
        ulvo::RCPtr<DockButton>(new DockButton(ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"palette.png")),
                                               [self]
                                               {
                                                   if (LogView* view = self.get())
                                                       view->editPalette();
                                               })));
}

void LogView::configure()
{
    // The dialog is reused while it lives and made anew once it is gone. Each call moves it beside
    // the view again.
    if (!m_configDialog)
        m_configDialog = new LogViewConfigDialog(this);
    ryn::placeDialogBeside(m_configDialog.get(), GetScreenRect());
    m_configDialog->Show();
    m_configDialog->Raise();
}

void LogView::refreshConfigDialog()
{
    if (LogViewConfigDialog* dialog = m_configDialog.get())
        dialog->refreshLanes();
}

void LogView::onLanesChanged()
{
    if (ChannelStatsFrame* stats = m_statistics.get(); stats != nullptr && stats->IsShown())
        updateStatisticsChannels();
    refreshConfigDialog();
}

// Returns true even if no marker was added, for instance without a main log or when the user
// cancels.
bool LogView::addMarker()
{
    addMarkerAtCursor();
    return true;
}

bool LogView::editPalette()
{
    if (AppProject* bound = project())
        bound->showPaletteDialog();
    return true;
}

bool LogView::zoomToSelection()
{
    // The menu item is disabled then; the key must not squeeze the view to the smallest span.
    if (!m_engine->selection().empty())
        m_engine->setViewRange(m_engine->selection());
    return true;
}

bool LogView::zoomToMainLayer()
{
    m_engine->zoomToMainLayer();
    return true;
}

bool LogView::zoomToAll()
{
    m_engine->zoomToAll();
    return true;
}

bool LogView::verticalExpandAll()
{
    m_engine->verticalExpandAll();
    return true;
}

bool LogView::unexpandAll()
{
    m_engine->unexpandAll();
    return true;
}

void LogView::refreshTraces()
{
    m_engine->tracePanel()->layoutLanes();
    m_engine->tracePanel()->redraw();
}

// A null lane is ignored. The menu relies on this, since its closures pass null once the clicked
// lane is gone.
void LogView::verticalExpandLane(ryn::LogLane* lane)
{
    if (lane != nullptr)
        lane->verticalExpand();
}

void LogView::unexpandLane(ryn::LogLane* lane)
{
    if (lane != nullptr)
        lane->unexpand();
}

ulvo::Signal<ryn::LogTrace*>& LogView::traceChangedSignal()
{
    return m_engine->tracePanel()->traceChanged;
}

ulvo::Signal<ryn::LogLane*>& LogView::laneChangedSignal()
{
    return m_engine->tracePanel()->laneChanged;
}

ulvo::Signal<>& LogView::lanesChangedSignal()
{
    return m_engine->tracePanel()->lanesChanged;
}

void LogView::addMarkerAt(const ryn::LogCursor& position)
{
    AppProject* bound = project();
    // Markers are kept in the main log file, so without a project or that log there is nowhere to
    // add one.
    ryn::LogFile* log = bound != nullptr ? bound->getLayers().getMainLogFile() : nullptr;
    if (log == nullptr)
        return;
    // Markers are stored by time; a cursor led by distance is converted through the log file model
    // first.
    const ryn::TimeValue time =
        position.timeLeads ? position.time : bound->getLogFileModel()->timeAtDistance(position.distance);
    ryn::Marker marker;
    ryn::MarkerDialog dialog(this, ulvo::translate(L"Add Marker"));
    // Reads the dialog's starting values first, so the fields not set below keep them.
    dialog.getMarker(marker);
    // A user's note, as the markers window adds one; turned into a beacon it cuts the log's laps.
    marker.type = ryn::MarkerType::Custom;
    marker.time = time.count();
    marker.beacon = static_cast<std::uint8_t>(log->getLapMode());
    dialog.setMarker(marker);
    if (dialog.ShowModal() != wxID_OK)
        return;
    dialog.getMarker(marker);
    log->addMarker(marker);
    bound->setModified();
}

void LogView::editMarker(int index)
{
    AppProject* bound = project();
    ryn::LogFile* log = bound != nullptr ? bound->getLayers().getMainLogFile() : nullptr;
    // The index is a place in the engine's list for the current ruler width, the same list
    // buildRulerMenu took it from. It is checked again, as the list may have changed since.
    const std::deque<ryn::Marker>& markers = m_engine->markers(m_engine->rulerContentWidth());
    if (log == nullptr || index < 0 || static_cast<std::size_t>(index) >= markers.size())
        return;
    // A copy, because the modal dialog runs an event loop in which the engine's list may change,
    // and updateMarker needs the old value beside the new one.
    const ryn::Marker old = markers[static_cast<std::size_t>(index)];
    ryn::MarkerDialog dialog(this, ulvo::translate(L"Edit Marker"));
    dialog.setMarker(old);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Starts from the old marker, so whatever the dialog doesn't write stays as it was.
    ryn::Marker edited = old;
    dialog.getMarker(edited);
    log->updateMarker(old, edited);
    bound->setModified();
}

void LogView::deleteMarker(int index)
{
    AppProject* bound = project();
    ryn::LogFile* log = bound != nullptr ? bound->getLayers().getMainLogFile() : nullptr;
    const std::deque<ryn::Marker>& markers = m_engine->markers(m_engine->rulerContentWidth());
    // Negative indexes are refused before the cast, which would turn them into huge sizes. With
    // three markers, 0 to 2 pass and 3 is refused.
    if (log == nullptr || index < 0 || static_cast<std::size_t>(index) >= markers.size())
        return;
    log->removeMarker(markers[static_cast<std::size_t>(index)]);
    bound->setModified();
}

void LogView::createStatisticsWindow()
{
    // The parent is the application's top window, so wx doesn't hide the frame together with this
    // view; Show does that by hand.
    m_statistics = new ChannelStatsFrame(wxTheApp->GetTopWindow());
    m_statistics->setProject(project());
}

void LogView::showStatistics()
{
    const bool existed = static_cast<bool>(m_statistics);
    if (!existed)
        createStatisticsWindow();
    updateStatisticsChannels();
    m_statistics->setUserShown(true);
    m_statistics->Show();
    if (existed)
        m_statistics->Raise();
}

void LogView::showLaneStatistics(ryn::LogLane* lane)
{
    m_statisticsLane = lane;
    showStatistics();
}

void LogView::showAllLanesStatistics()
{
    m_statisticsLane.reset();
    showStatistics();
}

void LogView::updateStatisticsChannels()
{
    ChannelStatsFrame* stats = m_statistics.get();
    if (stats == nullptr)
        return;
    std::vector<ulvo::String> names;
    // No lane means all lanes, either by choice or because the chosen lane has since been removed.
    if (ryn::LogLane* lane = m_statisticsLane.get())
        lane->channelNames(names);
    else
    {
        for (std::size_t i = 0; i < m_engine->laneCount(); ++i)
            m_engine->lane(i)->channelNames(names);
    }
    stats->reportView().setChannelNames(names);
}

void LogView::setLayerOffset(int position)
{
    AppProject* bound = project();
    // Positions count the active layers from 0: with two layers, 0 and 1 pass, while -1 and 2 are
    // refused.
    if (bound == nullptr || position < 0 ||
        static_cast<unsigned>(position) >= bound->getLayers().getActiveLayerCount())
        return;
    // The editor is a hook that may be empty; the command then does nothing.
    if (projectItemViews().editLayerOffset)
        projectItemViews().editLayerOffset(*bound, static_cast<unsigned>(position));
}

void LogView::clearLayerOffset(int position)
{
    AppProject* bound = project();
    if (bound == nullptr || position < 0 ||
        static_cast<unsigned>(position) >= bound->getLayers().getActiveLayerCount())
        return;
    if (ryn::Layer* layer = bound->getLayers().getLayer(static_cast<unsigned>(position)))
        layer->setUserOffset(0, 0.0);
}

void LogView::serialize(ulvo::Archive& archive)
{
    // The project has to be set before the engine loads, so that the engine reads its state with
    // its context in place.
    if (archive.isLoading())
        setProject(projectFromArchive(archive));
    m_engine->serialize(archive);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"lanes"))
            serializeStatistics(archive);
        else
            m_statisticsLane.reset();
    }
    if (archive.isLoading())
        Layout();
}

void LogView::serializeStatistics(ulvo::Archive& archive)
{
    if (!archive.isLoading())
    {
        ChannelStatsFrame* stats = m_statistics.get();
        if (stats == nullptr)
            return;
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"stats");
        if (ryn::LogLane* lane = m_statisticsLane.get())
        {
            // A pointer can't be saved, so the lane is stored as its index. If the panel no longer
            // finds it, nothing is written and loading falls back to all lanes.
            int index = m_engine->tracePanel()->laneIndex(lane);
            if (index >= 0)
                archive.namedValue(L"lane", index);
        }
        stats->serialize(archive);
        return;
    }
    // Cleared before the early return, so a lane chosen before loading can't linger.
    m_statisticsLane.reset();
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"stats"))
        return;
    int index = -1;
    // The upper limit counts the lanes the engine has just loaded, so the engine must be read
    // first. Three lanes allow 0 to 2. The cast comes before the subtraction, so no lanes give -1
    // and an empty range instead of a wrapped size.
    if (archive.namedValueWithin(L"lane", index, 0, static_cast<int>(m_engine->laneCount()) - 1))
        m_statisticsLane = m_engine->lane(static_cast<std::size_t>(index));
    createStatisticsWindow();
    m_statistics->serialize(archive);
    updateStatisticsChannels();
}

namespace
{

// A new view shows the channel it was made for in its first lane.
AppPanel* buildLogView(wxWindow* parent, AppProject* project, const ulvo::String& channel, bool overview)
{
    auto* view = new LogView(parent);
    view->setProject(project);
    if (overview)
        view->applyTraceViewDefaults();
    if (!channel.empty())
    {
        // Uses the first lane if the steps above left one, otherwise adds it, so the channel has a
        // lane to go to.
        ryn::LogLane* lane = view->laneCount() > 0 ? view->lane(0) : view->engine().addLane();
        lane->addChannel(channel);
    }
    return view;
}

} // namespace

void registerLogViewWindowTypes()
{
    registerWindowType(typeid(LogView), L"LogView", &LogView::create);
    // Both names build the same class and differ only in the overview's trace defaults. The menu
    // hooks below pass these names to addDockedView, so change them together.
    setAddViewBuild(L"LogView", [](wxWindow* parent, AppProject* project, const ulvo::String& channel)
                    { return buildLogView(parent, project, channel, false); });
    setAddViewBuild(L"LogViewOverview", [](wxWindow* parent, AppProject* project, const ulvo::String& channel)
                    { return buildLogView(parent, project, channel, true); });
    // A log's menu in the project tree adds charts of the log's project to the current tab.
    projectItemViews().addLineChart = [](AppProject& project) { addDockedView(L"LogView", &project); };
    projectItemViews().addOverviewChart = [](AppProject& project)
    { addDockedView(L"LogViewOverview", &project); };
}
