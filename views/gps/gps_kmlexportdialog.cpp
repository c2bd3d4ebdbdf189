/*
 * Builds the KML export dialog and turns its controls into the options of an export run. The
 * overall data range produces the list of segments, and the selected ones are edited in the
 * controls beside it, with `m_showingSegment` keeping display and editing from feeding each other.
 * An export validates the controls into `m_options`, stores the channel choices in the project,
 * asks for a path, resolves the segments and hands the options to a modeless progress dialog.
 * Until that run ends, `m_run` blocks another. `m_log` is the log that channel names are checked
 * against.
 */
#include "gps_kmlexportdialog.h"

#include "gps_kmlexportprogressdialog.h"

#include "project_appproject.h"
#include "settings_usersettings.h"
#include "views_channelpicker.h"
#include "views_datarangeeditor.h"
#include "views_logsourcepicker.h"

#include "log_layers.h"
#include "log_logfilemodel.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_placement.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"
#include "ulvo_unitsystem.h"

#include <wx/sizer.h>

#include <algorithm>

namespace
{

using ulvo::gui::wx::Label;

// Upper limit on the colours taken from the project's palette for the segments.
constexpr int kPaletteColours = 30;
// These values are the data behind the entries of the altitude mode box and go into the track
// parameters unchanged. Absolute is the one mode here that uses an altitude channel.
constexpr std::int32_t kAbsolute = 3;
constexpr std::int32_t kClampToGround = 1;
// Project setting keys, written by `onExport` and read by `loadChannels`; after a rename, choices
// stored under the old key are no longer found.
const wchar_t* const kLatitudeKey = L"KmlExportDialog/latitude_channel";
const wchar_t* const kLongitudeKey = L"KmlExportDialog/longitude_channel";
const wchar_t* const kGpsValidKey = L"KmlExportDialog/gps_valid_channel";

ryn::LogFile* defaultKmlLog(AppProject& project)
{
    // The main log wins, then the project's first log; null means there is neither. The log may
    // still be unloaded, so both callers test that themselves.
    ryn::LogFile* log = project.getLayers().getMainLogFile();
    if (!log && project.logFileCount() > 0)
        log = project.logFileAt(0);
    return log;
}

std::uint32_t packedColour(const ulvo::gui::wx::Colour& colour)
{
    // Red goes into the lowest byte and alpha into the highest: red 1, green 2, blue 3, alpha 255
    // gives 0xFF030201. Each part is widened before its shift, because 255 shifted by 24 does not
    // fit a signed 32-bit int.
    return std::uint32_t(colour.red) | std::uint32_t(colour.green) << 8 | std::uint32_t(colour.blue) << 16 |
           std::uint32_t(colour.alpha) << 24;
}

ulvo::gui::wx::Colour unpackedColour(std::uint32_t colour)
{
    // The inverse: each shift brings one part down to the low byte and the cast drops the rest.
    // 0xFF030201 shifted by 8 is 0xFF0302, whose low byte is green 2.
    return ulvo::gui::wx::Colour{static_cast<unsigned char>(colour), static_cast<unsigned char>(colour >> 8),
                                 static_cast<unsigned char>(colour >> 16),
                                 static_cast<unsigned char>(colour >> 24)};
}

void warnKmlExport(const ulvo::String& text, wxWindow* parent)
{
    ulvo::gui::wx::msgbox::AppWarningBox(text, wxOK, parent);
}

bool askKmlDestination(wxWindow* parent, ulvo::String& path)
{
    UserSettings& settings = UserSettings::instance();
    ulvo::gui::wx::FileDialog dialog(parent, ulvo::translate("Export KML"), settings.kmlFolder(),
                                     ulvo::String(), ulvo::translate("KML Files (*.kml)|*.kml"),
                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.SetName(L"filedlg");
    // A cancel leaves both `path` and the stored folder as they were.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    // Remembered as soon as a file is chosen, whatever becomes of the export, so the next file
    // dialog opens in the same folder.
    settings.setKmlFolder(ulvo::fs::parentPath(path));
    settings.save();
    return !path.empty();
}

bool drawKmlSegmentCell(const ryn::KmlSegment& row, ulvo::FieldTraitsDrawParams& params)
{
    ulvo::gui::wx::GridCellRenderInfo& info = params.state;
    params.renderer.prepare(info);
    // The background goes first, or it would cover the swatch. The swatch gets the cell less 2
    // pixels on each side: a 40 by 20 cell leaves 36 by 16.
    params.renderer.drawParts(info, ulvo::gui::wx::kCellPartBackground);
    info.contentRect = info.cellRect;
    info.contentRect.Deflate(2, 2);
    ulvo::gui::wx::drawColourSwatch(2, info, unpackedColour(row.colour), true);
    return true;
}

} // namespace

KmlExportDialog::SaveChooser& KmlExportDialog::saveChooser()
{
    // One chooser for the whole process, first set to the file dialog. It is returned by
    // reference, so assigning to it replaces the dialog for all later exports.
    static SaveChooser chooser = &askKmlDestination;
    return chooser;
}

KmlExportDialog* KmlExportDialog::open(wxWindow* parent, AppProject* project)
{
    // Makes the constructor's check in advance and answers with a warning and null instead of an
    // exception, so callers must expect null. A project without logs still gets a dialog;
    // `collectOptions` refuses the export as long as no log is chosen.
    ryn::LogFile* log = project ? defaultKmlLog(*project) : nullptr;
    if (log && !log->isLoaded())
    {
        warnKmlExport(ulvo::translate("Log not loaded"), parent);
        return nullptr;
    }
    return new KmlExportDialog(parent, ulvo::translate("Export KML"), project);
}

KmlExportDialog::KmlExportDialog(wxWindow* parent, const ulvo::String& title, AppProject* project)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), m_project(project)
{
    ryn::LogFile* log = project ? defaultKmlLog(*project) : nullptr;
    // Thrown before any control exists, for callers that construct the dialog directly instead of
    // through `open`.
    if (log && !log->isLoaded())
        throw ulvo::Exception(ulvo::translate("Log not loaded"));
    m_log = ryn::LogFilePtr(log);
    // Index 2 is the colour column. The hook is set before `layoutControls` gives the list to the
    // grid and its renderer.
    m_segments.traits().columns()[2].drawFunction = &drawKmlSegmentCell;
    buildControls();
    layoutControls();
    m_logSource->setSource(project);
    m_logSource->selectLog(log);
    m_options.logSource = m_log;
    loadChannels();
    m_range->setContext(project);
    m_segmentRange->setContext(project);
    // Called by hand for the first list, since `rangeChanged` is not connected yet.
    replaceSegments(m_range->handler().dataRange());
    // Connected after the filling above, so none of it runs a slot. Otherwise setting the sample
    // count, for one, would tick the smoothing box.
    connectControls();
    updateExportButton();
}

