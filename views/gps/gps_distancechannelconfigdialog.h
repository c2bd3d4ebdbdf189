#pragma once
// "Distance Channel Setup": where the project's distance comes from. Each of the three sources (an
// existing distance channel, a speed channel, GPS positions) is switched on by its own box, and
// its controls are enabled only while that box is ticked.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_unitquantity.h"

#include "log_distancesettings.h"

#include <memory>

class AppProject;

namespace ryn
{
class ChannelListPicker;
}

namespace ulvo::gui::wx
{
class CheckBox;
class ModelComboBox;
class TabControl;
} // namespace ulvo::gui::wx

class DistanceChannelConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    DistanceChannelConfigDialog(wxWindow* parent, AppProject* project);
    ~DistanceChannelConfigDialog() override;

    // Fills the boxes, pickers and unit choices from the project's distance settings.
    void loadSettings(AppProject* project);
    void load(AppProject* project) { loadSettings(project); }
    // Each source's controls follow its box; the boxes themselves are left alone.
    void updateEnabling();
    void updateEnabled() { updateEnabling(); }
    // Hands the controls' record to the project, then hides the dialog.
    void accept() override;
    // Hides the dialog; the project keeps its record and the controls keep what was typed.
    void cancel() { reject(); }
    ryn::DistanceChannelSettings settingsFromControls() const;

    ulvo::gui::wx::CheckBox& existingChannelBox() { return *m_useExisting; }
    ulvo::gui::wx::CheckBox& speedBox() { return *m_useSpeed; }
    ulvo::gui::wx::CheckBox& gpsBox() { return *m_useGps; }
    ryn::ChannelListPicker& distancePicker() { return *m_distancePicker; }
    ryn::ChannelListPicker& speedPicker() { return *m_speedPicker; }
    ryn::ChannelListPicker& latitudePicker() { return *m_latitudePicker; }
    ryn::ChannelListPicker& longitudePicker() { return *m_longitudePicker; }
    ryn::ChannelListPicker& gpsValidPicker() { return *m_gpsValidPicker; }
    ulvo::gui::wx::TabControl& gpsTabs() { return *m_gpsTabs; }
    ulvo::gui::wx::ModelComboBox& distanceUnits() { return *m_distanceUnits; }
    ulvo::gui::wx::ModelComboBox& speedUnits() { return *m_speedUnits; }
    ulvo::gui::wx::ModelComboBox& latLonUnits() { return *m_latLonUnits; }

private:
    void buildControls(AppProject* project);
    void layoutControls();
    // The quantity's units, the named one chosen; nothing to choose without the quantity.
    void showUnits(ulvo::gui::wx::ModelComboBox& combo, std::unique_ptr<ulvo::units::UnitQuantity>& held,
                   const ulvo::units::UnitQuantity* quantity, const ulvo::String& unit);

    ulvo::GuardedPtr<AppProject> m_project;
    ulvo::gui::wx::CheckBox* m_useExisting = nullptr;
    ulvo::gui::wx::CheckBox* m_useSpeed = nullptr;
    ulvo::gui::wx::CheckBox* m_useGps = nullptr;
    ryn::ChannelListPicker* m_distancePicker = nullptr;
    ryn::ChannelListPicker* m_speedPicker = nullptr;
    ryn::ChannelListPicker* m_latitudePicker = nullptr;
    ryn::ChannelListPicker* m_longitudePicker = nullptr;
    ryn::ChannelListPicker* m_gpsValidPicker = nullptr;
    ulvo::gui::wx::TabControl* m_gpsTabs = nullptr;
    ulvo::gui::wx::ModelComboBox* m_distanceUnits = nullptr;
    ulvo::gui::wx::ModelComboBox* m_speedUnits = nullptr;
    ulvo::gui::wx::ModelComboBox* m_latLonUnits = nullptr;
    // What the unit choices list: copies, so they live as long as their boxes.
    std::unique_ptr<ulvo::units::UnitQuantity> m_distanceQuantity;
    std::unique_ptr<ulvo::units::UnitQuantity> m_speedQuantity;
    std::unique_ptr<ulvo::units::UnitQuantity> m_angleQuantity;
};
