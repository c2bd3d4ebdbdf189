/*
 * Edits a list of GPS lap and split beacons and turns them into markers for a chosen log. Changes
 * made in the controls or called in from the map are followed by recalculate(), which empties the
 * result list, posts a job to the worker and, outside loading, writes the settings back to the
 * project. The worker's finished signal leads to onResults(), whose list Generate Markers then
 * writes into the log. The beacon data lives in the panels, and the settings to store are gathered
 * from them. One live instance is remembered, so that the map can find it.
 */
#include "trackmap_lapbeacondialog.h"

#include "views_channelpicker.h"
#include "views_logsourcepicker.h"

#include "log_layers.h"
#include "log_logfilemodel.h"

#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "settings_usersettings.h"

#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace ryn
{
namespace
{

// Holds the one dialog that show() hands out again. The constructor sets it, and a null here is
// what makes show() build a new dialog.
ulvo::GuardedPtr<LapBeaconDialog>& liveDialog()
{
    static ulvo::GuardedPtr<LapBeaconDialog> dialog;
    return dialog;
}

// Turns the spin controls' seconds into a nanosecond count, cutting off any fraction of a
// nanosecond: 1.5 becomes 1500000000.
TimeValue seconds(double value)
{
    return TimeValue(std::int64_t(value * 1e9));
}

// Nanoseconds shown as seconds with three decimals: 83456789000 gives 83.457.
wxString timeText(std::int64_t time)
{
    return wxString::Format(L"%.3f", double(time) / 1e9);
}

} // namespace

// The order matters: the controls must exist before they get a source, the main log must be chosen
// before loadFromTrack() looks for default channels in it, and the pickers' signals are connected
// last, so that filling them does not start a calculation for each one.
LapBeaconDialog::LapBeaconDialog(wxWindow* parent, AppProject* project)
    : ulvo::gui::wx::Dialog(parent, ulvo::translate(L"GPS Lap Beacons"),
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_project(project)
{
    setDestroyOnClose(true);
    buildControls();
    m_log->setSource(project);
    m_latitude->setSource(project);
    m_longitude->setSource(project);
    if (project)
        m_log->selectLog(project->getMainLogFile());
    // Connected before the first load, because that load already posts a job whose result has to
    // arrive in the list.
    m_worker.finished().connect(this, [this] { onResults(); });
    loadFromTrack();
    m_log->valueChanged.connect(this, [this](const ulvo::String&) { recalculate(); });
    m_latitude->channelChanged.connect(this, [this](const ulvo::String&) { recalculate(); });
    m_longitude->channelChanged.connect(this, [this](const ulvo::String&) { recalculate(); });
    for (wxSpinCtrlDouble* spin : {m_range, m_window})
        spin->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent&) { recalculate(); });
    liveDialog() = this;
}

// Stops the worker before any member goes, since its results are meant for this object, and then
// keeps the range and window in the user settings while the spin controls can still be read.
LapBeaconDialog::~LapBeaconDialog()
{
    m_worker.stop();
    UserSettings& settings = UserSettings::instance();
    settings.lapBeaconRangeM = m_range->GetValue();
    settings.lapBeaconTimeWindowS = m_window->GetValue();
    settings.save();
}

// Returns the live dialog unchanged, even if the main frame's project is another one by now. Null
// means that there is no main frame to parent a new dialog, so callers have to test the result.
LapBeaconDialog* LapBeaconDialog::show()
{
    if (LapBeaconDialog* dialog = instance())
        return dialog;
    AppMainFrameServices* frame = AppMainFrameServices::instance();
    if (!frame)
        return nullptr;
    auto* dialog = new LapBeaconDialog(frame->frameWindow(), frame->currentProject());
    dialog->Show();
    return dialog;
}

LapBeaconDialog* LapBeaconDialog::instance()
{
    return liveDialog().get();
}

// One signal shared by all instances, so a listener such as the map panel can connect before a
// dialog exists and stay connected after it has closed. It carries no data: listeners ask
// instance() for the selection.
ulvo::Signal<>& LapBeaconDialog::selectionChanged()
{
    static ulvo::Signal<> signal;
    return signal;
}