KmlExportDialog::~KmlExportDialog()
{
    // The segment list is a member and is destroyed before the base class destroys the child
    // windows, so the grid must let go of it first.
    m_editor->setModel(nullptr);
}

void KmlExportDialog::buildControls()
{
    using namespace ulvo::gui::wx;
    // -1 has all bits set, so this leaves every mode but Layer. The editor for a single segment
    // further down gets the plain -1.
    constexpr std::int32_t allButLayer = -1 & ~std::int32_t(DataRangeMode::Layer);
    m_range = new ryn::DataRangeEditor(this, allButLayer);
    m_latitude = new ryn::ChannelPicker(this, 0);
    m_longitude = new ryn::ChannelPicker(this, 0);
    m_units = new ModelComboBox(this, wxCB_READONLY);
    m_gpsValid = new ryn::ChannelPicker(this, 0);
    m_smoothing = new CheckBox(this, ulvo::translate("Smoothing"));
    // By the tooltip's formula the initial 5 averages 11 samples, and the limits 2 and 500 average
    // 5 and 1001. `loadChannels` clamps to the same limits, so change them together.
    m_samples = new SpinBox(this, 2, 500, 5);
    m_rejection = new CheckBox(this, ulvo::translate("Error Rejection"));
    const ulvo::String smoothingTip = ulvo::translate("Smoothing: Non-causally averages (2N + 1) samples.");
    // The casts give the braced list one element type; the three pointer types differ.
    for (wxWindow* window : {static_cast<wxWindow*>(m_smoothing), static_cast<wxWindow*>(m_samples),
                             static_cast<wxWindow*>(m_rejection)})
        window->SetToolTip(smoothingTip);
    m_altitudeMode = new DataBoundComboBox<std::int32_t>(this);
    // The entries are KML's own words for the altitude modes, so unlike the labels they are not
    // translated.
    m_altitudeMode->Append(L"absolute", kAbsolute);
    m_altitudeMode->Append(L"clampToGround", kClampToGround);
    m_altitudeMode->Append(L"relativeToGround", 2);
    m_altitudeMode->selectValue(kClampToGround);
    m_altitudeMode->SetToolTip(ulvo::translate("Defaults to absolute when an altitude channel is provided."));
    m_altitude = new ryn::ChannelPicker(this, 0);
    m_altitude->SetToolTip(
        ulvo::translate("Optional channel. If left blank, altitude mode will default to clampToGround."));
    for (ryn::ChannelPicker* picker : {m_latitude, m_longitude, m_gpsValid, m_altitude})
        picker->setSource(m_project.get());
    m_name = new TextEdit(this, ulvo::String());
    m_description = new RichTextEdit(this, ulvo::String(), wxTE_MULTILINE);
    m_description->SetName(L"text");
    m_lineWidth = new SpinBox(this, 0, 10, 4);
    m_logSource = new LogSourcePicker(this);
    m_logSource->SetMinSize(wxSize(int(ScaleForDpi(this, 200u)), -1));
    // Not a window itself: its grid and buttons come from `create` in `layoutControls`, so
    // `grid()` and `addButton()` are used only after that.
    m_editor = std::make_unique<GenericModelEditor>();
    m_segmentName = new TextEdit(this, ulvo::String());
    m_segmentRange = new ryn::DataRangeEditor(this, -1);
    m_segmentColour = new ColourPicker(this);
    m_export = new Button(this, ulvo::translate("Export..."));
    // Return exports, whatever control holds the keys.
    m_export->SetDefault();
    m_cancel = CreateCancelButton(this);
}

