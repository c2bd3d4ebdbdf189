/*
 * Builds and runs the log view's right-click menus: one for the chart, one for a legend entry and
 * one for the ruler. popupContextMenu picks the legend menu if an entry lies under the pointer and
 * the chart menu otherwise; the ruler's clicks arrive at onRulerContextMenu. Items of the chart
 * and ruler menus carry closures that reach the view through a guarded pointer. Legend items carry
 * only ids, which runLegendCommand acts on after the menu has closed. Ticks, greyed items and lane
 * entries reflect the state at the moment the menu is built.
 */
#include "logwindow_view.h"

#include "config_tracedialog.h"
#include "log_layers.h"
#include "log_logfilemodel.h"
#include "log_valuetexts.h"
#include "project_appproject.h"
#include "ruler_ruler.h"
#include "trackmap_lapbeacondialog.h"
#include "views_channelproperties.h"

#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_logging.h"
#include "ulvo_string.h"
#include "ulvo_stringarg.h"

namespace
{

using ulvo::gui::wx::MenuPopup;
using ulvo::gui::wx::ThemedPngIcon;

ulvo::gui::wx::Icon logViewIcon(const wchar_t* name)
{
    return ThemedPngIcon(ulvo::String(name));
}

// The label followed by the accelerator of the frame's action, as its defining label carries it.
wxString withAccelerator(const wchar_t* label, const wchar_t* definingLabel)
{
    // Only the shown label is translated; the defining label lends just the part from its tab
    // onwards, tab included, which wx reads as the accelerator. "Zoom To All" with "Zoom to
    // All\tA" becomes "Zoom To All\tA" when no translation applies. Without a tab the label stays
    // as it is.
    wxString text = ulvo::translate(label);
    const wxString defining(definingLabel);
    const int tab = defining.Find(L'\t');
    if (tab != wxNOT_FOUND)
        text += defining.Mid(static_cast<size_t>(tab));
    return text;
}

// Runs `command` on the view unless it died before the item was chosen.
template<class Command>
ulvo::gui::wx::MenuItem::Closure onLiveView(LogView* view, Command command)
{
    // The command is copied into the closure and runs after the building function has returned, so
    // it must capture by value. It is handed the live view and needs no `this` of its own.
    return [guard = ulvo::GuardedPtr<LogView>(view), command]
    {
        if (LogView* live = guard.get())
            command(*live);
    };
}

void appendCheck(MenuPopup& menu, int id, const wxString& label, bool checked)
{
    menu.AppendCheckItem(id, label)->Check(checked);
}

} // namespace

ryn::LogLane* LogView::laneAtEvent(const wxContextMenuEvent* event) const
{
    // A menu built without an event has no lane, and so lacks the entries for a single lane.
    if (event == nullptr)
        return nullptr;
    return m_engine->laneAtScreenPoint(event->GetPosition());
}

bool LogView::hasMainLayer() const
{
    AppProject* bound = project();
    // The main layer is the one at position 0; the count is tested before that position is asked
    // for.
    return bound != nullptr && bound->getLayers().getActiveLayerCount() > 0 &&
           bound->getLayers().getLayer(0) != nullptr;
}

void LogView::popupContextMenu(wxContextMenuEvent& event)
{
    ryn::LogTracePanel* panel = m_engine->tracePanel();
    if (ryn::LegendItem* entry = panel->legendItemAt(event.GetPosition()))
    {
        // The pointer leads into the panel's own legend, which may change while the menu is open,
        // so the rest works on a copy.
        const ryn::LegendItem copy = *entry;
        onLegendContextMenu(copy);
        return;
    }
    // Lives until the function returns, so the lane stays marked for as long as the base class
    // shows its menu. A click beside the lanes gives null and marks nothing.
    ryn::LaneHighlightScope highlight(laneAtEvent(&event), m_engine.get());
    AppPanel::popupContextMenu(event);
}

