/*
 * Choosing a quantity makes that quantity the model of the units grid, and choosing a unit there
 * records its id in m_selected, which the caller reads after the dialog ends. selectUnit drives
 * the same path from code. With a quantity filter there is no quantities grid, so selectUnit binds
 * the units directly through showQuantity. The units model is held by reference and must outlive
 * the dialog.
 */
#include "views_unitselectordialog.h"

#include "views_unitsoverview.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_htmlprintframe.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

// Before any window is made: a window half built when the constructor throws would outlive it.
wxWindow* parentOnceAppIsThere(wxWindow* parent)
{
    ulvo::gui::wx::App::require();
    return parent;
}

} // namespace

UnitSelectorDialog::UnitSelectorDialog(wxWindow* parent, const ulvo::String& title,
                                       ulvo::units::UnitsModel& units, const ulvo::String& quantityFilter)
    : Dialog(parentOnceAppIsThere(parent), title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER,
             L"UnitSelectorDialog"),
      m_units(units), m_filter(quantityFilter)
{
    // The controls must exist before they are laid out, and the default size is set before the
    // settings are loaded so that a stored geometry can replace it.
    buildControls();
    layoutControls();
    const wxSize size =
        ulvo::gui::wx::ScaleSizeForDpi(this, m_splitter ? wxSize(450, 350) : wxSize(300, 350));
    SetMinSize(size);
    SetSize(size);
    m_settings.push_back(ulvo::gui::wx::GeometrySetting(L"UnitSelectorDialog/geometry", this));
    ulvo::loadSettingsProperties(m_settings);
}

UnitSelectorDialog::~UnitSelectorDialog()
{
    // Also covers a dialog that is destroyed without passing through onClose.
    storeGeometry();
    // The grids may outlive the quantity they show by a moment while the window goes.
    m_unitsGrid->setModel(nullptr);
    if (m_quantitiesGrid)
        m_quantitiesGrid->setModel(nullptr);
}

void UnitSelectorDialog::buildControls()
{
    using namespace ulvo::gui::wx;
    wxWindow* gridParent = this;
    // The splitter and the quantities grid are made together or not at all, so later code may test
    // either pointer to learn whether a filter holds.
    if (m_filter.empty())
    {
        m_splitter = new Splitter(this);
        gridParent = m_splitter;
        m_quantitiesGrid = new ModelGridAuto(gridParent);
    }
    m_unitsGrid = new ModelGridAuto(gridParent);
    if (m_splitter)
        m_splitter->split(m_quantitiesGrid, m_unitsGrid, true);
    m_info = new Button(this, ThemedPngIcon(L"info.png"), ulvo::String());
    m_ok = CreateOkButton(this);
    m_cancel = CreateCancelButton(this);
    if (m_quantitiesGrid)
    {
        // The model is set before the handler is connected, so a selection change during setModel
        // does not reach onQuantityChosen.
        m_quantitiesGrid->setModel(&m_units);
        m_quantitiesGrid->selectionChanged.connect(this, [this](ulvo::ModelSelection& selection)
                                                   { onQuantityChosen(selection); });
    }
    m_unitsGrid->selectionChanged.connect(this, [this](ulvo::ModelSelection& selection)
                                          { onUnitChosen(selection); });
    m_unitsGrid->activated.connect(this, [this](ulvo::ModelIndex) { accept(); });
    m_info->clicked.connect(this, [this] { showUnitsOverview(); });
}