void KmlExportDialog::layoutControls()
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    const auto section = [&](wxBoxSizer* column, const char* title)
    {
        column->Add(new LabelDivider(this, ulvo::translate(title)), 0, wxEXPAND | wxTOP,
                    column->IsEmpty() ? 0 : spacing);
    };
    const auto grid = [&]
    {
        auto* rows = new wxFlexGridSizer(2, spacing, spacing);
        rows->AddGrowableCol(1);
        return rows;
    };
    // Adds exactly two cells, as the grid fills its two columns in order. A null label becomes an
    // empty one, which keeps the control in the second column.
    const auto row = [&](wxFlexGridSizer* rows, const char* label, wxWindow* control)
    {
        rows->Add(new Label(this, label ? ulvo::translate(label) : ulvo::String()), 0,
                  wxALIGN_CENTER_VERTICAL);
        rows->Add(control, 0, wxEXPAND);
    };

    auto* left = new wxBoxSizer(wxVERTICAL);
    section(left, "Data Range");
    left->Add(m_range, 0, wxEXPAND | wxTOP, spacing);
    section(left, "GPS Mapping");
    wxFlexGridSizer* mapping = grid();
    row(mapping, "Latitude Channel", m_latitude);
    row(mapping, "Longitude Channel", m_longitude);
    row(mapping, "Units", m_units);
    row(mapping, "GPS Valid Channel", m_gpsValid);
    auto* smoothing = new wxBoxSizer(wxHORIZONTAL);
    smoothing->Add(m_smoothing, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    smoothing->Add(m_samples, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    smoothing->Add(new Label(this, ulvo::translate("samples")), 0, wxALIGN_CENTER_VERTICAL);
    // Fills the label column for the smoothing row; without it every later label and control would
    // swap columns.
    mapping->Add(new Label(this, ulvo::String()));
    mapping->Add(smoothing, 0, wxEXPAND);
    row(mapping, nullptr, m_rejection);
    row(mapping, "Altitude Mode", m_altitudeMode);
    row(mapping, "Altitude Channel", m_altitude);
    left->Add(mapping, 0, wxEXPAND | wxTOP, spacing);
    section(left, "General Settings");
    wxFlexGridSizer* general = grid();
    row(general, "Name", m_name);
    general->Add(new Label(this, ulvo::translate("Description")), 0, wxALIGN_TOP);
    m_description->SetMinSize(wxSize(-1, int(ScaleForDpi(this, 60u))));
    general->Add(m_description, 1, wxEXPAND);
    row(general, "Line Width", m_lineWidth);
    row(general, "Log Source", m_logSource);
    left->Add(general, 0, wxEXPAND | wxTOP, spacing);

    auto* right = new wxBoxSizer(wxVERTICAL);
    section(right, "KML Segments");
    // Creates the grid and its buttons, so it has to run before the model, the renderer and the
    // column stretch are set.
    wxBoxSizer* segments = m_editor->create(
        this, GenericModelEditor::kHeader | GenericModelEditor::kSorted | GenericModelEditor::kAddButton |
                  GenericModelEditor::kRemoveButton | GenericModelEditor::kRemoveThroughModel |
                  GenericModelEditor::kUpButton | GenericModelEditor::kDownButton);
    m_editor->setModel(&m_segments);
    m_editor->setCellRenderer(
        ulvo::RCPtr<IGridCellRenderer>(new ulvo::ModelTraitsRenderer<ryn::KmlSegmentList>(m_segments)));
    m_editor->stretchLastColumn();
    right->Add(segments, 1, wxEXPAND | wxTOP, spacing);
    section(right, "Edit Selected KML Segment(s)");
    wxFlexGridSizer* edit = grid();
    row(edit, "Name", m_segmentName);
    edit->Add(new Label(this, ulvo::String()));
    edit->Add(m_segmentRange, 0, wxEXPAND);
    row(edit, "Colour", m_segmentColour);
    right->Add(edit, 0, wxEXPAND | wxTOP, spacing);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 1, wxEXPAND | wxRIGHT, 2 * spacing);
    columns->Add(right, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_export, 0, wxRIGHT, spacing);
    buttons->Add(m_cancel);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(columns, 1, wxEXPAND | wxALL, spacing);
    border->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(border);
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, {900, 620}));
    Centre();
}