void LogView::addContextMenuItems(MenuPopup& menu, MenuStyle style, wxContextMenuEvent* event)
{
    using ulvo::translate;
    ryn::LogLane* lane = laneAtEvent(event);
    AppProject* bound = project();
    const ryn::LogCursor cursor = m_engine->cursor();

    menu.Append(withAccelerator(L"Configure Trace/Graph...", L"Configure View\tCtrl-Q"),
                translate(L"Configure the parameter mappings and trace setup."), logViewIcon(L"settings.png"),
                onLiveView(this, [](LogView& view) { view.configure(); }));

    // The beacons need a track made from GPS positions.
    ulvo::gui::wx::MenuItem* beaconItem = nullptr;
    // beaconItem receives the entry that opens the submenu, so that the whole submenu can be
    // greyed out further down.
    MenuPopup* beacons =
        menu.AppendSubMenu(translate(L"GPS Lap Beacons"), logViewIcon(L"beacon.png"), &beaconItem);
    beacons->Append(translate(L"Show Beacons..."), translate(L"Display the beacons dialog."),
                    logViewIcon(L"beacon.png"), onLiveView(this, [](LogView& view) { view.showBeacons(); }));
    beacons->AppendSeparator();
    beacons->Append(
        translate(L"Add Beacon at Cursor (Lap)"),
        translate(L"Add a GPS beacon for generating lap markers (only available for GPS track maps)."),
        logViewIcon(L"lap.png"), onLiveView(this, [](LogView& view) { view.addLapBeaconAtCursor(); }));
    beacons->Append(
        translate(L"Add Beacon at Cursor (Split)"),
        translate(L"Add a GPS beacon for generating split markers (only available for GPS track maps)."),
        logViewIcon(L"split.png"), onLiveView(this, [](LogView& view) { view.addSplitBeaconAtCursor(); }));
    // May be null. The move command is enabled only if there is a dialog and it has a selected
    // panel.
    const ryn::LapBeaconDialog* beaconDialog = ryn::LapBeaconDialog::instance();
    beacons
        ->Append(translate(L"Move Selected Beacon to Cursor"),
                 translate(L"Moves the selected beacon to the clicked position."), logViewIcon(L"pan.png"),
                 onLiveView(this, [](LogView& view) { view.moveSelectedBeaconToCursor(); }))
        ->Enable(beaconDialog && beaconDialog->selectedPanel());
    const ryn::TrackPtr track = bound ? bound->getTrack() : ryn::TrackPtr();
    // Without a project the track is empty, which greys out the submenu just as a track not built
    // from GPS does.
    beaconItem->Enable(track && track->builtFromGps);

    menu.Append(withAccelerator(L"Edit Colour Palette", L"Edit Colour Palette\tCtrl-K"),
                translate(L"Edits the palette used to select channel colours for use in graphs."),
                logViewIcon(L"palette.png"), onLiveView(this, [](LogView& view) { view.editPalette(); }));

    if (lane != nullptr)
    {
        // The lane can be removed between opening the menu and choosing an item, so the closures
        // keep a guarded pointer to it.
        const ulvo::GuardedPtr<ryn::LogLane> target(lane);
        // Wraps a command so that it runs only if both the view and the lane still exist. `this`
        // is used only while the menu is being built; the finished closure holds the two guarded
        // pointers.
        auto onLane = [this, target](auto command)
        {
            return onLiveView(this,
                              [target, command](LogView& view)
                              {
                                  if (ryn::LogLane* live = target.get())
                                      command(view, live);
                              });
        };
        menu.AppendSeparator();
        menu.Append(
            translate(L"Delete Lane"), wxString(), logViewIcon(L"delete.png"),
            onLane([](LogView& view, ryn::LogLane* live) { view.engine().tracePanel()->removeLane(live); }));
        menu.Append(translate(L"Insert Lane Before"), wxString(), logViewIcon(L"insert-row.png"),
                    onLane([](LogView& view, ryn::LogLane* live)
                           { view.engine().tracePanel()->insertLaneBefore(live); }));
        menu.Append(translate(L"Insert Lane After"), wxString(), logViewIcon(L"insert-row.png"),
                    onLane([](LogView& view, ryn::LogLane* live)
                           { view.engine().tracePanel()->insertLaneAfter(live); }));
    }
    menu.AppendSeparator();
    menu.Append(withAccelerator(L"Add Marker...", L"Add Marker\tCtrl-I"),
                translate(L"Add a marker at the current cursor position."), logViewIcon(L"marker.png"),
                onLiveView(this, [](LogView& view) { view.addMarkerAtCursor(); }));
    menu.AppendSeparator();

    MenuPopup* zoom = menu.AppendSubMenu(translate(L"Zoom"), logViewIcon(L"zoom-in.png"));
    zoom->Append(withAccelerator(L"Zoom to Selection", L"Zoom to Selection\tS"),
                 translate(L"Set the view limits to the selection."), logViewIcon(L"zoom-in.png"),
                 onLiveView(this, [](LogView& view) { view.zoomToSelection(); }))
        ->Enable(!m_engine->selection().empty());
    // Decides both items below: Zoom To All also needs a layer at position 0, not just an open
    // project.
    const bool mainLayer = hasMainLayer();
    zoom->Append(withAccelerator(L"Zoom To Main Layer", L"Zoom to Main Layer\tM"),
                 translate(L"Set the view limits to the main layer range."), logViewIcon(L"zoom-in.png"),
                 onLiveView(this, [](LogView& view) { view.zoomToMainLayer(); }))
        ->Enable(mainLayer);
    zoom->Append(withAccelerator(L"Zoom To All", L"Zoom to All\tA"),
                 translate(L"Set the view limits to the entire log."), logViewIcon(L"zoom-in.png"),
                 onLiveView(this, [](LogView& view) { view.zoomToAll(); }))
        ->Enable(mainLayer);

    MenuPopup* expand =
        menu.AppendSubMenu(translate(L"Vertical Expand"), logViewIcon(L"vertical-expand.png"));
    expand->Append(withAccelerator(L"Vertical Expand All", L"Vertical Expand All\tV"),
                   translate(L"Vertically zooms all lanes so that visible data is full scale."),
                   logViewIcon(L"vertical-expand.png"),
                   onLiveView(this, [](LogView& view) { view.verticalExpandAll(); }));
    // Null if the click hit no lane, and later if the lane is removed. The two expand commands may
    // pass it on unchecked, because verticalExpandLane and unexpandLane ignore null.
    const ulvo::GuardedPtr<ryn::LogLane> clicked(lane);
    if (lane != nullptr)
        expand->Append(
            translate(L"Vertical Expand Lane"),
            translate(L"Vertically zooms the highlighted lane so that visible data is full scale."),
            logViewIcon(L"vertical-expand.png"),
            onLiveView(this, [clicked](LogView& view) { view.verticalExpandLane(clicked.get()); }));
    expand->Append(withAccelerator(L"Un-Expand All", L"Un-Expand All\tU"),
                   translate(L"Vertically un-zooms all lanes."), logViewIcon(L"vertical-expand.png"),
                   onLiveView(this, [](LogView& view) { view.unexpandAll(); }));
    if (lane != nullptr)
        expand->Append(
            translate(L"Un-Expand Lane"),
            translate(L"Vertically un-zooms the highlighted lane so that visible data is full scale."),
            logViewIcon(L"vertical-expand.png"),
            onLiveView(this, [clicked](LogView& view) { view.unexpandLane(clicked.get()); }));

    // Without a project the count is 0, so the block below can use the project without testing it
    // again.
    const unsigned layerCount = bound != nullptr ? bound->getLayers().getActiveLayerCount() : 0;
    if (layerCount > 0)
    {
        menu.AppendSeparator();
        for (unsigned i = 0; i < layerCount; ++i)
        {
            // The closures keep the position, not the layer. If the layers change before the
            // choice, the command acts on whichever layer then holds that position, and
            // setLayerOffset and clearLayerOffset refuse one that is out of range.
            const int position = static_cast<int>(i);
            MenuPopup* layer =
                menu.AppendSubMenu(ulvo::String(translate(L"Layer %0")).arg(std::to_wstring(i + 1)),
                                   bound->getLayers().getLayerIcons(i).swatch);
            layer->Append(translate(L"Set Offset"),
                          translate(L"Offset this item relative to others by time/distance."),
                          ulvo::gui::wx::FindPngIcon(ulvo::String(L"icon_offset_png")),
                          onLiveView(this, [position](LogView& view) { view.setLayerOffset(position); }));
            layer->Append(translate(L"Clear Offset"), translate(L"Clear offset for this range."),
                          logViewIcon(L"zero-clear.png"),
                          onLiveView(this, [position](LogView& view) { view.clearLayerOffset(position); }));
        }
    }
    menu.AppendSeparator();
    menu.Append(translate(L"Selection Statistics [All Lanes]"),
                translate(L"Display statistics for the selection."), logViewIcon(L"ruler.png"),
                onLiveView(this, [](LogView& view) { view.showAllLanesStatistics(); }));
    if (lane != nullptr)
        menu.Append(translate(L"Selection Statistics [This Lane]"),
                    translate(L"Display statistics for the selection."), logViewIcon(L"ruler.png"),
                    onLiveView(this,
                               [clicked](LogView& view)
                               {
                                   // The test can't be left out here: showLaneStatistics takes a
                                   // null lane as all lanes, so a removed lane would bring up the
                                   // wrong statistics.
                                   if (ryn::LogLane* live = clicked.get())
                                       view.showLaneStatistics(live);
                               }));
    menu.AppendSeparator();
    // The base class adds its own entries last, below the separator.
    AppPanel::addContextMenuItems(menu, style, event);
    (void)cursor;
}

