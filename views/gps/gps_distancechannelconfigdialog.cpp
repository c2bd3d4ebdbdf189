/*
 * Shows the project's distance settings as three switchable sources and hands back the edited
 * record. The constructor builds the controls, lays them out and then loads the settings; after
 * that each click on a box runs the enabling again. The unit boxes list private copies of
 * quantities from the project's unit system, and a chosen row is turned back into a unit name
 * through the same copy. The dialog writes to the project only in `accept`, from a record read
 * fresh out of the controls.
 */
#include "gps_distancechannelconfigdialog.h"

#include "project_appproject.h"
#include "views_channellistpicker.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_unitsystem.h"

#include <wx/sizer.h>

#include <utility>

namespace
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::ModelComboBox;

// Prefers the log file model's unit system and falls back to the predefined units. The result is
// borrowed, which is why `showUnits` copies the quantity it is given.
const ulvo::units::UnitsModel& distanceDialogUnits(AppProject& project)
{
    const auto system = project.logFileModel().getUnitSystem();
    return system ? system->effective() : ulvo::units::predefinedUnits();
}

// The unit's row in the quantity, -1 when it has none of that name.
int distanceDialogUnitRow(const ulvo::units::UnitQuantity& quantity, const ulvo::String& unit)
{
    // Names are compared exactly and the first match wins: in a quantity listing m, km and mile,
    // "km" gives 1 and "KM" gives -1.
    for (int row = 0; row < quantity.unitCount(); ++row)
    {
        if (quantity.units[static_cast<std::size_t>(row)].id.unit == unit)
            return row;
    }
    return -1;
}

// The chosen unit's name; empty when none is chosen.
ulvo::String chosenUnit(const ModelComboBox& combo, const ulvo::units::UnitQuantity* quantity)
{
    // The row is checked against the quantity before it serves as an index: with three units only
    // rows 0 to 2 pass. A missing quantity or an invalid index gives the empty name.
    const ulvo::ModelIndex chosen = combo.currentIndex();
    if (!quantity || !chosen.isValid() || chosen.row() < 0 || chosen.row() >= quantity->unitCount())
        return {};
    return quantity->units[static_cast<std::size_t>(chosen.row())].id.unit;
}

} // namespace

DistanceChannelConfigDialog::DistanceChannelConfigDialog(wxWindow* parent, AppProject* project)
    : Dialog(parent, ulvo::translate("Distance Channel Setup"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Must come first: the layout places these controls and `loadSettings` writes to them.
    buildControls(project);
    layoutControls();
    // The state shown when there is no project; with one, `loadSettings` overwrites all three.
    for (CheckBox* box : {m_useExisting, m_useSpeed, m_useGps})
        box->SetValue(true);
    // One slot serves all three, since `updateEnabling` reads the boxes itself and needs no
    // argument.
    for (CheckBox* box : {m_useGps, m_useExisting, m_useSpeed})
        box->clicked.connect(this, [this](bool) { updateEnabling(); });
    loadSettings(project);
}

DistanceChannelConfigDialog::~DistanceChannelConfigDialog() = default;

void DistanceChannelConfigDialog::buildControls(AppProject* project)
{
    // The pointers own nothing: each control is a child of the dialog or of the tab control, and
    // wxWidgets destroys it with its parent.
    m_useExisting = new CheckBox(this, ulvo::translate("Use existing channel - First available from:"));
    m_useSpeed =
        new CheckBox(this, ulvo::translate("Or generate 'Calculated Distance' from a speed channel:"));
    m_useGps = new CheckBox(this, ulvo::translate("Or generate 'Calculated Distance' from GPS:"));
    m_distancePicker = new ryn::ChannelListPicker(this, project);
    m_speedPicker = new ryn::ChannelListPicker(this, project);
    m_gpsTabs = new ulvo::gui::wx::TabControl(this, ulvo::gui::wx::TabControl::MinimalTabBar);
    // The GPS pickers have the tab control as parent because they become its pages below.
    m_latitudePicker = new ryn::ChannelListPicker(m_gpsTabs, project);
    m_longitudePicker = new ryn::ChannelListPicker(m_gpsTabs, project);
    m_gpsValidPicker = new ryn::ChannelListPicker(m_gpsTabs, project);
    const std::pair<ryn::ChannelListPicker*, const wchar_t*> pages[] = {
        {m_latitudePicker, L"Latitude"}, {m_longitudePicker, L"Longitude"}, {m_gpsValidPicker, L"GPS Valid"}};
    for (const auto& [picker, title] : pages)
    {
        ulvo::gui::wx::PageInfo info;
        info.title = ulvo::translate(title);
        m_gpsTabs->addPage(picker, info);
    }
    m_distanceUnits = new ModelComboBox(this, wxCB_READONLY);
    m_speedUnits = new ModelComboBox(this, wxCB_READONLY);
    m_latLonUnits = new ModelComboBox(this, wxCB_READONLY);
}

void DistanceChannelConfigDialog::layoutControls()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    const int pickerHeight = ulvo::gui::wx::ScaleForDpi(this, 120);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Adds one source as a block: box, channel list, labelled units row. The first block finds the
    // column empty and gets no top margin, later ones get double spacing, so the calls below set
    // the order on screen.
    const auto source =
        [&](CheckBox* box, wxWindow* channels, const wchar_t* unitsLabel, ModelComboBox* units)
    {
        column->Add(box, 0, wxEXPAND | wxTOP, column->IsEmpty() ? 0 : 2 * spacing);
        // The GPS pickers sit below their tab bar.
        const int tabBar = channels == m_gpsTabs ? ulvo::gui::wx::ScaleForDpi(this, 32) : 0;
        // Unscaled, a plain list gets a minimum height of 120 and the tabs 152, which leaves the
        // GPS lists as tall as the others.
        channels->SetMinSize(wxSize(-1, pickerHeight + tabBar));
        // Proportion 1 shares spare height equally among the three lists; the other rows keep
        // theirs.
        column->Add(channels, 1, wxEXPAND | wxTOP, spacing);
        auto* unitsRow = new wxBoxSizer(wxHORIZONTAL);
        unitsRow->Add(new ulvo::gui::wx::Label(this, ulvo::translate(unitsLabel)), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        unitsRow->Add(units, 1, wxEXPAND);
        column->Add(unitsRow, 0, wxEXPAND | wxTOP, spacing);
    };
    source(m_useExisting, m_distancePicker, L"Source Distance Units", m_distanceUnits);
    source(m_useSpeed, m_speedPicker, L"Source Speed Units", m_speedUnits);
    source(m_useGps, m_gpsTabs, L"Source Lat/Lon Units", m_latLonUnits);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    buttons->AddSpacer(spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));
    column->Add(buttons, 0, wxEXPAND | wxTOP, 2 * spacing);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
    // Not scaled: the dialog grows to its contents when it opens.
    SetSize(wxSize(400, 300));
    Centre();
}