void LapBeaconDialog::buildControls()
{
    m_log = new LogSourcePicker(this);
    m_latitude = new ChannelPicker(this, 0);
    m_longitude = new ChannelPicker(this, 0);
    m_range = new wxSpinCtrlDouble(this, wxID_ANY, L"", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                   0.1, 10000.0, 50.0, 1.0);
    m_window = new wxSpinCtrlDouble(this, wxID_ANY, L"", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                    0.0, 3600.0, 1.0, 0.1);
    m_list =
        new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 200), wxVSCROLL | wxBORDER_THEME);
    m_list->SetScrollRate(0, 10);
    auto* listSizer = new wxBoxSizer(wxVERTICAL);
    // This spacer stays the last item and takes up the free height, which keeps the beacon panels
    // at the top. createPanel() relies on it being there.
    listSizer->AddStretchSpacer();
    m_list->SetSizer(listSizer);
    auto* remove = new wxButton(this, wxID_ANY, ulvo::translate(L"&Remove"));
    m_resultList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(-1, 160)), wxLC_REPORT);
    m_resultList->AppendColumn(ulvo::translate(L"Marker"), wxLIST_FORMAT_LEFT, 180);
    m_resultList->AppendColumn(ulvo::translate(L"Time [s]"), wxLIST_FORMAT_RIGHT, 100);
    m_busy = new wxActivityIndicator(this);
    auto* generate = new wxButton(this, wxID_ANY, ulvo::translate(L"&Generate Markers"));
    auto* close = new wxButton(this, wxID_CANCEL, ulvo::translate(L"&Close"));

    auto* form = new wxFlexGridSizer(2, 5, 5);
    form->AddGrowableCol(1);
    auto row = [&](const wchar_t* label, wxWindow* control)
    {
        form->Add(new wxStaticText(this, wxID_ANY, ulvo::translate(label)), 0, wxALIGN_CENTER_VERTICAL);
        form->Add(control, 1, wxEXPAND);
    };
    row(L"Log:", m_log);
    row(L"Latitude:", m_latitude);
    row(L"Longitude:", m_longitude);
    row(L"Beacon Range [m]:", m_range);
    row(L"Time Window [s]:", m_window);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_busy, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(generate, 0, wxRIGHT, 5);
    buttons->Add(close);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(form, 0, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticText(this, wxID_ANY, ulvo::translate(L"Beacons:")), 0, wxLEFT | wxRIGHT, 8);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    top->Add(remove, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, wxID_ANY, ulvo::translate(L"Markers:")), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(m_resultList, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(top);
    SetMinSize(FromDIP(wxSize(480, 720)));
    SetSize(GetMinSize());

    generate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onGenerateMarkers(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onRemoveSelection(); });
    // Both ways of closing destroy the dialog instead of hiding it, which runs the destructor's
    // stop and save.
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

// Fills the controls from the project's track. A channel is looked for in three places in turn:
// the beacon settings, the track's own channels and, if the name is still empty, the defaults
// found for the selected log. Without a project or a track the default settings are shown.
void LapBeaconDialog::loadFromTrack()
{
    // Covers the recalculation in setBeacons(): its job is still posted, but the values just read
    // are not written back and the project is not marked as modified.
    m_loading = true;
    GpsLapBeacons set;
    ulvo::String latitude, longitude;
    if (AppProject* project = m_project.get())
        if (const TrackPtr track = project->getTrack())
        {
            set = track->params.gpsLapBeacons;
            // An empty name in the beacon settings means the track's own channel, the counterpart
            // of what collectSettings() stores.
            latitude = set.latitudeChannel.empty() ? track->params.latitudeChannel : set.latitudeChannel;
            longitude = set.longitudeChannel.empty() ? track->params.longitudeChannel : set.longitudeChannel;
        }
    if (LogFile* log = m_log->currentLog(); log && (latitude.empty() || longitude.empty()))
    {
        TrackParams defaults;
        defaults.applyDefaults(log);
        if (latitude.empty())
            latitude = defaults.latitudeChannel;
        if (longitude.empty())
            longitude = defaults.longitudeChannel;
    }
    m_latitude->setChannel(latitude);
    m_longitude->setChannel(longitude);
    m_range->SetValue(set.rangeMetres);
    m_window->SetValue(double(set.window.count()) / 1e9);
    // Bounds the number of panels that a project can make the dialog create: of 300 stored beacons
    // the first 256 are shown.
    if (set.beacons.size() > kMaxBeacons)
        set.beacons.resize(kMaxBeacons);
    setBeacons(set.beacons);
    m_loading = false;
}