bool LogView::buildLegendMenu(MenuPopup& menu, const ryn::LegendItem& entry)
{
    using ulvo::translate;
    // A trace that belongs to no lane can't be edited or moved. The caller gets false and shows no
    // menu, whether or not there is a logger to take the warning.
    if (entry.trace == nullptr || entry.trace->lane() == nullptr)
    {
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Warning, "LogView::onLegendContextMenu invalid lane pointer");
        return false;
    }
    menu.setTitle(entry.label);
    // The closures are empty on purpose: the choice is read back as an id. Each id used here
    // therefore needs its case in runLegendCommand.
    menu.Append(kLegendRemove, translate(L"Remove"), wxString(), ulvo::gui::wx::MenuItem::Closure());
    menu.Append(kLegendRemoveAllButThis, translate(L"Remove all but this"), wxString(),
                ulvo::gui::wx::MenuItem::Closure());
    menu.Append(kLegendTraceProperties, translate(L"Trace Properties..."), wxString(),
                ulvo::gui::wx::MenuItem::Closure());
    menu.Append(kLegendChannelProperties, translate(L"Channel Properties..."), wxString(),
                ulvo::gui::wx::MenuItem::Closure());
    const ryn::LogTraceInfo& info = entry.trace->info();
    // Ticked while the panel's flashing channel is this trace's channel.
    appendCheck(menu, kLegendLatchFlash, translate(L"Latch Flash"),
                m_engine->tracePanel()->flashName() == info.channelName);
    // These ticks only display the trace's settings. runLegendCommand flips the flags stored in
    // the trace and doesn't read the menu's state.
    appendCheck(menu, kLegendShowLimits, translate(L"Show Limits"), info.drawAlarms);
    appendCheck(menu, kLegendShowLimitBounds, translate(L"Show Limit Boundaries"), info.drawAlarmBounds);
    menu.AppendSeparator();
    menu.Append(kLegendDeleteLane, translate(L"Delete lane"), wxString(), ulvo::gui::wx::MenuItem::Closure());
    menu.Append(kLegendInsertLaneBefore, translate(L"Insert lane before"), wxString(),
                ulvo::gui::wx::MenuItem::Closure());
    menu.Append(kLegendInsertLaneAfter, translate(L"Insert lane after"), wxString(),
                ulvo::gui::wx::MenuItem::Closure());
    return true;
}

