/*
 * Edits a working copy of the project's track in a dialog. updateControls() fills the controls
 * from m_track; recalculate() goes the other way, writing the controls into m_track and showing
 * that or a fresh track in the preview. Edits wired to markDirty() just set a flag, and the next
 * UI update event runs one pass for all of them. m_updating keeps the two directions from
 * triggering each other, m_controlsWaiting holds back writing until a log has loaded, and
 * m_snapshot keeps the project's track as it was, for reject() and the question on closing.
 */
#include "trackmap_trackeditor.h"

#include "trackmap_gpstrackimport.h"
#include "trackmap_gpswaypointsdialog.h"
#include "trackmap_kmltrackexportdialog.h"
#include "trackmap_panel.h"
#include "trackmap_segmenteditor.h"

#include "log_laps.h"
#include "project_appproject.h"
#include "views_channelpicker.h"
#include "views_datarangeeditor.h"
#include "views_logsourcepicker.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_radiobutton.h"
#include "ulvo_gui_wx_shellmenu.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"
#include "ulvo_valuescope.h"

#include <wx/display.h>
#include <wx/sizer.h>

namespace ryn
{
namespace
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::Label;
using ulvo::gui::wx::SpinBoxDouble;

// The spin boxes show the stored offset and multiplier times these factors, and writeParams()
// divides by the same ones, so both directions must change together. A stored offset of 0.5 shows
// as 127.5.
constexpr double kOffsetScale = 255.0;
constexpr double kMultiplierScale = 1e22;
// startAngle is stored in radians and shown in degrees; rotation passes through unscaled.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr std::int32_t kRangeModes =
    std::int32_t(DataRangeMode::EntireLog) | std::int32_t(DataRangeMode::Lap) |
    std::int32_t(DataRangeMode::MainLayer) | std::int32_t(DataRangeMode::Selection) |
    std::int32_t(DataRangeMode::ViewRange) | std::int32_t(DataRangeMode::FixedTimeRange);

const wchar_t* const kSmoothingTip = L"Smoothing: Non-causally averages (2N + 1) samples.";
const wchar_t* const kAutoCalculateTip =
    L"Prevents calculated nodes from being stored in the project.\nAny changes to the log data will cause "
    L"the track to be regenerated.";

// Rebuilds the range from its stored code: 0 and up are lap indexes, -1 to -5 are modes. A lower
// code is not passed on and leaves the mode a new DataRange starts with, which is why
// updateControls() replaces -6 first. The code holds no times, so a fixed time range takes its
// limits from the parameters.
DataRange rangeOfLapOrMode(const TrackParams& params, const ulvo::String& source)
{
    DataRange range;
    range.source = source;
    const std::int32_t code = params.lapOrMode;
    if (code >= 0 || (code <= -1 && code >= -5))
        range.setLegacyCode(code);
    if (range.mode == DataRangeMode::FixedTimeRange)
        range.timeRange = {params.timeMin, params.timeMax};
    return range;
}

// The caller must add the returned sizer to another sizer or a window, which then owns it; the
// windows belong to their parents either way.
wxBoxSizer* row(std::initializer_list<wxWindow*> windows, int spacing)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* window : windows)
        sizer->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    return sizer;
}

wxFlexGridSizer* twoColumns(int spacing)
{
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1);
    return grid;
}

// Adds exactly two cells per call, which keeps the labels in the first column of the grid.
void addRow(wxFlexGridSizer* grid, wxWindow* label, wxWindow* control)
{
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
}

void addRow(wxFlexGridSizer* grid, wxWindow* label, wxSizer* controls)
{
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(controls, 1, wxEXPAND);
}

} // namespace