void KmlExportDialog::connectControls()
{
    m_range->rangeChanged.connect(this, [this](const ryn::DataRange& range) { replaceSegments(range); });
    m_altitudeMode->dataChanged.connect(this, [this](std::int32_t mode) { onAltitudeModeChanged(mode); });
    // Touching the sample count is taken as a wish to smooth, so it ticks the box.
    m_samples->valueChanged.connect(this, [this](int) { m_smoothing->SetValue(true); });
    m_logSource->indexChanged.connect(this, [this](ulvo::ModelIndex) { onLogSourceChanged(); });
    m_editor->grid()->selectionChanged.connect(this,
                                               [this](ulvo::ModelSelection&) { showSelectedSegment(); });
    // The name, range and colour controls all write through `editSelected`, so one edit reaches
    // every selected segment.
    m_segmentName->textEdited.connect(this, [this](const ulvo::String& text)
                                      { editSelected([&](ryn::KmlSegment& s) { s.name = text; }); });
    m_segmentRange->rangeChanged.connect(this, [this](const ryn::DataRange& range)
                                         { editSelected([&](ryn::KmlSegment& s) { s.dataRange = range; }); });
    m_segmentColour->colourChanged.connect(this,
                                           [this](const ulvo::gui::wx::SmartColour& colour)
                                           {
                                               const std::uint32_t packed = packedColour(colour.colour());
                                               editSelected([&](ryn::KmlSegment& s) { s.colour = packed; });
                                           });
    m_editor->addButton()->clicked.connect(this,
                                           [this]
                                           {
                                               // Only the name is set; range and colour keep the
                                               // defaults of a new segment.
                                               ryn::KmlSegment segment;
                                               segment.name = ulvo::translate("Name");
                                               m_segments.append(segment);
                                               showSelectedSegment();
                                           });
    // Moving or removing rows can put another segment under the selected row, so the controls are
    // filled again. For changes made by `editSelected` the flag turns this call into a no-op.
    m_segments.changedSignal().connect(this, [this] { showSelectedSegment(); });
    m_export->clicked.connect(this, [this] { onExport(); });
    m_cancel->clicked.connect(this, [this] { reject(); });
}