void LogView::onLegendContextMenu(const ryn::LegendItem& entry)
{
    MenuPopup menu;
    if (!buildLegendMenu(menu, entry))
        return;
    // PopupMenu returns once the menu has closed, so the chosen id is settled by the next line.
    PopupMenu(&menu);
    runLegendCommand(menu.lastChosenId(), entry);
}

void LogView::runLegendCommand(int id, const ryn::LegendItem& entry)
{
    // Checked here as well, since this method can be called without buildLegendMenu having
    // accepted the entry.
    if (entry.trace == nullptr || entry.trace->lane() == nullptr)
        return;
    ryn::LogTrace* trace = entry.trace;
    // The trace hands out its lane as a base type; the cast relies on the lanes of this view being
    // LogLane objects.
    auto* lane = static_cast<ryn::LogLane*>(trace->lane());
    ryn::LogTracePanel* panel = m_engine->tracePanel();
    const int laneIndex = panel->laneIndex(lane);
    AppProject* bound = project();
    auto toggleSetting = [&](bool ryn::LogTraceInfo::*field)
    {
        // Changes a copy and stores it whole through the lane, so the other settings stay as they
        // are. The member pointer selects the flag: with drawAlarms false, Show Limits stores
        // true, and choosing it again stores false. The dialog is refreshed last, to show the new
        // value.
        ryn::LogTraceInfo info = trace->info();
        info.*field = !(info.*field);
        lane->setTraceInfo(lane->traceIndex(trace), info);
        panel->redraw();
        refreshConfigDialog();
    };
    switch (id)
    {
    case kLegendRemove:
        // The trace may be gone after this call or the next case, so nothing after the switch may
        // use it.
        lane->removeChannelTraces(entry);
        break;
    case kLegendRemoveAllButThis:
        lane->keepOnlyChannelTraces(entry);
        break;
    case kLegendTraceProperties:
        ryn::openTraceDialog(this, m_engine.get(), laneIndex, lane->traceIndex(trace));
        break;
    case kLegendChannelProperties:
        // Channel properties belong to a project; without one the command does nothing.
        if (bound != nullptr)
            ryn::openChannelProperties(this, bound, entry.channelName);
        break;
    case kLegendLatchFlash:
        // Choosing the item for the channel that already flashes turns the flash off. A missing
        // project also ends here, because starting needs the project's log file model to announce
        // the channel.
        if (panel->flashName() == trace->info().channelName || bound == nullptr)
            panel->stopFlash();
        else
        {
            panel->onChannelSelected(entry.channelName);
            bound->getLogFileModel()->announceChannelSelected(entry.channelName);
        }
        break;
    case kLegendShowLimits:
        toggleSetting(&ryn::LogTraceInfo::drawAlarms);
        break;
    case kLegendShowLimitBounds:
        toggleSetting(&ryn::LogTraceInfo::drawAlarmBounds);
        break;
    case kLegendDeleteLane:
        panel->removeLane(lane);
        break;
    case kLegendInsertLaneBefore:
        panel->insertLaneBefore(lane);
        break;
    case kLegendInsertLaneAfter:
        panel->insertLaneAfter(lane);
        break;
    // Reached with an id that is none of the legend's, which changes nothing.
    default:
        break;
    }
}