// Replaces all panels and calculates once at the end, not once per beacon. The old panels leave
// the sizer and the vector before new ones are made, as createPanel() works out its position from
// the sizer's item count.
void LapBeaconDialog::setBeacons(const std::vector<GpsLapBeacon>& beacons)
{
    for (LapBeaconPanel* panel : m_panels)
    {
        m_list->GetSizer()->Detach(panel);
        panel->Destroy();
    }
    m_panels.clear();
    for (const GpsLapBeacon& beacon : beacons)
        createPanel(beacon);
    recalculate();
}

// Builds a panel, appends it and wires its signals, without selecting it or calculating. The
// vector's order is the beacons' order in the stored settings, and the map uses the same indices.
LapBeaconPanel* LapBeaconDialog::createPanel(const GpsLapBeacon& beacon)
{
    auto* panel = new LapBeaconPanel(m_list);
    panel->setBeacon(beacon);
    m_panels.push_back(panel);
    wxSizer* sizer = m_list->GetSizer();
    // Inserts before the trailing spacer: with two panels the sizer has three items, so the new
    // one goes in at index 2.
    sizer->Insert(sizer->GetItemCount() - 1, panel, 0, wxEXPAND | wxALL, 1);
    panel->changed().connect(this, [this](LapBeaconPanel*) { recalculate(); });
    panel->picked().connect(this, [this](LapBeaconPanel* picked) { selectPanel(picked); });
    // The scrolled window has to be told that its content grew, or its scroll range would stay at
    // the old height.
    m_list->FitInside();
    m_list->Layout();
    return panel;
}

void LapBeaconDialog::clearResults()
{
    m_results.clear();
    m_resultList->DeleteAllItems();
}

// Gathers the dialog's state in the form the project stores. The beacons are read from the panels
// in list order.
GpsLapBeacons LapBeaconDialog::collectSettings() const
{
    GpsLapBeacons set;
    TrackParams params;
    if (AppProject* project = m_project.get())
        if (const TrackPtr track = project->getTrack())
            params = track->params;
    // A channel equal to the track's own is stored as an empty name, so the beacons follow the
    // track if its channel is changed later.
    set.latitudeChannel =
        m_latitude->selectedName() == params.latitudeChannel ? ulvo::String() : m_latitude->selectedName();
    set.longitudeChannel =
        m_longitude->selectedName() == params.longitudeChannel ? ulvo::String() : m_longitude->selectedName();
    set.rangeMetres = m_range->GetValue();
    set.window = seconds(m_window->GetValue());
    for (const LapBeaconPanel* panel : m_panels)
        set.beacons.push_back(panel->beacon());
    return set;
}

// The single route by which edits reach both the worker and the project. Without a log or one of
// the two channels it warns and returns, and then the settings are not stored either.
void LapBeaconDialog::recalculate()
{
    // Done before the checks, so that markers from earlier settings can neither be seen nor
    // generated after a failed attempt.
    clearResults();
    LogFile* log = m_log->currentLog();
    if (!log)
    {
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"No log selected."), wxOK, this);
        return;
    }
    LapBeaconJob job;
    job.latitudeLogChannel = log->findChannel(m_latitude->selectedName());
    job.longitudeLogChannel = log->findChannel(m_longitude->selectedName());
    if (!job.latitudeLogChannel || !job.longitudeLogChannel)
    {
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"Latitude/Longitude channel invalid."), wxOK,
                                             this);
        return;
    }
    job.lapStartBeacon = log->lapStartBeacon();
    job.logFile = LogFilePtr(log);
    job.range = m_range->GetValue();
    job.timeWindow = seconds(m_window->GetValue());
    // The beacons are copied into the job, so the worker does not touch the panels, which belong
    // to the GUI thread.
    for (const LapBeaconPanel* panel : m_panels)
        job.beacons.push_back(panel->beacon());
    m_busy->Start();
    m_worker.post(job);
    if (m_loading)
        return;
    if (AppProject* project = m_project.get())
    {
        // Stored at once, without waiting for the worker, because the settings do not depend on
        // its result.
        project->logFileModel().setGpsLapBeacons(collectSettings());
        if (AppMainFrameServices* frame = AppMainFrameServices::instance())
            frame->setModified(true);
    }
}

