/*
 * Declares a wxWidgets dialog that is bound to one project through a guarded pointer and edits the
 * track held in m_track. Accessors hand out the controls by reference, while the two helper
 * dialogs, for waypoints and for segments, come back as pointers that may be null. Separate
 * members keep the snapshot, the dirty flag and the state of a wait for a log file, because
 * loading a log can outlast the call that starts it.
 */
#pragma once
// "Track Editor": the project's track defined on a private copy (the log and range it comes
// from, GPS or yaw / g reckoning, smoothing, thinning and drawing) with a live preview; the
// project's track changes only when the user applies the copy.
#include "log_track.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"

#include <memory>

// Forward declarations are enough here because the header names these types just in pointers,
// references and guarded pointers. Code that calls into an object it got from an accessor has to
// include that type's own header.
class AppProject;
class LogSourcePicker;

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class Label;
class RadioButton;
class SpinBox;
class SpinBoxDouble;
class TabControl;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelPicker;
class DataRangeEditor;
class GpsWaypointsDialog;
class TrackSegmentEditor;
class LogFile;
class TrackPanel;

class TrackEditor : public ulvo::gui::wx::Dialog
{
public:
    explicit TrackEditor(wxWindow* parent);
    ~TrackEditor() override;

    void setProject(AppProject* project);
    // Null while no project is bound, so callers check the result before use.
    AppProject* project() const { return m_project.get(); }
    void loadTrackFromProject();
    // Ignored when empty.
    void setTrack(const TrackPtr& track);
    // Returns a reference to the member itself, so a caller that keeps the reference sees a later
    // replacement. Copy the TrackPtr to hold on to one particular track.
    const TrackPtr& track() const { return m_track; }
    void updateControls();
    void writeParams();
    void recalculate(bool force);
    void markDirty();
    bool dirty() const { return m_dirty; }

    void onImportGpsTrack();
    void onEditWaypoints();
    void onEditSegments();
    // Null while there is no such dialog; the pointer is borrowed from the guard and must not be
    // deleted.
    TrackSegmentEditor* segmentEditor() const { return m_segmentEditor.get(); }
    GpsWaypointsDialog* waypointsDialog() const { return m_waypointsDialog.get(); }
    // Exports the project's track, not the edited copy.
    void onExportKml();
    void onCalculate();

    void accept() override;
    void reject() override;

    // What tests drive as the user would.
    ulvo::gui::wx::TextEdit& nameEdit() { return *m_name; }
    // The reference accessors dereference members that start as nullptr, so they may be called
    // only after the controls exist.
    LogSourcePicker& logSource() { return *m_logSource; }
    DataRangeEditor& rangeEditor() { return *m_range; }
    ulvo::gui::wx::TabControl& tabs() { return *m_tabs; }
    ChannelPicker& latitudePicker() { return *m_latitude; }
    ChannelPicker& longitudePicker() { return *m_longitude; }
    ChannelPicker& gpsValidPicker() { return *m_gpsValid; }
    // One picker and one label stand beside two radio buttons, yaw and g, so what the picker's
    // channel means depends on which radio is selected.
    ChannelPicker& sensorPicker() { return *m_yawG; }
    ChannelPicker& speedPicker() { return *m_speed; }
    ulvo::gui::wx::Label& sensorLabel() { return *m_yawGLabel; }
    ulvo::gui::wx::CheckBox& smoothingBox() { return *m_smoothing; }
    ulvo::gui::wx::SpinBox& samplesSpin() { return *m_samples; }
    ulvo::gui::wx::RadioButton& closedRadio() { return *m_closed; }
    ulvo::gui::wx::RadioButton& openRadio() { return *m_open; }
    ulvo::gui::wx::RadioButton& yawRadio() { return *m_yawSensor; }
    ulvo::gui::wx::RadioButton& gRadio() { return *m_gSensor; }
    ulvo::gui::wx::SpinBoxDouble& offsetSpin() { return *m_offset; }
    ulvo::gui::wx::SpinBoxDouble& multiplierSpin() { return *m_multiplier; }
    ulvo::gui::wx::SpinBoxDouble& startAngleSpin() { return *m_startAngle; }
    ulvo::gui::wx::CheckBox& autoCalculateBox() { return *m_autoCalculate; }
    ulvo::gui::wx::Label& statusLabel() { return *m_status; }
    ulvo::gui::wx::Button& importButton() { return *m_import; }
    ulvo::gui::wx::Button& waypointsButton() { return *m_waypoints; }
    ulvo::gui::wx::Button& exportKmlButton() { return *m_exportKml; }
    ulvo::gui::wx::Button& segmentsButton() { return *m_segmentsButton; }
    TrackPanel& preview() { return *m_preview; }

protected:
    void onClose(wxCloseEvent& event) override;

private:
    void buildControls();
    void layoutControls();
    void connectControls();
    void connectProject();
    void disconnectProject();
    void releaseProjectControls();
    void updateSensorControls();
    void updateMultiplierEnabled();
    void updateStatus();
    void onUpdateUI(wxUpdateUIEvent& event);
    void onTrackCreated();
    void onAutoCalculate(bool ticked);
    void waitForLoad(LogFile& file);
    // Asks before calculated points replace imported ones.
    bool allowLosingCustomData();
    void applyToProject(const Track& track);
    ryn::LogFile* defaultLogFile() const;