bool LogView::buildRulerMenu(MenuPopup& menu, const wxPoint& client)
{
    using ulvo::translate;
    ryn::Ruler* ruler = m_engine->ruler();
    if (ruler == nullptr)
        return false;
    const ryn::RulerMarker* hit = ruler->markerAt(client);
    const std::deque<ryn::Marker>& markers = m_engine->markers(m_engine->rulerContentWidth());
    // The ruler's index must fit the engine's list for the same content width. A hit that doesn't
    // fit is treated as no hit, and the menu offers Add Marker instead.
    if (hit != nullptr && hit->index >= 0 && static_cast<std::size_t>(hit->index) < markers.size())
    {
        // The closures take the plain number, since the hit and the marker reference may no longer
        // hold when an item is chosen. editMarker and deleteMarker check it against the list
        // again.
        const int index = static_cast<int>(hit->index);
        const ryn::Marker& marker = markers[static_cast<std::size_t>(index)];
        ulvo::String title = ryn::formatLogTime(ryn::TimeValue(marker.time), -1);
        // A marker titled "Pit" is shown as its time followed by " - Pit"; an untitled one shows
        // the time alone.
        if (!marker.title.empty())
            title += ulvo::String(L" - ") + marker.title;
        menu.setTitle(title);
        menu.Append(translate(L"Edit Marker"),
                    onLiveView(this, [index](LogView& view) { view.editMarker(index); }));
        menu.Append(translate(L"Delete Marker"),
                    onLiveView(this, [index](LogView& view) { view.deleteMarker(index); }));
        return true;
    }
    // Away from a marker, the new one goes to the cursor, not to the clicked point. The closure
    // keeps this copy, so the marker is offered at the position the title shows even if the cursor
    // moves meanwhile.
    const ryn::LogCursor cursor = m_engine->cursor();
    // The title uses the unit that leads the cursor. A distance is turned into a time only later,
    // in addMarkerAt.
    if (cursor.timeLeads)
        menu.setTitle(ryn::formatLogTime(cursor.time, -1));
    else
        menu.setTitle(ryn::LinearScale{}.valueText(cursor.distance));
    menu.Append(translate(L"Add Marker"),
                onLiveView(this, [cursor](LogView& view) { view.addMarkerAt(cursor); }));
    return true;
}

void LogView::onRulerContextMenu(wxContextMenuEvent& event)
{
    ryn::Ruler* ruler = m_engine->ruler();
    if (ruler == nullptr)
        return;
    MenuPopup menu;
    // The event carries screen coordinates, while the marker lookup needs the ruler's own. The
    // event isn't skipped, so it ends here and doesn't travel on to open the chart menu too.
    if (buildRulerMenu(menu, ruler->ScreenToClient(event.GetPosition())))
        PopupMenu(&menu);
}