void KmlExportDialog::loadChannels()
{
    ryn::TrackParams& params = m_options.trackParams;
    // The defaults come first because their channel names are the fallbacks below. The project
    // overrides only the latitude, longitude and GPS valid names; the other values shown are the
    // defaults.
    params.applyDefaults(m_log.get());
    AppProject* project = m_project.get();
    const auto pick = [&](ryn::ChannelPicker& picker, const wchar_t* key, const ulvo::String& fallback)
    {
        const ulvo::Variant stored = project ? project->projectSetting(key) : ulvo::Variant();
        bool isStored = false;
        const ulvo::String text = stored.toString(&isStored);
        // A stored text wins over the default, and there is no second try: if the stored name is
        // missing from the log, the picker stays blank even when the log has the default channel.
        const ulvo::String name = isStored ? text : fallback;
        picker.setChannel(m_log && !name.empty() && m_log->hasChannel(name) ? name : ulvo::String());
    };
    pick(*m_latitude, kLatitudeKey, params.latitudeChannel);
    pick(*m_longitude, kLongitudeKey, params.longitudeChannel);
    pick(*m_gpsValid, kGpsValidKey, params.gpsValidChannel);
    m_altitude->setChannel(params.altitudeChannel);
    m_altitudeMode->selectValue(params.altitudeMode);
    // Set by hand, as the slot that reacts to the altitude mode is not connected during
    // construction.
    m_altitude->Enable(params.altitudeMode == kAbsolute);
    m_smoothing->SetValue(params.gpsSmoothing);
    // Brought into the spin box's limits: 1 becomes 2 and 900 becomes 500.
    m_samples->SetValue(int(std::clamp<std::uint32_t>(params.gpsSmoothSamples, 2, 500)));
    m_rejection->SetValue(params.gpsErrorRejection);
    showUnits();
}

void KmlExportDialog::showUnits()
{
    AppProject* project = m_project.get();
    if (!project)
        return;
    const auto system = project->logFileModel().getUnitSystem();
    const ulvo::units::UnitsModel& units = system ? system->effective() : ulvo::units::predefinedUnits();
    const ulvo::units::UnitQuantity* angle = units.findQuantity(L"angle");
    std::unique_ptr<ulvo::units::UnitQuantity> copy =
        angle ? std::make_unique<ulvo::units::UnitQuantity>(*angle) : nullptr;
    // The box gets the new copy before the assignment below frees the old one, so it does not
    // point at a deleted model in between.
    m_units->setModel(copy.get());
    m_angle = std::move(copy);
    // The unit preselected is the lat/lon unit of the project's distance settings. If the angle
    // quantity does not list it, no row is selected here.
    const ulvo::String wanted = project->distanceConfig().latLonUnits;
    for (int row = 0; m_angle && row < m_angle->unitCount(); ++row)
        if (m_angle->units[std::size_t(row)].id.unit == wanted)
            m_units->setSelection(ulvo::ModelIndex(row, 0));
}

std::vector<std::uint32_t> KmlExportDialog::palette() const
{
    std::vector<std::uint32_t> colours;
    if (AppProject* project = m_project.get())
    {
        ryn::Palette& palette = project->getPalette();
        // The smaller of the limit and the palette's size: 12 channel colours give 12, 100 give
        // 30. Without a project the result is empty.
        const unsigned count = std::min<unsigned>(kPaletteColours, palette.channelColourCount());
        for (unsigned i = 0; i < count; ++i)
            colours.push_back(packedColour(palette.getColour(i, 0).colour()));
    }
    return colours;
}

void KmlExportDialog::replaceSegments(const ryn::DataRange& range)
{
    // Replaces the whole list, so a change of the overall range discards names, ranges and colours
    // edited by hand.
    m_segments.assign(ryn::kmlSegmentsFor(range, palette()));
    // Selects the first segment so that the edit controls have something to show; an empty list
    // has no such row.
    if (m_segments.count() > 0)
        m_editor->setSelection(ulvo::ModelSelection(m_segments.index(0, 0)));
    showSelectedSegment();
}

