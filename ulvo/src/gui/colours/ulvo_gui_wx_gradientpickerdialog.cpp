#include "ulvo_gui_wx_gradientpickerdialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gradienteditorpanel.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/weakref.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr long kGradientDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

} // namespace

GradientPickerDialog::GradientPickerDialog(wxWindow* parent, const String& title)
    : Dialog(parent, title, kGradientDialogStyle)
{
    m_custom = new Button(this, translate("&Custom..."));
    m_reset = new Button(this, translate("Reset to &Default"));
    auto* divider = new LabelDivider(this, String());
    m_ok = CreateOkButton(this);
    m_cancel = CreateCancelButton(this);
    tabControl()->SetMinSize(ScaleSizeForDpi(this, wxSize(300, 350)));

    const int d = StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(tabControl(), 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    actions->Add(m_custom, 0, wxRIGHT, d);
    actions->Add(m_reset, 0);
    actions->AddStretchSpacer();
    column->Add(actions, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    column->Add(divider, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    auto* closing = new wxBoxSizer(wxHORIZONTAL);
    closing->AddStretchSpacer();
    closing->Add(m_ok, 0, wxRIGHT, d);
    closing->Add(m_cancel, 0);
    column->Add(closing, 0, wxEXPAND | wxALL, d);
    SetSizerAndFit(column);

    m_custom->clicked.connect(this, [this] { onCustom(); });
    m_reset->clicked.connect(this, [this] { onResetToDefault(); });

    m_pages.addPages(
        [this](size_t page)
        {
            return RCPtr<IGridCellRenderer>(new GradientGridCellRenderer(
                [this, page](GridCellRenderInfo& info, Gradient& gradient, bool& hasGradient)
                {
                    SmartGradient value;
                    hasGradient = m_pages.valueAt(page, info.index(), value);
                    gradient = value.gradient();
                }));
        });
}

void GradientPickerDialog::setGradient(const SmartGradient& gradient)
{
    m_gradient = gradient;
    m_gradient.copyDefaultFrom(gradient);
    m_pages.show(gradient);
}

void GradientPickerDialog::onCustom()
{
    wxWeakRef<GradientEditorDialog> editor(new GradientEditorDialog(this, GetTitle()));
    editor->panel().setGradient(m_gradient.gradient());
    editor->panel().refreshControls();
    editor->Centre();
    const bool accepted = editor->ShowModal() == wxID_OK && editor;
    if (accepted)
        m_gradient.setGradient(editor->panel().gradient());
    if (editor)
        editor->Destroy();
    if (accepted)
        EndModal(wxID_OK);
}

void GradientPickerDialog::onResetToDefault()
{
    m_gradient.resetToDefault();
    EndModal(wxID_OK);
}

} // namespace ulvo::gui::wx