void DistanceChannelConfigDialog::loadSettings(AppProject* project)
{
    // Stored before the test, so loading null makes `accept` write nothing, while the controls
    // keep what they showed.
    m_project = project;
    if (project)
    {
        const ryn::DistanceChannelSettings& settings = project->distanceConfig();
        m_useExisting->SetValue(settings.useDistanceChannel);
        m_useSpeed->SetValue(settings.useSpeedChannel);
        m_useGps->SetValue(settings.useGps);
        m_distancePicker->setChannels(settings.distanceChannels);
        m_speedPicker->setChannels(settings.speedChannels);
        m_latitudePicker->setChannels(settings.latitudeChannels);
        m_longitudePicker->setChannels(settings.longitudeChannels);
        m_gpsValidPicker->setChannels(settings.gpsValidChannels);
        // Latitude and longitude are angles, hence the angle quantity. A quantity that is not
        // found arrives as null and leaves its box with nothing to choose.
        const ulvo::units::UnitsModel& units = distanceDialogUnits(*project);
        showUnits(*m_distanceUnits, m_distanceQuantity, units.findQuantity(L"distance"),
                  settings.distanceUnits);
        showUnits(*m_speedUnits, m_speedQuantity, units.findQuantity(L"speed"), settings.speedUnits);
        showUnits(*m_latLonUnits, m_angleQuantity, units.findQuantity(L"angle"), settings.latLonUnits);
    }
    updateEnabling();
}

ryn::DistanceChannelSettings DistanceChannelConfigDialog::settingsFromControls() const
{
    // Starts from a default record, so a field added to the settings must be read here too, or
    // `accept` would replace the project's value with the default. Lists and units of unticked
    // sources are kept as well.
    ryn::DistanceChannelSettings settings;
    settings.useDistanceChannel = m_useExisting->GetValue();
    settings.useSpeedChannel = m_useSpeed->GetValue();
    settings.useGps = m_useGps->GetValue();
    m_distancePicker->channels(settings.distanceChannels);
    m_speedPicker->channels(settings.speedChannels);
    m_latitudePicker->channels(settings.latitudeChannels);
    m_longitudePicker->channels(settings.longitudeChannels);
    m_gpsValidPicker->channels(settings.gpsValidChannels);
    settings.distanceUnits = chosenUnit(*m_distanceUnits, m_distanceQuantity.get());
    settings.speedUnits = chosenUnit(*m_speedUnits, m_speedQuantity.get());
    settings.latLonUnits = chosenUnit(*m_latLonUnits, m_angleQuantity.get());
    return settings;
}

void DistanceChannelConfigDialog::accept()
{
    // Without a project there is nowhere to write, but the dialog still closes.
    if (m_project)
        m_project->setDistanceConfig(settingsFromControls());
    Dialog::accept();
}

void DistanceChannelConfigDialog::showUnits(ModelComboBox& combo,
                                            std::unique_ptr<ulvo::units::UnitQuantity>& held,
                                            const ulvo::units::UnitQuantity* quantity,
                                            const ulvo::String& unit)
{
    std::unique_ptr<ulvo::units::UnitQuantity> copy;
    if (quantity)
        copy = std::make_unique<ulvo::units::UnitQuantity>(*quantity);
    // The box moves to the new copy before the old one is freed by the assignment to `held`; the
    // other way round it would briefly point at a deleted model.
    combo.setModel(copy.get());
    held = std::move(copy);
    // Looked up after the model change, as the row belongs to the new list. A name not found gives
    // -1 and so an invalid index, which means no choice.
    const int row = held ? distanceDialogUnitRow(*held, unit) : -1;
    combo.setSelection(row < 0 ? ulvo::ModelIndex() : ulvo::ModelIndex(row, 0));
}

void DistanceChannelConfigDialog::updateEnabling()
{
    // The sources do not exclude each other: any mix of boxes may be ticked, none included.
    const bool existing = m_useExisting->GetValue();
    const bool gps = m_useGps->GetValue();
    const bool speed = m_useSpeed->GetValue();
    m_distancePicker->Enable(existing);
    m_distanceUnits->Enable(existing);
    m_latitudePicker->Enable(gps);
    m_longitudePicker->Enable(gps);
    m_gpsValidPicker->Enable(gps);
    m_latLonUnits->Enable(gps);
    m_speedPicker->Enable(speed);
    m_speedUnits->Enable(speed);
}