// Takes over the worker's markers, shows them and ends the busy display that recalculate()
// started.
void LapBeaconDialog::onResults()
{
    m_worker.takeResults(m_results);
    showResults();
    m_busy->Stop();
}

void LapBeaconDialog::showResults()
{
    m_resultList->DeleteAllItems();
    long row = 0;
    for (const Marker& marker : m_results)
    {
        m_resultList->InsertItem(row, marker.title);
        m_resultList->SetItem(row, 1, timeText(marker.time));
        ++row;
    }
}

// Writes the markers found last into the log. It needs a log and at least one result, and warns if
// either is missing.
void LapBeaconDialog::onGenerateMarkers()
{
    LogFile* log = m_log->currentLog();
    if (!log)
    {
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"No log selected."), wxOK, this);
        return;
    }
    if (m_results.empty())
    {
        ulvo::gui::wx::msgbox::AppWarningBox(
            ulvo::translate(
                L"No laps were calculated from the beacon.\n\nYou should see a list of laps in the list "
                L"prior to generating markers.\nPerhaps try reducing the Time Window or increasing the "
                L"Beacon Range."),
            wxOK, this);
        return;
    }
    if (log->isLoaded())
    {
        // The existing beacon markers are copied out first, so the removal does not walk the list
        // that it is changing. Markers of other types are kept.
        std::deque<Marker> beaconMarkers;
        if (const ulvo::RCPtr<LogDataMarkerInfo> info = log->getMarkerInfo())
            for (const Marker& marker : info->markers)
                if (marker.type == MarkerType::Beacon)
                    beaconMarkers.push_back(marker);
        // The question is asked only if there is something to erase. Any answer but yes keeps the
        // old markers, and the new ones are added beside them.
        if (!beaconMarkers.empty() && ulvo::gui::wx::msgbox::AppMessageBox(
                                          ulvo::translate(L"Erase existing lap/split (beacon) markers?"),
                                          wxYES_NO | wxICON_QUESTION, this) == wxID_YES)
            log->removeMarkers(beaconMarkers);
        log->addMarkers(m_results);
    }
    AppProject* project = m_project.get();
    // The extra message is for the log that the track itself was built from, where new lap markers
    // could be expected to change the track too.
    const TrackPtr track = project ? project->getTrack() : TrackPtr();
    if (track && track->getSourceLogFile() == log)
        ulvo::gui::wx::msgbox::AppMessageBox(
            ulvo::translate(L"Markers applied.\n\nThis will not update the track definition."),
            wxOK | wxICON_INFORMATION, this);
}

// Erasing from the vector gives the next valid position, so the iterator moves on by hand only
// past panels that stay.
void LapBeaconDialog::onRemoveSelection()
{
    for (auto it = m_panels.begin(); it != m_panels.end();)
    {
        if (!(*it)->isSelected())
        {
            ++it;
            continue;
        }
        m_list->GetSizer()->Detach(*it);
        (*it)->Destroy();
        it = m_panels.erase(it);
    }
    m_list->FitInside();
    m_list->Layout();
    recalculate();
}

// Does nothing once 256 beacons exist. Otherwise the new beacon is selected, which deselects the
// others and signals the map; the caller still has to call recalculate().
void LapBeaconDialog::addBeacon(const ulvo::GeoPointZ& position, bool split)
{
    if (m_panels.size() >= kMaxBeacons)
        return;
    GpsLapBeacon beacon;
    beacon.geo = position;
    beacon.isSplit = split;
    selectPanel(createPanel(beacon));
}

// Puts a lap beacon where the log was at this time. Without a position nothing is added, but the
// old results are already gone.
void LapBeaconDialog::addLapBeaconAtTime(TimeValue time)
{
    clearResults();
    double longitude = 0.0, latitude = 0.0;
    if (!positionAtTime(time, longitude, latitude))
        return;
    addBeacon({longitude, latitude, 0.0}, false);
    recalculate();
}