// The methods below dereference m_track without a check, so it starts as an empty track, and
// setTrack() ignores null.
TrackEditor::TrackEditor(wxWindow* parent)
    : Dialog(parent, ulvo::translate(L"Track Editor"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_track(new Track), m_snapshot(std::make_unique<Track>())
{
    // Building comes first because the next two steps use the control pointers; connecting after
    // it keeps the start values from marking the editor dirty.
    buildControls();
    layoutControls();
    connectControls();
    updateSensorControls();
    Centre();
}

// The waypoint dialog is a child window and goes with the editor.
TrackEditor::~TrackEditor()
{
    // Signals go first, so that none arrives while the controls let go of the project.
    disconnectProject();
    releaseProjectControls();
}

// The controls let go of the project before it goes.
void TrackEditor::releaseProjectControls()
{
    m_range->setContext(nullptr);
    m_logSource->setSource(nullptr);
    for (ChannelPicker* picker : {m_latitude, m_longitude, m_gpsValid, m_yawG, m_speed})
        picker->setSource(nullptr);
    m_preview->setProject(nullptr);
}

// Creates the controls without placing them. Controls on a tab have their page as parent, so they
// show and hide with it. The start values given here last until updateControls() loads a track.
void TrackEditor::buildControls()
{
    m_name = new ulvo::gui::wx::TextEdit(this, L"");
    m_logSource = new LogSourcePicker(this);
    m_logSource->SetMinSize(wxSize(ulvo::gui::wx::ScaleForDpi(this, 200), -1));
    m_range = new DataRangeEditor(this, kRangeModes);
    m_tabs = new ulvo::gui::wx::TabControl(this, ulvo::gui::wx::TabControl::MinimalTabBar);
    m_gpsPage = new wxPanel(m_tabs->pagePanel());
    m_yawPage = new wxPanel(m_tabs->pagePanel());

    m_latitude = new ChannelPicker(m_gpsPage, 0);
    m_longitude = new ChannelPicker(m_gpsPage, 0);
    m_gpsValid = new ChannelPicker(m_gpsPage, 0);
    m_smoothing = new CheckBox(m_gpsPage, ulvo::translate(L"Smoothing"));
    m_samples = new ulvo::gui::wx::SpinBox(m_gpsPage, 2, 500, 5);
    m_errorRejection = new CheckBox(m_gpsPage, ulvo::translate(L"Error Rejection"));
    for (wxWindow* tipped : std::initializer_list<wxWindow*>{m_smoothing, m_samples, m_errorRejection})
        tipped->SetToolTip(ulvo::translate(kSmoothingTip));
    m_useGpsPosition = new CheckBox(m_gpsPage, ulvo::translate(L"Use GPS position for cursor"));
    m_waypoints = new ulvo::gui::wx::Button(m_gpsPage, ulvo::translate(L"Edit GPS Waypoints..."));
    m_exportKml = new ulvo::gui::wx::Button(m_gpsPage, ulvo::gui::wx::fileTypeIcon(L"kml"),
                                            ulvo::translate(L"Export KML..."));
    m_import = new ulvo::gui::wx::Button(m_gpsPage, ulvo::translate(L"Import GPS track data..."));

    // wxRB_GROUP opens a new group: Closed and Open exclude each other, and the two sensor buttons
    // form a second, independent pair.
    m_closed = new ulvo::gui::wx::RadioButton(m_yawPage, ulvo::translate(L"Closed Circuit"), wxRB_GROUP);
    m_open = new ulvo::gui::wx::RadioButton(m_yawPage, ulvo::translate(L"Open Stage"));
    m_yawSensor = new ulvo::gui::wx::RadioButton(m_yawPage, ulvo::translate(L"Yaw Sensor"), wxRB_GROUP);
    m_gSensor = new ulvo::gui::wx::RadioButton(m_yawPage, ulvo::translate(L"G Sensor"));
    m_inverted = new CheckBox(m_yawPage, ulvo::translate(L"Invert Sensor"));
    m_yawGLabel = new Label(m_yawPage, ulvo::translate(L"G Channel"));
    m_yawG = new ChannelPicker(m_yawPage, 0);
    m_speed = new ChannelPicker(m_yawPage, 0);
    m_offset = new SpinBoxDouble(m_yawPage, -65535, 65535, 0, 1);
    m_offset->SetMinSize(wxSize(ulvo::gui::wx::ScaleForDpi(this, 80), -1));
    m_averageOffset = new CheckBox(m_yawPage, ulvo::translate(L"Subtract average offset"));
    m_multiplier = new SpinBoxDouble(m_yawPage, -65535, 65535, 100, 1);
    m_multiplier->SetMinSize(wxSize(ulvo::gui::wx::ScaleForDpi(this, 80), -1));
    m_startAngle = new SpinBoxDouble(m_yawPage, -360, 360, 0, 1);
    m_startAngle->SetMinSize(wxSize(ulvo::gui::wx::ScaleForDpi(this, 80), -1));

    m_minDistance = new SpinBoxDouble(this, 0, 1000, 5, 1);
    m_minAngle = new SpinBoxDouble(this, 0, 90, 1, 1);
    m_autoCalculate = new CheckBox(this, ulvo::translate(L"Auto calculate"));
    m_autoCalculate->SetToolTip(ulvo::translate(kAutoCalculateTip));
    m_calculate = new ulvo::gui::wx::Button(this, ulvo::translate(L"Calculate"));
    m_status = new Label(this, L" ");
    m_status->SetForegroundColour(*wxRED);
    m_lineWidth = new SpinBoxDouble(this, 0.1, 100, 7, 1);
    m_rotation = new SpinBoxDouble(this, -360, 360, 0, 1);
    for (SpinBoxDouble* narrow : {m_lineWidth, m_rotation})
        narrow->SetMinSize(wxSize(ulvo::gui::wx::ScaleForDpi(this, 50), -1));
    m_segmentsButton = new ulvo::gui::wx::Button(this, ulvo::translate(L"&Segments..."));
    m_preview = new TrackPanel(this);
    m_preview->SetWindowStyleFlag(m_preview->GetWindowStyleFlag() | wxBORDER_THEME);
    m_preview->SetMinSize(
        wxSize(ulvo::gui::wx::ScaleForDpi(this, 400), ulvo::gui::wx::ScaleForDpi(this, 400)));

    // The order of the pages matters: updateControls() and writeParams() take index 0 for GPS and
    // 1 for yaw.
    ulvo::gui::wx::PageInfo gps;
    gps.title = ulvo::translate(L"GPS");
    m_tabs->addPage(m_gpsPage, gps);
    ulvo::gui::wx::PageInfo yaw;
    yaw.title = ulvo::translate(L"Yaw / G");
    m_tabs->addPage(m_yawPage, yaw);
}

void TrackEditor::layoutControls()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    const auto label = [](wxWindow* parent, const wchar_t* text)
    { return new Label(parent, ulvo::translate(text)); };
    const auto divider = [](wxWindow* parent, const wchar_t* text)
    { return new ulvo::gui::wx::LabelDivider(parent, ulvo::translate(text)); };

    auto* gpsColumn = new wxBoxSizer(wxVERTICAL);
    gpsColumn->Add(divider(m_gpsPage, L"GPS Track Mapping"), 0, wxEXPAND | wxBOTTOM, spacing);
    wxFlexGridSizer* gpsGrid = twoColumns(spacing);
    addRow(gpsGrid, label(m_gpsPage, L"Latitude Channel"), m_latitude);
    addRow(gpsGrid, label(m_gpsPage, L"Longitude Channel"), m_longitude);
    addRow(gpsGrid, label(m_gpsPage, L"GPS Valid Channel"), m_gpsValid);
    addRow(gpsGrid, m_smoothing, row({m_samples, label(m_gpsPage, L"samples")}, spacing));
    // The empty sizer fills the second cell; without it the next row's label would land in the
    // control column.
    addRow(gpsGrid, m_errorRejection, new wxBoxSizer(wxHORIZONTAL));
    addRow(gpsGrid, m_useGpsPosition, new wxBoxSizer(wxHORIZONTAL));
    gpsColumn->Add(gpsGrid, 0, wxEXPAND);
    gpsColumn->Add(divider(m_gpsPage, L"Waypoints"), 0, wxEXPAND | wxTOP | wxBOTTOM, spacing);
    gpsColumn->Add(row({m_waypoints, m_exportKml}, spacing), 0);
    gpsColumn->Add(m_import, 0, wxTOP, spacing);
    auto* gpsBorder = new wxBoxSizer(wxVERTICAL);
    gpsBorder->Add(gpsColumn, 1, wxEXPAND | wxALL, spacing);
    m_gpsPage->SetSizer(gpsBorder);

    auto* yawColumn = new wxBoxSizer(wxVERTICAL);
    yawColumn->Add(divider(m_yawPage, L"Track Type"), 0, wxEXPAND | wxBOTTOM, spacing);
    yawColumn->Add(row({m_closed, m_open}, 2 * spacing), 0);
    yawColumn->Add(divider(m_yawPage, L"Sensor"), 0, wxEXPAND | wxTOP | wxBOTTOM, spacing);
    yawColumn->Add(row({m_yawSensor, m_gSensor, m_inverted}, 2 * spacing), 0, wxBOTTOM, spacing);
    wxFlexGridSizer* sensorGrid = twoColumns(spacing);
    addRow(sensorGrid, m_yawGLabel, m_yawG);
    addRow(sensorGrid, label(m_yawPage, L"Speed Channel"), m_speed);
    yawColumn->Add(sensorGrid, 0, wxEXPAND);
    yawColumn->Add(divider(m_yawPage, L"Adjustments"), 0, wxEXPAND | wxTOP | wxBOTTOM, spacing);
    wxFlexGridSizer* adjustGrid = twoColumns(spacing);
    addRow(adjustGrid, label(m_yawPage, L"Offset"), row({m_offset, m_averageOffset}, spacing));
    addRow(adjustGrid, label(m_yawPage, L"Multiplier"), row({m_multiplier}, spacing));
    addRow(adjustGrid, label(m_yawPage, L"Start Angle"), row({m_startAngle}, spacing));
    yawColumn->Add(adjustGrid, 0, wxEXPAND);
    auto* yawBorder = new wxBoxSizer(wxVERTICAL);
    yawBorder->Add(yawColumn, 1, wxEXPAND | wxALL, spacing);
    m_yawPage->SetSizer(yawBorder);

    auto* settings = new wxBoxSizer(wxVERTICAL);
    settings->Add(divider(this, L"Track"), 0, wxEXPAND | wxBOTTOM, spacing);
    wxFlexGridSizer* trackGrid = twoColumns(spacing);
    addRow(trackGrid, label(this, L"Name"), m_name);
    settings->Add(trackGrid, 0, wxEXPAND);
    settings->Add(divider(this, L"Source"), 0, wxEXPAND | wxTOP | wxBOTTOM, spacing);
    wxFlexGridSizer* sourceGrid = twoColumns(spacing);
    addRow(sourceGrid, label(this, L"Log File"), m_logSource);
    settings->Add(sourceGrid, 0, wxEXPAND);
    settings->Add(m_range, 0, wxEXPAND | wxTOP, spacing);
    settings->Add(m_tabs, 1, wxEXPAND | wxTOP, spacing);
    settings->Add(divider(this, L"Point Reduction"), 0, wxEXPAND | wxTOP | wxBOTTOM, spacing);
    wxFlexGridSizer* reductionGrid = twoColumns(spacing);
    addRow(reductionGrid, label(this, L"Min Distance [m]"), m_minDistance);
    addRow(reductionGrid, label(this, L"Min Angle [deg]"), m_minAngle);
    settings->Add(reductionGrid, 0, wxEXPAND);
    settings->Add(divider(this, L"Track Calculation"), 0, wxEXPAND | wxTOP | wxBOTTOM, spacing);
    settings->Add(row({m_autoCalculate, m_calculate, m_status}, 2 * spacing), 0, wxEXPAND);

    // Proportion 0 against 1: widening the dialog widens the preview alone. Extra height in the
    // settings column goes to the tabs, its one part with a proportion.
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(settings, 0, wxEXPAND | wxRIGHT, spacing);
    body->Add(m_preview, 1, wxEXPAND);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(label(this, L"Line Width"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    bottom->Add(m_lineWidth, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * spacing);
    bottom->Add(label(this, L"Rotation"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    bottom->Add(m_rotation, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * spacing);
    bottom->Add(m_segmentsButton, 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer(1);
    bottom->Add(ulvo::gui::wx::CreateOkButton(this), 0, wxALIGN_CENTER_VERTICAL);
    bottom->Add(ulvo::gui::wx::CreateCancelButton(this), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, spacing);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(body, 1, wxEXPAND | wxALL, spacing);
    column->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizerAndFit(column);
}

void TrackEditor::connectControls()
{
    // Accepts and drops whatever arguments a signal passes, so one lambda serves signals of
    // different types; writeParams() reads the values from the controls later.
    const auto dirty = [this](auto&&...) { markDirty(); };
    m_name->textEdited.connect(this, dirty);
    m_range->rangeChanged.connect(this, dirty);
    for (ChannelPicker* picker : {m_latitude, m_longitude, m_gpsValid, m_yawG, m_speed})
        picker->channelChanged.connect(this, dirty);
    for (CheckBox* box : {m_smoothing, m_errorRejection, m_useGpsPosition, m_inverted, m_averageOffset})
        box->clicked.connect(this, dirty);
    for (SpinBoxDouble* spin :
         {m_offset, m_multiplier, m_startAngle, m_minDistance, m_minAngle, m_lineWidth, m_rotation})
        spin->valueChanged.connect(this, dirty);
    m_samples->valueChanged.connect(this,
                                    [this](int)
                                    {
                                        // A sample count entered by the user ticks Smoothing as
                                        // well. updateControls() sets the count after the box, so
                                        // without the guard loading a track with smoothing off
                                        // would turn it on.
                                        if (!m_updating)
                                            m_smoothing->SetValue(true);
                                        markDirty();
                                    });
    m_tabs->tabBar()->currentPageChanged.connect(this, dirty);
    for (ulvo::gui::wx::RadioButton* sensor : {m_yawSensor, m_gSensor})
        sensor->clicked.connect(this,
                                [this]
                                {
                                    updateSensorControls();
                                    markDirty();
                                });
    for (ulvo::gui::wx::RadioButton* type : {m_closed, m_open})
        type->clicked.connect(this,
                              [this]
                              {
                                  updateMultiplierEnabled();
                                  markDirty();
                              });
    // Another log is handled at once and not on the next UI update. A selection made by
    // updateControls() ends in recalculate() too, where m_updating stops it.
    m_logSource->indexChanged.connect(this, [this](ulvo::ModelIndex) { recalculate(false); });
    m_autoCalculate->clicked.connect(this, [this](bool ticked) { onAutoCalculate(ticked); });
    m_calculate->clicked.connect(this, [this] { onCalculate(); });
    m_import->clicked.connect(this, [this] { onImportGpsTrack(); });
    m_preview->trackCreated().connect(this, [this] { onTrackCreated(); });
    m_exportKml->clicked.connect(this, [this] { onExportKml(); });
    m_waypoints->clicked.connect(this, [this] { onEditWaypoints(); });
    // The waypoint dialog destroys itself on closing; the guarded pointer then reads null and the
    // picked position is dropped.
    m_preview->positionPicked().connect(this,
                                        [this](const ulvo::GeoPointZ& position)
                                        {
                                            if (GpsWaypointsDialog* dialog = m_waypointsDialog.get())
                                                dialog->setCurrentPosition(position);
                                        });
    m_segmentsButton->clicked.connect(this, [this] { onEditSegments(); });
    Bind(wxEVT_UPDATE_UI, &TrackEditor::onUpdateUI, this);
}

// Binds the editor to a project, or to none with null. The old connections go first, because
// disconnectProject() works on the m_project still held. The controls get the new project before
// loadTrackFromProject() sets channels and range in them.
void TrackEditor::setProject(AppProject* project)
{
    disconnectProject();
    m_project = project;
    m_logSource->setSource(project);
    m_range->setContext(project);
    for (ChannelPicker* picker : {m_latitude, m_longitude, m_gpsValid, m_yawG, m_speed})
        picker->setSource(project);
    m_preview->setProject(project);
    loadTrackFromProject();
    markDirty();
    if (!project)
        return;
    const TrackPtr current = project->getTrack();
    // reject() restores the snapshot only if there was a track to go back to. The snapshot is
    // separate from the working copy, so edits to m_track do not reach it.
    m_projectHadTrack = bool(current);
    if (current)
        *m_snapshot = *current;
    connectProject();
}

void TrackEditor::connectProject()
{
    AppProject* project = m_project.get();
    // The controls must release the project while it still exists. Destroy() does not delete a
    // top-level window on the spot but queues it, so the editor outlives this handler.
    project->aboutToBeDestroyed.connect(this,
                                        [this]
                                        {
                                            releaseProjectControls();
                                            Destroy();
                                        });
    // The log passed along is ignored, so a change in any log counts. With auto calculate off, the
    // pass just rewrites the parameters and shows the same track again.
    project->distanceScaleChanged.connect(this, [this](LogFile*) { recalculate(false); });
    project->markersChanged.connect(this, [this](LogFile*) { recalculate(false); });
}

void TrackEditor::disconnectProject()
{
    if (AppProject* project = m_project.get())
    {
        project->aboutToBeDestroyed.disconnectReceiver(this);
        project->distanceScaleChanged.disconnectReceiver(this);
        project->markersChanged.disconnectReceiver(this);
    }
    // The awaited log has a connection of its own, which could otherwise refill the controls after
    // the project has changed.
    if (LogFile* waiting = m_waitingFor.get())
        waiting->loadResultSignal().disconnectReceiver(this);
}

void TrackEditor::loadTrackFromProject()
{
    AppProject* project = m_project.get();
    if (!project)
        return;
    const TrackPtr current = project->getTrack();
    // A copy, so the project keeps its own track until applyToProject() is called.
    m_track = current ? TrackPtr(new Track(*current)) : TrackPtr(new Track);
    updateControls();
}

// Keeps the very object it is given, and later passes write into it, so the caller should hand
// over a track nobody else relies on, as onImportGpsTrack() does.
void TrackEditor::setTrack(const TrackPtr& track)
{
    if (!track)
        return;
    m_track = track;
    updateControls();
}

// The main log, else the first one, else null. It stands in for a track that names no source log.
LogFile* TrackEditor::defaultLogFile() const
{
    AppProject* project = m_project.get();
    if (!project)
        return nullptr;
    if (LogFile* main = project->getMainLogFile())
        return main;
    return project->getLogFileCount() > 0 ? project->getLogFile(0) : nullptr;
}

// Waits for one log at a time. Dropping the earlier connection also covers waiting again for the
// same log, which would otherwise refill the controls twice per load. CallAfter() puts the refill
// off until the signal has returned, because updateControls() may come back here and change that
// signal's connections.
void TrackEditor::waitForLoad(LogFile& file)
{
    if (LogFile* earlier = m_waitingFor.get())
        earlier->loadResultSignal().disconnectReceiver(this);
    m_waitingFor = &file;
    file.loadResultSignal().connect(this, [this](auto&&...) { CallAfter([this] { updateControls(); }); });
}

// Loads the controls from m_track, or puts that off while the log is not loaded. It writes to the
// parameters as well: defaults for a track without a source log, the lap that replaces -6, and the
// resolved times.
void TrackEditor::updateControls()
{
    // Setting a control can fire its signal; with the flag up recalculate() returns early, so
    // half-loaded controls are not written back to the track.
    const ulvo::FlagScope updating(m_updating);
    Track& track = *m_track;
    TrackParams& params = track.params;
    LogFile* file = track.getSourceLogFile();
    // Custom data does not wait for a log, and no default log is picked for it.
    if (m_project && !track.customData)
    {
        if (!file)
            file = defaultLogFile();
        if (file && !file->isLoaded())
        {
            // The controls stay as they are and recalculate() will not read them; the preview
            // shows the track meanwhile. waitForLoad() has this method run again.
            m_controlsWaiting = true;
            waitForLoad(*file);
            m_preview->setTrack(m_track);
            markDirty();
            return;
        }
    }
    m_controlsWaiting = false;
    if (file)
        m_logSource->selectLog(file);
    // Asks the track and not `file`, which may by now be the default log: a track tied to a log of
    // its own keeps its settings.
    if (!track.getSourceLogFile() && file)
        params.applyDefaults(file);
    m_gSensor->SetValue(params.isGSensor);
    m_yawSensor->SetValue(!params.isGSensor);
    m_latitude->setChannel(params.latitudeChannel);
    m_longitude->setChannel(params.longitudeChannel);
    m_gpsValid->setChannel(params.gpsValidChannel);
    m_yawG->setChannel(params.yawGChannel);
    m_speed->setChannel(params.speedChannel);
    m_averageOffset->SetValue(params.useAverageOffset);
    m_useGpsPosition->SetValue(params.useGpsPosition);
    m_errorRejection->SetValue(params.gpsErrorRejection);
    m_smoothing->SetValue(params.gpsSmoothing);
    m_inverted->SetValue(params.inverted);
    // Limited to the spin box's maximum before the cast, so a huge unsigned count cannot turn
    // negative: 4000000000 becomes 500. The next writeParams() stores the limited count.
    m_samples->SetValue(int(std::min<std::uint32_t>(params.gpsSmoothSamples, 500)));
    m_minDistance->SetValue(params.pointReductionDistance);
    m_minAngle->SetValue(params.pointReductionAngleDeg);
    m_tabs->selectIndex(params.useGpsTrackMapping ? 0 : 1);
    m_name->ChangeValue(track.name);
    // -6 is replaced by the fastest lap: if that is lap 3, the code becomes 3 and the track a
    // closed circuit (type 1). Without a log, lap data or a fastest lap it becomes -1 and an open
    // stage (type 0). This has to happen before the range and the two type buttons are set below.
    if (params.lapOrMode == -6)
    {
        const ulvo::RCPtr<LogDataLapInfo> laps = file ? file->lapInfo() : nullptr;
        const int fastest = laps ? laps->fastestLap() : -1;
        params.trackType = fastest >= 0 ? 1 : 0;
        params.lapOrMode = fastest >= 0 ? fastest : -1;
    }
    // Reads the path of the selected log, so the log must have been selected before this point.
    m_range->setRange(rangeOfLapOrMode(params, m_logSource->currentPath()));
    m_open->SetValue(params.trackType == 0);
    m_closed->SetValue(params.trackType == 1);
    m_offset->SetValue(params.offset * kOffsetScale);
    m_multiplier->SetValue(params.multiplier * kMultiplierScale);
    m_startAngle->SetValue(params.startAngle / kRadiansPerDegree);
    m_lineWidth->SetValue(params.lineWidth);
    m_rotation->SetValue(params.rotation);
    m_autoCalculate->SetValue(params.alwaysRecalculate);
    updateStatus();
    updateSensorControls();
    // The range just set turns a lap or mode into times. They go into the parameters before the
    // preview gets the track, so it sees the code and the times in agreement.
    const TRange<TimeValue>& resolved = m_range->handler().range();
    params.timeMin = resolved.start;
    params.timeMax = resolved.end;
    markDirty();
    m_preview->setTrack(m_track);
}

// The reverse of updateControls(), with the same scale factors. The controls must have been loaded
// before, which recalculate() checks. The name is set by its callers, and waypoints and segments
// are written by the handlers of their own dialogs, so none of these is touched here.
void TrackEditor::writeParams()
{
    TrackParams& params = m_track->params;
    params.altitudeMode = 1;
    LogFile* chosen = m_logSource->currentLog();
    m_track->setSourceLogFile(chosen);
    // Without a chosen log, this step leaves the stored path alone.
    if (chosen)
        params.source = m_logSource->currentPath();
    // If neither button is set, the stored type stays; the page index further down is treated the
    // same way.
    if (m_closed->GetValue())
        params.trackType = 1;
    else if (m_open->GetValue())
        params.trackType = 0;
    params.isGSensor = m_gSensor->GetValue();
    params.yawGChannel = m_yawG->selectedName();
    params.speedChannel = m_speed->selectedName();
    params.latitudeChannel = m_latitude->selectedName();
    params.longitudeChannel = m_longitude->selectedName();
    params.gpsValidChannel = m_gpsValid->selectedName();
    params.offset = m_offset->GetValue() / kOffsetScale;
    params.multiplier = m_multiplier->GetValue() / kMultiplierScale;
    params.startAngle = m_startAngle->GetValue() * kRadiansPerDegree;
    params.inverted = m_inverted->GetValue();
    params.useAverageOffset = m_averageOffset->GetValue();
    params.gpsErrorRejection = m_errorRejection->GetValue();
    params.gpsSmoothing = m_smoothing->GetValue();
    params.useGpsPosition = m_useGpsPosition->GetValue();
    params.gpsSmoothSamples = std::uint32_t(m_samples->GetValue());
    params.pointReductionDistance = m_minDistance->GetValue();
    params.pointReductionAngleDeg = m_minAngle->GetValue();
    params.lineWidth = m_lineWidth->GetValue();
    params.rotation = m_rotation->GetValue();
    params.alwaysRecalculate = m_autoCalculate->GetValue();
    if (m_tabs->selectedIndex() == 1)
        params.useGpsTrackMapping = false;
    else if (m_tabs->selectedIndex() == 0)
        params.useGpsTrackMapping = true;
    // The code alone cannot restore a fixed time range; rangeOfLapOrMode() needs the two times
    // stored after it.
    params.lapOrMode = m_range->handler().dataRange().legacyCode();
    const TRange<TimeValue>& resolved = m_range->handler().range();
    params.timeMin = resolved.start;
    params.timeMax = resolved.end;
}

// Runs one pass from the controls through the track to the preview. If forced or on auto
// calculate, and with a source log, the preview gets a new track built from the parameters, and
// its result comes back through onTrackCreated(). Otherwise it gets m_track with its points as
// they are. Without a source log even a forced pass calculates nothing, and custom data stays.
void TrackEditor::recalculate(bool force)
{
    if (m_updating)
        return;
    const ulvo::FlagScope updating(m_updating);
    // Cleared before the work, so that a markDirty() during the pass is not lost but leads to
    // another one.
    m_dirty = false;
    // Controls not yet loaded from the track would overwrite it with their blank values.
    if (m_controlsWaiting)
        return;
    writeParams();
    LogFile* source = m_track->getSourceLogFile();
    if ((force || m_track->params.alwaysRecalculate) && source)
    {
        const TRange<TimeValue>& resolved = m_range->handler().range();
        m_track->params.timeMin = resolved.start;
        m_track->params.timeMax = resolved.end;
        // Calculated points are about to replace the custom ones, so the mark goes and
        // updateStatus() below clears its label.
        m_track->customData = false;
        // Carries over just parameters, name and log. m_track keeps its points until
        // onTrackCreated() takes the result.
        TrackPtr fresh(new Track(m_track->params));
        fresh->name = m_track->name;
        fresh->setSourceLogFile(source);
        m_preview->setTrack(fresh);
    }
    else
        m_preview->setTrack(m_track);
    if (m_project)
        m_track->name = m_name->GetValue();
    updateStatus();
}

void TrackEditor::onTrackCreated()
{
    const TrackPtr& created = m_preview->track();
    if (!created)
        return;
    // A copy, so that taking the name from the control below does not alter the object the preview
    // holds.
    m_track = TrackPtr(new Track(*created));
    // The calculated track carries the name from when the calculation began; the user may have
    // typed since.
    m_track->name = m_name->GetValue();
    updateStatus();
}

// Raises the flag and leaves the work to onUpdateUI(), so a burst of edits costs one pass. It also
// works while m_updating is set, as updateControls() relies on: the flag waits until the controls
// are loaded.
void TrackEditor::markDirty()
{
    m_dirty = true;
    updateMultiplierEnabled();
    Refresh();
}

// wx sends these events mostly at idle time, after the input that set the flag has been handled.
// Skip() lets other handlers see the event too.
void TrackEditor::onUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    if (m_dirty)
        recalculate(false);
}

// With the yaw sensor chosen the speed picker is greyed but keeps its channel, which writeParams()
// still stores.
void TrackEditor::updateSensorControls()
{
    const bool yaw = m_yawSensor->GetValue();
    m_yawGLabel->SetLabel(ulvo::translate(yaw ? L"Yaw Channel" : L"G Channel"));
    m_speed->Enable(!yaw);
    updateMultiplierEnabled();
}

// Editable for an open stage only. For a closed circuit the greyed value still goes into the
// parameters.
void TrackEditor::updateMultiplierEnabled()
{
    m_multiplier->Enable(m_open->GetValue());
}

void TrackEditor::updateStatus()
{
    m_status->SetLabel(m_track->customData ? ulvo::translate(L"[Custom Data]") : ulvo::String(L" "));
}

// True at once when there is nothing to lose. Otherwise the user has to choose Yes; No is the
// default button, so a stray Enter keeps the data.
bool TrackEditor::allowLosingCustomData()
{
    if (!m_track->customData)
        return true;
    const ulvo::String question =
        ulvo::translate(L"The track is using custom data.\nRecalculating will erase it.\n\nContinue?");
    return ulvo::gui::wx::msgbox::AppMessageBox(question, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) ==
           wxID_YES;
}

void TrackEditor::onCalculate()
{
    if (allowLosingCustomData())
        recalculate(true);
}

// Unticking needs no question. Ticking just marks the editor dirty; the next pass reads the box
// and calculates. If the user declines, the box is unticked here before a pass can read it, so the
// custom data survives.
void TrackEditor::onAutoCalculate(bool ticked)
{
    if (!ticked || allowLosingCustomData())
        markDirty();
    else
        m_autoCalculate->SetValue(false);
}

void TrackEditor::onImportGpsTrack()
{
    if (!m_project)
        return;
    // The import fills a copy, so a cancelled one leaves m_track as it was.
    Track imported(*m_track);
    if (!importGpsTrack(this, imported))
        return;
    setTrack(TrackPtr(new Track(imported)));
}

void TrackEditor::onEditWaypoints()
{
    // A second click brings the open dialog forward. Two of them would overwrite each other, since
    // each change replaces the track's whole waypoint list.
    if (GpsWaypointsDialog* open = m_waypointsDialog.get())
    {
        open->Show();
        open->Raise();
        return;
    }
    auto* dialog = new GpsWaypointsDialog(this, ulvo::translate(L"Edit GPS Waypoints"));
    m_waypointsDialog = dialog;
    dialog->setDestroyOnClose(true);
    // Filled before waypointsChanged is connected, so loading the list does not count as an edit.
    dialog->setWaypoints(m_track->params.gpsWaypoints);
    dialog->Show();
    dialog->Raise();
    dialog->editor().waypointsChanged.connect(this,
                                              [this](const std::vector<GpsWaypoint>& waypoints)
                                              {
                                                  // Goes through m_track at the time of the change:
                                                  // onTrackCreated() and setTrack() may have put
                                                  // another object there while the dialog was open.
                                                  m_track->params.gpsWaypoints = waypoints;
                                                  markDirty();
                                              });
    dialog->setCurrentPosition(m_preview->cursorPosition());
}

void TrackEditor::onEditSegments()
{
    if (TrackSegmentEditor* open = m_segmentEditor.get())
    {
        open->Show();
        open->Raise();
        return;
    }
    auto* editor = new TrackSegmentEditor(this);
    m_segmentEditor = editor;
    editor->setDestroyOnClose(true);
    editor->setOwner(this);
    editor->setContext(m_project.get());
    // Beside the preview on its left, inside the display.
    const wxRect preview = m_preview->GetScreenRect();
    wxRect placed = editor->GetScreenRect();
    // GetFromWindow() gives wxNOT_FOUND for a window that lies on no display; the first display is
    // used then.
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    // Leaves a gap of 10 pixels: a preview at x 700 and an editor 500 wide give 190. A preview at
    // 300 would give -210, which is raised to the display's left edge.
    placed.x = std::max(preview.x - 10 - placed.width, area.x);
    editor->Move(placed.x, placed.y);
    editor->Show();
    // The editor publishes its whole list, so it replaces the track's segments and needs no
    // merging.
    editor->segmentsChanged.connect(this,
                                    [this](const std::vector<TrackSegment>& segments)
                                    {
                                        m_track->params.segments = segments;
                                        markDirty();
                                    });
}

void TrackEditor::onExportKml()
{
    if (!m_project)
        return;
    // Shown modally, so it can live on the stack.
    KmlTrackExportDialog dialog(this, ulvo::translate(L"Export KML"));
    dialog.setContext(m_project.get());
    dialog.ShowModal();
}

void TrackEditor::applyToProject(const Track& track)
{
    if (AppProject* project = m_project.get())
        project->setTrack(track);
}

// A track with a status text is applied only after an explicit Yes; any other answer leaves the
// editor open with nothing changed.
void TrackEditor::accept()
{
    if (m_project && !m_track->statusText.empty())
    {
        const ulvo::String question(
            ulvo::translate(
                L"There are potential problems with the track:\n\n%0\n\nAre you sure you want to apply "
                L"this track to the project?")
                .arg(m_track->statusText));
        if (ulvo::gui::wx::msgbox::AppMessageBox(question, wxYES_NO | wxICON_QUESTION, this) != wxID_YES)
            return;
    }
    applyToProject(*m_track);
    Dialog::accept();
    Destroy();
}

void TrackEditor::reject()
{
    // A track that is still the one bound is left alone, and so is the project's mark.
    const TrackPtr current = m_project ? m_project->getTrack() : TrackPtr();
    // Restores the snapshot if the project had a track at the start and its present one is gone or
    // differs. A project that had none is left as it is.
    if (m_projectHadTrack && !(current && *current == *m_snapshot))
        applyToProject(*m_snapshot);
    Dialog::reject();
    Destroy();
}

// Asks only if the close can be vetoed and the track differs from the snapshot. Yes applies it, No
// drops the changes, and anything else keeps the editor open. A close that cannot be vetoed asks
// nothing and applies nothing.
void TrackEditor::onClose(wxCloseEvent& event)
{
    if (event.CanVeto() && m_project && !(*m_track == *m_snapshot))
    {
        const int answer = ulvo::gui::wx::msgbox::AppMessageBox(
            ulvo::translate(
                L"The track has changed.\nDo you want to apply the changes to the track to the project?"),
            wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
        if (answer == wxID_YES)
            applyToProject(*m_track);
        else if (answer != wxID_NO)
        {
            event.Veto();
            return;
        }
    }
    // The waypoint dialog goes down with the editor, so it gets its say before that. If it
    // refuses, the editor stays open, but a Yes given above has already been applied.
    if (GpsWaypointsDialog* dialog = m_waypointsDialog.get();
        dialog && event.CanVeto() && !dialog->confirmDiscard())
    {
        event.Veto();
        return;
    }
    Destroy();
}

} // namespace ryn