    // A guard, not ownership: the project lives elsewhere, and the pointer has to be tested each
    // time it is used.
    ulvo::GuardedPtr<AppProject> m_project;
    TrackPtr m_track;
    // Solely owned, unlike m_track, so this Track object cannot be shared with the project or with
    // the preview through a TrackPtr.
    std::unique_ptr<Track> m_snapshot;
    // Only a project that had a track when bound gets it back on Cancel.
    bool m_projectHadTrack = false;
    bool m_dirty = false;
    bool m_updating = false;
    // Waiting for the log to load, the controls do not show the track yet.
    bool m_controlsWaiting = false;
    // Guarded because the awaited log belongs to others and may be gone before its loading ends.
    ulvo::GuardedPtr<LogFile> m_waitingFor;
    // The helper dialogs are tracked and not owned through these members, so either may be null at
    // any time.
    ulvo::GuardedPtr<GpsWaypointsDialog> m_waypointsDialog;
    ulvo::GuardedPtr<TrackSegmentEditor> m_segmentEditor;

    // Raw pointers from here down, since a wxWidgets parent window deletes its child windows. They
    // are null until the controls are created.
    ulvo::gui::wx::TextEdit* m_name = nullptr;
    LogSourcePicker* m_logSource = nullptr;
    DataRangeEditor* m_range = nullptr;
    ulvo::gui::wx::TabControl* m_tabs = nullptr;
    wxWindow* m_gpsPage = nullptr;
    wxWindow* m_yawPage = nullptr;
    ChannelPicker* m_latitude = nullptr;
    ChannelPicker* m_longitude = nullptr;
    ChannelPicker* m_gpsValid = nullptr;
    ulvo::gui::wx::CheckBox* m_smoothing = nullptr;
    ulvo::gui::wx::SpinBox* m_samples = nullptr;
    ulvo::gui::wx::CheckBox* m_errorRejection = nullptr;
    ulvo::gui::wx::CheckBox* m_useGpsPosition = nullptr;
    ulvo::gui::wx::Button* m_waypoints = nullptr;
    ulvo::gui::wx::Button* m_exportKml = nullptr;
    ulvo::gui::wx::Button* m_import = nullptr;
    ulvo::gui::wx::RadioButton* m_closed = nullptr;
    ulvo::gui::wx::RadioButton* m_open = nullptr;
    ulvo::gui::wx::RadioButton* m_yawSensor = nullptr;
    ulvo::gui::wx::RadioButton* m_gSensor = nullptr;
    ulvo::gui::wx::CheckBox* m_inverted = nullptr;
    ulvo::gui::wx::Label* m_yawGLabel = nullptr;
    ChannelPicker* m_yawG = nullptr;
    ChannelPicker* m_speed = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_offset = nullptr;
    ulvo::gui::wx::CheckBox* m_averageOffset = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_multiplier = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_startAngle = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_minDistance = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_minAngle = nullptr;
    ulvo::gui::wx::CheckBox* m_autoCalculate = nullptr;
    ulvo::gui::wx::Button* m_calculate = nullptr;
    ulvo::gui::wx::Label* m_status = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_lineWidth = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_rotation = nullptr;
    ulvo::gui::wx::Button* m_segmentsButton = nullptr;
    TrackPanel* m_preview = nullptr;
};

} // namespace ryn
