#pragma once
// The GPS lap beacons of the project's track: the log and channels they are found in, the default
// range and window, one panel per beacon, and the lap and split markers a worker finds for them,
// which "Generate Markers" writes into the log. One dialog at a time, shown modeless.
#include "trackmap_lapbeaconpanel.h"

#include "track_lapbeaconthread.h"

#include "ulvo_gui_wx_dialog.h"

#include <vector>

class AppProject;
class LogSourcePicker;
class wxActivityIndicator;
class wxListCtrl;
class wxScrolledWindow;
class wxSpinCtrlDouble;

namespace ryn
{

class ChannelPicker;

class LapBeaconDialog : public ulvo::gui::wx::Dialog
{
public:
    // A beacon list or a result list from a project holds at most this many.
    static constexpr std::size_t kMaxBeacons = 256;

    LapBeaconDialog(wxWindow* parent, AppProject* project);
    ~LapBeaconDialog() override;

    // The live dialog, made over the main frame's project and shown when there is none.
    static LapBeaconDialog* show();
    static LapBeaconDialog* instance();
    // After the selected beacon changed in any dialog.
    static ulvo::Signal<>& selectionChanged();

    void recalculate();
    // Appended and selected, with the dialog's range and window; no recalculation.
    void addBeacon(const ulvo::GeoPointZ& position, bool split);
    void addLapBeaconAtTime(TimeValue time);
    void addSplitBeaconAtTime(TimeValue time);
    void moveSelectedBeaconToTime(TimeValue time);
    void moveSelectedBeacon(const ulvo::GeoPointZ& position);
    void selectBeacon(std::size_t index);
    void selectPanel(LapBeaconPanel* panel);
    LapBeaconPanel* selectedPanel() const;
    int selectedIndex() const;
    bool isSelected(std::size_t index) const;
    // False without a log or position channels.
    bool positionAtTime(TimeValue time, double& longitude, double& latitude);

    const std::vector<LapBeaconPanel*>& panels() const { return m_panels; }
    const std::deque<Marker>& results() const { return m_results; }
    void onGenerateMarkers();
    void onRemoveSelection();
    LogSourcePicker& logPicker() { return *m_log; }
    ChannelPicker& latitudePicker() { return *m_latitude; }
    ChannelPicker& longitudePicker() { return *m_longitude; }
    wxSpinCtrlDouble& rangeSpin() { return *m_range; }
    wxSpinCtrlDouble& windowSpin() { return *m_window; }

private:
    void buildControls();
    void loadFromTrack();
    void setBeacons(const std::vector<GpsLapBeacon>& beacons);
    LapBeaconPanel* createPanel(const GpsLapBeacon& beacon);
    GpsLapBeacons collectSettings() const;
    void onResults();
    void showResults();
    void clearResults();

    ulvo::GuardedPtr<AppProject> m_project;
    LogSourcePicker* m_log = nullptr;
    ChannelPicker* m_latitude = nullptr;
    ChannelPicker* m_longitude = nullptr;
    wxSpinCtrlDouble* m_range = nullptr;
    wxSpinCtrlDouble* m_window = nullptr;
    wxScrolledWindow* m_list = nullptr;
    wxListCtrl* m_resultList = nullptr;
    wxActivityIndicator* m_busy = nullptr;
    std::vector<LapBeaconPanel*> m_panels;
    std::deque<Marker> m_results;
    LapBeaconThread m_worker;
    bool m_loading = false;
};

} // namespace ryn
