/*
 * Lists the names of the setup's ECU log channels in a grid without cell editors. The constructor
 * puts the grid over the proxy once; updateFromSetup() then only points the proxy at the setup's
 * list.
 */
#include "kvt_eculoginputspage.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <wx/sizer.h>

namespace ryn
{
namespace
{

constexpr int kEcuLogStyle = 0x60;

} // namespace

SetupEcuLogInputsModelTraits::SetupEcuLogInputsModelTraits()
{
    addColumn(ulvo::translate("Name")).textFunction = &SetupEcuLogInputsModelTraits::nameColumn;
}

// A null row gives an empty cell.
ulvo::String SetupEcuLogInputsModelTraits::nameColumn(const LogChannelInfo::Ptr& row)
{
    return row ? row->name : ulvo::String();
}

SetupEcuLogInputsPage::SetupEcuLogInputsPage(SetupEditor* editor) : SetupPageKvt(editor)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_editor.create(this, kEcuLogStyle), 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    SetSizer(column, true);
    m_editor.setModel(&m_proxy);
    ulvo::gui::wx::AbstractModelGrid* grid = m_editor.grid();
    grid->setAlternateRows(true);
    grid->Update();
    grid->columnAxis()->setLineWidth(1);
}

SetupEcuLogInputsPage::~SetupEcuLogInputsPage() = default;

// Needs a setup, as the proxy takes the address of that setup's own list.
void SetupEcuLogInputsPage::updateFromSetup()
{
    m_proxy.setSourceModel(&kvtSetup()->ecuLogInputs());
}

ulvo::SettingsProperties SetupEcuLogInputsPage::stateSettings()
{
    return {m_editor.stateSetting(L"SetupEcuLogInputsPage/grid")};
}

} // namespace ryn