std::vector<int> KmlExportDialog::selectedRows() const
{
    std::vector<int> rows = m_editor->rootSelection().rows();
    // The selection can name rows the list no longer has, and the callers use the rows as indices.
    // With three segments, rows 1 and 3 leave only 1.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](int row) { return row < 0 || row >= m_segments.count(); }),
               rows.end());
    return rows;
}

void KmlExportDialog::showSelectedSegment()
{
    const std::vector<int> rows = selectedRows();
    // With nothing selected the controls keep their last contents. With several rows selected, the
    // first one is shown.
    if (rows.empty() || m_showingSegment)
        return;
    // Filling the controls can raise their change signals. With the flag up `editSelected` ignores
    // them; otherwise showing the first segment would copy its values over all the selected ones.
    m_showingSegment = true;
    const ryn::KmlSegment& segment = m_segments.element(rows.front());
    // Equal text is not written again, which leaves the caret in place. `ChangeValue`, unlike
    // `SetValue`, sends no text event.
    if (m_segmentName->GetValue() != segment.name)
        m_segmentName->ChangeValue(segment.name);
    m_segmentRange->setRange(segment.dataRange);
    m_segmentColour->setColour(ulvo::gui::wx::SmartColour(unpackedColour(segment.colour)));
    m_showingSegment = false;
}

void KmlExportDialog::editSelected(const std::function<void(ryn::KmlSegment&)>& edit)
{
    if (m_showingSegment)
        return;
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    // Raised around the notification below, which runs `showSelectedSegment` through the changed
    // signal; without the flag that would refill the control the user is working in.
    m_showingSegment = true;
    for (const int row : rows)
        edit(m_segments.element(row));
    // The segments were changed in place, so the list has to be told; one notice covers all the
    // rows.
    m_segments.notifyAllChanged();
    m_showingSegment = false;
    m_editor->grid()->Refresh();
}

void KmlExportDialog::onAltitudeModeChanged(std::int32_t mode)
{
    if (mode != kAbsolute)
    {
        // Emptying the picker matters as much as disabling it: `collectOptions` takes a chosen
        // altitude channel to mean absolute, so a name left here would override the new mode.
        m_altitude->setChannel(ulvo::String());
        m_altitude->Enable(false);
        return;
    }
    if (!m_log || !m_altitude->selectedName().empty())
        return;
    m_altitude->Enable(true);
    // Tried in this order, and the first name the log has is picked. If it has neither, the picker
    // stays blank for the user to fill.
    for (const wchar_t* name : {L"gps altitude", L"gps_altitude"})
        if (m_log->hasChannel(name))
        {
            m_altitude->setChannel(name);
            return;
        }
}

void KmlExportDialog::onLogSourceChanged()
{
    ryn::LogFile* chosen = m_logSource->currentLog();
    // Also ends the call at once if putting the old log back, as below, raises the signal again.
    if (chosen == m_log.get())
        return;
    if (!chosen || !chosen->isLoaded())
    {
        // Keep exporting the log that was loaded rather than one with no data yet.
        m_logSource->selectLog(m_log.get());
        warnKmlExport(ulvo::translate("Log not loaded"), this);
        return;
    }
    // The channel pickers keep their names; `collectOptions` checks them against the new log.
    m_log = ryn::LogFilePtr(chosen);
    m_options.logSource = m_log;
}

