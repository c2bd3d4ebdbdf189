#pragma once
// The dockable log view: the workspace's window around one trace graph engine. It answers the
// frame's view commands, saves the engine with the workspace, keeps the view's configuration
// dialog and statistics window, and runs the marker and layer commands of its menus.
#include "tracegraph_logviewimpl.h"

#include "workspace_apppanel.h"

#include "ulvo_guarded.h"

#include <memory>

class ChannelStatsFrame;
class LogViewConfigDialog;
class wxContextMenuEvent;

namespace ulvo::gui::wx
{
class MenuPopup;
}

namespace ryn
{

// Highlights a lane while it lives, so the lane stays marked while a menu blocks.
struct LaneHighlightScope : ulvo::GuardedObject
{
    LaneHighlightScope(LogLane* lane, LogViewImpl* engine);
    ~LaneHighlightScope();
    LaneHighlightScope(const LaneHighlightScope&) = delete;
    LaneHighlightScope& operator=(const LaneHighlightScope&) = delete;

    ulvo::GuardedPtr<LogLane> lane;
    ulvo::GuardedPtr<LogViewImpl> engine;
};

} // namespace ryn

class LogView : public AppPanel
{
public:
    // Ids of the legend menu's items.
    enum LegendCommand
    {
        kLegendRemove = 6000,
        kLegendRemoveAllButThis,
        kLegendTraceProperties,
        kLegendChannelProperties,
        kLegendLatchFlash,
        kLegendShowLimits,
        kLegendShowLimitBounds,
        kLegendDeleteLane,
        kLegendInsertLaneBefore,
        kLegendInsertLaneAfter,
    };

    explicit LogView(wxWindow* parent);
    ~LogView() override;
    static wxWindow* create(wxWindow* parent) { return new LogView(parent); }

    bool Show(bool show = true) override;
    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    void popupContextMenu(wxContextMenuEvent& event) override;
    void configure() override;
    bool addMarker() override;
    bool editPalette() override;
    // The GPS lap beacon dialog, and beacons at the cursor time through it.
    void showBeacons();
    void addLapBeaconAtCursor();
    void addSplitBeaconAtCursor();
    void moveSelectedBeaconToCursor();
    bool zoomToSelection() override;
    bool zoomToMainLayer() override;
    bool zoomToAll() override;
    bool verticalExpandAll() override;
    bool unexpandAll() override;

    void selectAll() { m_engine->selectAll(); }
    void selectNone() { m_engine->selectNone(); }
    bool canSelectAll() const { return true; }
    bool canSelectNone() const;

    void addMarkerAt(const ryn::LogCursor& position);
    void addMarkerAtCursor() { addMarkerAt(ryn::LogCursor(m_engine->cursor())); }
    void editMarker(int index);
    void deleteMarker(int index);
    void showStatistics();
    void showLaneStatistics(ryn::LogLane* lane);
    void showAllLanesStatistics();
    void updateStatisticsChannels();
    void refreshConfigDialog();
    void setLayerOffset(int position);
    void clearLayerOffset(int position);

    // The menus are built apart from showing them, so they can be inspected.
    // False for an entry without trace or lane (logged; no menu).
    bool buildLegendMenu(ulvo::gui::wx::MenuPopup& menu, const ryn::LegendItem& entry);
    void runLegendCommand(int id, const ryn::LegendItem& entry);
    void onLegendContextMenu(const ryn::LegendItem& entry);
    // `client` is in ruler coordinates; false without a ruler.
    bool buildRulerMenu(ulvo::gui::wx::MenuPopup& menu, const wxPoint& client);
    void onRulerContextMenu(wxContextMenuEvent& event);

    ryn::LogViewImpl& engine() const { return *m_engine; }
    ryn::Palette& palette() const { return m_engine->palette(); }
    ryn::LogLane* lane(std::size_t index) const { return m_engine->lane(index); }
    std::size_t laneCount() const { return m_engine->laneCount(); }
    ryn::RangeVariant selection() const { return m_engine->selection(); }
    ryn::LogCursor cursor() const { return m_engine->cursor(); }
    void applyTraceViewDefaults() { m_engine->applyTraceViewDefaults(); }
    void resetLanes() { m_engine->resetLanes(); }
    void buildDefaultLanes() { m_engine->buildDefaultLanes(); }
    void refreshTraces();
    void verticalExpandLane(ryn::LogLane* lane);
    void unexpandLane(ryn::LogLane* lane);
    ulvo::Signal<ryn::LogTrace*>& traceChangedSignal();
    ulvo::Signal<ryn::LogLane*>& laneChangedSignal();
    ulvo::Signal<>& lanesChangedSignal();

    LogViewConfigDialog* configDialog() const { return m_configDialog.get(); }
    ChannelStatsFrame* statisticsWindow() const { return m_statistics.get(); }
    ryn::LogLane* statisticsLane() const { return m_statisticsLane.get(); }

private:
    void onLanesChanged();
    void createStatisticsWindow();
    void serializeStatistics(ulvo::Archive& archive);
    ryn::LogLane* laneAtEvent(const wxContextMenuEvent* event) const;
    bool hasMainLayer() const;

    std::unique_ptr<ryn::LogViewImpl> m_engine;
    ulvo::GuardedPtr<LogViewConfigDialog> m_configDialog;
    ulvo::GuardedPtr<ChannelStatsFrame> m_statistics;
    ulvo::GuardedPtr<ryn::LogLane> m_statisticsLane;
};

// Start-up and test mains call it once.
void registerLogViewWindowTypes();
