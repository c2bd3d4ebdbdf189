#pragma once
// The modal unit dialog behind the unit selector's "..." button: the quantities beside the units
// of the chosen one (the units alone when a quantity filter holds), and an info button that opens
// the printable units overview.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_unitid.h"
#include "ulvo_unitsmodel.h"

#include <wx/weakref.h>

namespace ulvo::gui::wx
{
class Button;
class HtmlPrintFrame;
class ModelGridAuto;
class Splitter;
} // namespace ulvo::gui::wx

namespace ryn
{

class UnitSelectorDialog : public ulvo::gui::wx::Dialog
{
public:
    // Throws InternalException without the application, whose settings hold the placement.
    UnitSelectorDialog(wxWindow* parent, const ulvo::String& title, ulvo::units::UnitsModel& units,
                       const ulvo::String& quantityFilter);
    ~UnitSelectorDialog() override;

    // Puts both grids on the unit before the dialog is shown.
    void selectUnit(const ulvo::units::UnitID& unit);
    // What the user chose, once the dialog ended with the OK code.
    const ulvo::units::UnitID& selectedUnit() const { return m_selected; }
    void onClose(wxCloseEvent& event) override;
    void showUnitsOverview();

    // Null with a quantity filter.
    ulvo::gui::wx::ModelGridAuto* quantitiesGrid() const { return m_quantitiesGrid; }
    ulvo::gui::wx::ModelGridAuto& unitsGrid() const { return *m_unitsGrid; }
    ulvo::gui::wx::Splitter* splitter() const { return m_splitter; }
    ulvo::gui::wx::Button& infoButton() const { return *m_info; }
    // Null until the overview was opened, and again once it is closed.
    ulvo::gui::wx::HtmlPrintFrame* overview() const { return m_overview.get(); }
    const ulvo::units::UnitQuantity* currentQuantity() const { return m_current; }

private:
    void buildControls();
    void layoutControls();
    void onQuantityChosen(const ulvo::ModelSelection& selection);
    void onUnitChosen(const ulvo::ModelSelection& selection);
    void showQuantity(ulvo::units::UnitQuantity& quantity);
    void selectRow(ulvo::gui::wx::ModelGridAuto& grid, int row);
    void storeGeometry();

    ulvo::units::UnitsModel& m_units;
    ulvo::units::UnitID m_selected;
    ulvo::units::UnitQuantity* m_current = nullptr;
    ulvo::String m_filter;
    ulvo::gui::wx::Splitter* m_splitter = nullptr;
    ulvo::gui::wx::ModelGridAuto* m_quantitiesGrid = nullptr;
    ulvo::gui::wx::ModelGridAuto* m_unitsGrid = nullptr;
    ulvo::gui::wx::Button* m_info = nullptr;
    ulvo::gui::wx::Button* m_ok = nullptr;
    ulvo::gui::wx::Button* m_cancel = nullptr;
    wxWeakRef<ulvo::gui::wx::HtmlPrintFrame> m_overview;
    ulvo::SettingsProperties m_settings;
};

} // namespace ryn
