#include "logger_selectportdialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_stringarg.h"
#include "ulvocom_portkind.h"

#include <wx/sizer.h>

namespace ryn
{

PortListModelTraits::PortListModelTraits()
{
    addColumn(ulvo::translate(L"Name")).textFunction = [](const ulvocom::PortDescriptor& port)
    { return port.name; };
    addColumn(ulvo::translate(L"Type")).textFunction = [](const ulvocom::PortDescriptor& port)
    { return ulvocom::portKindTable().nameOf(port.type); };
}

ulvo::String PortListModelTraits::getDisplayText(const ulvocom::PortDescriptor& port, int column) const
{
    return column == 0 ? port.name : ulvocom::portKindTable().nameOf(port.type);
}

SelectPortDialog::SelectPortDialog(wxWindow* parent, const ulvocom::PortList& ports)
    : Dialog(parent, ulvo::translate(L"Select Port"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    using namespace ulvo::gui::wx;
    for (const ulvocom::PortDescriptor& port : ports.descriptors())
        m_model.append(port);
    const int spacing = StandardSpacing();
    auto* heading = new LabelDivider(this, ulvo::translate(L"Port"));
    m_grid = new ModelGridAuto(this);
    m_ok = CreateOkButton(this);
    m_cancel = CreateCancelButton(this);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_ok, 0, wxRIGHT, spacing);
    buttons->Add(m_cancel, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, spacing);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);
    m_grid->setModel(&m_model);
    m_grid->activated.connect(this,
                              [this](ulvo::ModelIndex index)
                              {
                                  makeCurrent(index.row());
                                  accept();
                              });
    makeCurrent(0);
    SetSize(ScaleSizeForDpi(this, wxSize(400, 400)));
    CentreOnParent(wxBOTH);
}

SelectPortDialog::~SelectPortDialog()
{
    m_grid->setModel(nullptr);
}

void SelectPortDialog::makeCurrent(int row)
{
    if (row < 0 || row >= m_model.count())
        return;
    ulvo::ModelSelection selection;
    const ulvo::ModelIndex index = m_model.index(row, 0);
    selection.add(index);
    selection.setCurrent(index);
    m_grid->setSelection(selection);
}

int SelectPortDialog::selectedRow() const
{
    return m_grid->selection().current().row();
}

} // namespace ryn