void UnitSelectorDialog::layoutControls()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_info, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_ok, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddSpacer(spacing);
    buttons->Add(m_cancel, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The cast gives both branches of the conditional a common pointer type. The proportion of 1
    // hands spare height to the grids, not to the buttons.
    column->Add(m_splitter ? static_cast<wxWindow*>(m_splitter) : m_unitsGrid, 1, wxEXPAND);
    column->AddSpacer(spacing);
    column->Add(buttons, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(sizer);
    // A square button as tall as its neighbours.
    const int side = m_ok->GetBestSize().GetHeight();
    m_info->SetMinSize({side, side});
}

void UnitSelectorDialog::selectRow(ulvo::gui::wx::ModelGridAuto& grid, int row)
{
    // A row outside the model is ignored, so callers may ask for row 0 of an empty grid. The
    // current index is set along with the selection because scrollToCurrent depends on it.
    ulvo::Model* model = grid.model();
    if (!model || row < 0 || row >= model->rowCount())
        return;
    const ulvo::ModelIndex index = model->index(row, 0);
    ulvo::ModelSelection selection(index);
    selection.setCurrent(index);
    grid.setSelection(selection);
    grid.scrollToCurrent();
}

void UnitSelectorDialog::selectUnit(const ulvo::units::UnitID& unit)
{
    ulvo::units::UnitID wanted = unit;
    // A unit of another quantity cannot be shown under the filter, so the filter's quantity with
    // an empty unit is looked for instead.
    if (!m_filter.empty() && wanted.quantity != m_filter)
        wanted = ulvo::units::UnitID(ulvo::String(), m_filter);
    const int index = m_units.indexOfQuantity(wanted.quantity);
    if (index < 0)
    {
        if (m_quantitiesGrid)
            selectRow(*m_quantitiesGrid, 0);
        selectRow(*m_unitsGrid, 0);
        return;
    }
    // Selecting the row fills the units grid by way of selectionChanged and onQuantityChosen;
    // without that grid nothing would send the signal, hence the direct call.
    if (m_quantitiesGrid)
        selectRow(*m_quantitiesGrid, index);
    else
        showQuantity(m_units.quantityAt(index));
    if (!m_current)
        return;
    // Runs after the units are in place, since showQuantity selects the first row. If no id
    // matches, the grid's selection stays as it is.
    for (int row = 0; row < m_current->unitCount(); ++row)
        if (m_current->units[std::size_t(row)].id.unit == wanted.unit)
        {
            selectRow(*m_unitsGrid, row);
            break;
        }
}

void UnitSelectorDialog::showQuantity(ulvo::units::UnitQuantity& quantity)
{
    // m_current changes before the model does, because onUnitChosen reads it to turn a row into an
    // id. m_selected is reset to the quantity without a unit, so an empty quantity does not keep a
    // unit of the previous one.
    m_current = &quantity;
    m_selected = ulvo::units::UnitID(ulvo::String(), quantity.id);
    m_unitsGrid->setModel(&quantity);
    selectRow(*m_unitsGrid, 0);
    // A selection equal to the last model's sends nothing.
    onUnitChosen(m_unitsGrid->selection());
}

void UnitSelectorDialog::onQuantityChosen(const ulvo::ModelSelection& selection)
{
    const ulvo::ModelIndex first = selection.first();
    if (first.isValid() && first.row() < m_units.quantityCount())
        showQuantity(m_units.quantityAt(first.row()));
}

void UnitSelectorDialog::onUnitChosen(const ulvo::ModelSelection& selection)
{
    const ulvo::ModelIndex first = selection.first();
    // An empty or out-of-range selection leaves m_selected as it was.
    if (!first.isValid() || !m_current || first.row() >= m_current->unitCount())
        return;
    m_selected = m_current->units[std::size_t(first.row())].id;
}

void UnitSelectorDialog::storeGeometry()
{
    // The destructor comes through here too, and the settings belong to the application, so
    // nothing is written once that is gone.
    if (ulvo::gui::wx::App::current())
        ulvo::saveSettingsProperties(m_settings);
}

void UnitSelectorDialog::onClose(wxCloseEvent& event)
{
    ulvo::saveSettingsProperties(m_settings);
    Dialog::onClose(event);
}

void UnitSelectorDialog::showUnitsOverview()
{
    auto* frame =
        new ulvo::gui::wx::HtmlPrintFrame(this, ulvo::translate(L"Unit Info - %1").arg(L"Ulvo Ryndesk"));
    // Each call makes a new frame with this dialog as its parent. The weak reference follows the
    // latest one and turns null when that frame is destroyed.
    m_overview = frame;
    frame->Show();
    UnitsOverviewColours plain;
    plain.plain = true;
    frame->setHtml(unitsOverviewHtml(m_units, themeUnitsOverviewColours()),
                   unitsOverviewHtml(m_units, plain));
}

} // namespace ryn