ulvo::String KmlExportDialog::collectOptions()
{
    // The result is the message to show, or an empty text on success. A failure can leave
    // `m_options` partly written, but the next attempt sets those fields again.
    if (!m_log)
        return ulvo::translate("Invalid Log Source");
    ryn::TrackParams& params = m_options.trackParams;
    m_options.logSource = m_log;
    params.useGpsTrackMapping = true;
    m_options.name = m_name->GetValue();
    m_options.description = m_description->GetValue();
    // A chosen altitude channel means absolute, whatever the box says. This is settled before the
    // checks, since only absolute requires the altitude channel.
    params.altitudeMode = m_altitude->selectedName().empty() ? m_altitudeMode->value() : kAbsolute;
    std::vector<ulvo::String> lines;
    // Collects problems instead of stopping at the first. With no latitude chosen and a GPS valid
    // channel the log lacks, the user sees both lines in one message. A blank optional channel is
    // no problem and clears its target.
    const auto check = [&](ryn::ChannelPicker& picker, const char* role, ulvo::String& target, bool required)
    {
        const ulvo::String name = picker.selectedName();
        if (name.empty())
        {
            if (required)
                lines.push_back(ulvo::translate("%0 channel not selected").arg(ulvo::translate(role)));
            else
                target.clear();
        }
        else if (!m_log->hasChannel(name))
            lines.push_back(
                ulvo::translate("'%0' not found for %1 channel").arg(name).arg(ulvo::translate(role)));
        else
            target = name;
    };
    check(*m_latitude, "Latitude", params.latitudeChannel, true);
    check(*m_longitude, "Longitude", params.longitudeChannel, true);
    check(*m_gpsValid, "GPS Valid", params.gpsValidChannel, false);
    if (params.altitudeMode == kAbsolute)
        check(*m_altitude, "Altitude", params.altitudeChannel, true);
    else
        params.altitudeChannel.clear();
    if (!lines.empty())
    {
        ulvo::String message = lines.front();
        for (std::size_t i = 1; i < lines.size(); ++i)
            message += L"\n" + lines[i];
        return message;
    }
    m_options.lineWidth = m_lineWidth->GetValue();
    params.gpsErrorRejection = m_rejection->GetValue();
    params.gpsSmoothing = m_smoothing->GetValue();
    params.gpsSmoothSamples = std::uint32_t(m_samples->GetValue());
    const ulvo::String unit = m_units->currentText();
    // Only these three spellings are accepted; any other angle unit, or no choice at all, stops
    // the export.
    if (unit != L"deg" && unit != L"rad" && unit != L"rev")
        return ulvo::translate("Could not get GPS units.");
    params.gpsUnits = ulvo::units::UnitID(unit, L"angle");
    if (m_segments.count() == 0)
        return ulvo::translate("No KML segments to export.");
    // Filled anew on each attempt. `onExport` resolves the segments in `m_options`, so the list on
    // screen keeps them as entered.
    m_options.segments.assign(m_segments.elements().begin(), m_segments.elements().end());
    return ulvo::String();
}

void KmlExportDialog::onExport()
{
    // One run at a time, since `m_run` can track only one.
    if (m_run)
        return;
    if (const ulvo::String message = collectOptions(); !message.empty())
    {
        warnKmlExport(message, this);
        return;
    }
    if (AppProject* project = m_project.get())
    {
        // Stored before the path is asked for, so the choices survive a cancelled file dialog and
        // are offered when the dialog is next built.
        project->setProjectSetting(kLatitudeKey, ulvo::Variant(m_latitude->selectedName()));
        project->setProjectSetting(kLongitudeKey, ulvo::Variant(m_longitude->selectedName()));
        project->setProjectSetting(kGpsValidKey, ulvo::Variant(m_gpsValid->selectedName()));
        project->setModified();
    }
    ulvo::String path;
    // An unset chooser counts as a cancel.
    if (!saveChooser() || !saveChooser()(this, path))
        return;
    m_options.outputPath = path;
    // A blank name becomes the chosen path. The name box stays blank and is read again next time,
    // so another export to another path gets that path as its name.
    if (m_options.name.empty())
        m_options.name = path;
    // Has to run after `collectOptions` has copied the segments and before the progress dialog is
    // given the options.
    ryn::resolveKmlSegments(m_options, m_range->handler());
    auto* run = new KmlExportProgressDialog(this, m_options);
    run->setDestroyOnClose(true);
    m_run = run;
    // Accepting and rejecting end the run alike: the pointer is dropped and the export button
    // comes back. Both slots are connected before the dialog is shown, so a quick end is not
    // missed.
    const auto ended = [this]
    {
        m_run = nullptr;
        updateExportButton();
    };
    run->accepted.connect(this, ended);
    run->rejected.connect(this, ended);
    // Over the dialog that started it, not where the window manager puts new windows.
    ulvo::gui::wx::centreOverParentWhenShown(run);
    run->Show();
    updateExportButton();
}

void KmlExportDialog::updateExportButton()
{
    // Follows `m_run`, so it has to be called after each change of that pointer.
    m_export->Enable(!m_run);
}