void LapBeaconDialog::addSplitBeaconAtTime(TimeValue time)
{
    clearResults();
    double longitude = 0.0, latitude = 0.0;
    if (!positionAtTime(time, longitude, latitude))
        return;
    addBeacon({longitude, latitude, 0.0}, true);
    recalculate();
}

// Only the position changes: the beacon is copied from its panel and put back, so its split flag
// and its own range and window survive.
void LapBeaconDialog::moveSelectedBeaconToTime(TimeValue time)
{
    double longitude = 0.0, latitude = 0.0;
    LapBeaconPanel* panel = selectedPanel();
    if (!panel || !positionAtTime(time, longitude, latitude))
        return;
    GpsLapBeacon beacon = panel->beacon();
    beacon.geo = {longitude, latitude, 0.0};
    panel->setBeacon(beacon);
    recalculate();
}

void LapBeaconDialog::moveSelectedBeacon(const ulvo::GeoPointZ& position)
{
    LapBeaconPanel* panel = selectedPanel();
    if (!panel)
        return;
    GpsLapBeacon beacon = panel->beacon();
    beacon.geo = position;
    panel->setBeacon(beacon);
    recalculate();
}

// An index past the end is ignored. That also covers -1 cast to an unsigned size, since it becomes
// a huge number.
void LapBeaconDialog::selectBeacon(std::size_t index)
{
    if (index < m_panels.size())
        selectPanel(m_panels[index]);
}

// Leaves at most one panel selected; null or a panel not in the list clears the selection.
// Listeners are told only after all panels are updated, and only if some state changed, so
// repeated picks during a drag stay quiet.
void LapBeaconDialog::selectPanel(LapBeaconPanel* chosen)
{
    bool changed = false;
    for (LapBeaconPanel* panel : m_panels)
    {
        const bool selected = panel == chosen;
        changed = changed || selected != panel->isSelected();
        panel->setSelected(selected);
    }
    if (changed)
        selectionChanged()();
}

LapBeaconPanel* LapBeaconDialog::selectedPanel() const
{
    for (LapBeaconPanel* panel : m_panels)
        if (panel->isSelected())
            return panel;
    return nullptr;
}

// The position in the panel list, which is also the beacon's index in the stored settings, or -1
// without a selection.
int LapBeaconDialog::selectedIndex() const
{
    for (std::size_t i = 0; i < m_panels.size(); ++i)
        if (m_panels[i]->isSelected())
            return int(i);
    return -1;
}

bool LapBeaconDialog::isSelected(std::size_t index) const
{
    return index < m_panels.size() && m_panels[index]->isSelected();
}

// Reads both channels of the chosen log at one time. The two outputs are written only on success;
// a missing log fails silently, missing channels with a warning.
bool LapBeaconDialog::positionAtTime(TimeValue time, double& longitude, double& latitude)
{
    LogFile* log = m_log->currentLog();
    if (!log)
        return false;
    LogChannelPtr latitudeChannel = log->findChannel(m_latitude->selectedName());
    LogChannelPtr longitudeChannel = log->findChannel(m_longitude->selectedName());
    if (!latitudeChannel || !longitudeChannel)
    {
        ulvo::gui::wx::msgbox::AppWarningBox(
            ulvo::translate(
                L"The latitude/longitude channels must be configured\nbefore laps can be calculated."),
            wxOK, this);
        return false;
    }
    // Both readers convert to radians whatever unit the channels were logged in, so that is the
    // unit handed back for the beacon's position.
    const ulvo::units::UnitID radians(L"rad", L"angle");
    ChannelSampleReader latitudeReader(latitudeChannel, 16);
    ChannelSampleReader longitudeReader(longitudeChannel, 16);
    latitudeReader.convertToUnits(radians);
    longitudeReader.convertToUnits(radians);
    latitude = latitudeReader.valueAtTime(time.count()).toDouble();
    longitude = longitudeReader.valueAtTime(time.count()).toDouble();
    return true;
}

} // namespace ryn
