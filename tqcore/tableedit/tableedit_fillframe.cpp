/*
 * Runs a dialog that estimates a table's unselected cells from its selected ones. setView fills
 * the method list to suit the table's number of dimensions, and accept hands the model and the
 * selected cells to the method object stored with the chosen entry. Those method objects are
 * members of the dialog, so the list entries point into it. File-level values carry the power and
 * the chosen list position from a closing dialog to a later one.
 */
#include "tableedit_fillframe.h"

#include "tableedit_metamodelview.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_validator.h"
#include "ulvo_stringarg.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{

// Kept for the whole run, not saved.
double g_fillPower = 2.0;
// Positions in the method list, kept apart because the third entry differs between 1D and 2D
// tables; -1 means none noted yet.
int g_fillMethod1d = -1;
int g_fillMethod2d = -1;

} // namespace

FillFrame::FillFrame(MetaModelView* view)
    : Dialog(view, ulvo::translate(L"Sparse Fill"), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_methods = new ulvo::gui::wx::ComboBox(this, wxCB_READONLY);
    m_power = new ulvo::gui::wx::SpinKnobEdit(this, 0);
    m_power->setValidator(
        ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator(1.0, 10.0)));
    m_power->setKnobOffset(1.0);
    m_power->setKnobScale(9.0);
    m_power->SetValue(g_fillPower);
    m_power->Enable(false);
    // Runs before indexChanged is connected, so setView calls onMethodChanged itself to set the
    // state of the power field.
    setView(view);

    auto* fields = new wxFlexGridSizer(2, spacing, spacing);
    fields->AddGrowableCol(1);
    fields->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Algorithm")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_methods, 1, wxEXPAND);
    fields->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Power")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_power, 1, wxEXPAND);

    auto* applyTo = new wxStaticBoxSizer(wxVERTICAL, this, ulvo::translate(L"Apply to:"));
    m_selection = new wxRadioButton(applyTo->GetStaticBox(), wxID_ANY, ulvo::translate(L"Selection"),
                                    wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_selection->SetValue(true);
    applyTo->Add(m_selection, 0, wxALL, spacing);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    ulvo::gui::wx::Button* ok = ulvo::gui::wx::CreateOkButton(this);
    buttons->Add(ok, 0, wxRIGHT, spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(fields, 0, wxEXPAND | wxALL, spacing);
    column->Add(applyTo, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    SetSizerAndFit(column);

    m_methods->indexChanged.connect(this, [this](int) { onMethodChanged(); });
    ok->SetDefault();
    ok->SetFocus();
    setDestroyOnClose(true);
}

FillFrame::~FillFrame()
{
    // Also reached after Cancel, so the values are kept whether or not a fill ran. For tables that
    // are neither 1D nor 2D the method is not noted.
    g_fillPower = m_power->value();
    if (m_dimensions == 1)
        g_fillMethod1d = m_methods->GetSelection();
    else if (m_dimensions == 2)
        g_fillMethod2d = m_methods->GetSelection();
}

FillFrame* FillFrame::show(MetaModelView* view)
{
    static ulvo::GuardedPtr<FillFrame> open;
    if (FillFrame* old = open.get())
        old->Destroy();
    auto* frame = new FillFrame(view);
    open = frame;
    frame->Show();
    frame->SetFocus();
    frame->CentreOnParent(wxBOTH);
    return open.get();
}

void FillFrame::addMethod(IFillMethod& method)
{
    m_methods->Append(method.name(), &method);
}

void FillFrame::setView(MetaModelView* view)
{
    // Must be read before Clear empties the list. During construction the list is still empty and
    // this is -1.
    const int noted = m_methods->GetSelection();
    m_view = view;
    if (view)
        SetTitle(viewWindowTitle(L"Sparse Fill", L"Sparse Fill: %1", *view));
    m_methods->Clear();
    IMetaModel* model = view ? view->model() : nullptr;
    m_dimensions = model ? static_cast<int>(model->dimensionCount()) : 0;
    addMethod(m_nearest);
    addMethod(m_idw);
    if (m_dimensions == 1)
        addMethod(m_linear);
    else if (m_dimensions == 2)
        addMethod(m_delaunay);
    int chosen = noted;
    if (chosen < 0)
        chosen = m_dimensions == 1 ? g_fillMethod1d : m_dimensions == 2 ? g_fillMethod2d : -1;
    // A position outside the list becomes the last entry. With none noted, a 2D table has three
    // entries and gets position 2, Delaunay; a 3D table has two entries and gets position 1, IDW.
    if (chosen < 0 || chosen >= static_cast<int>(m_methods->GetCount()))
        chosen = static_cast<int>(m_methods->GetCount()) - 1;
    m_methods->SetSelection(chosen);
    m_methods->setMinSizeToItems();
    onMethodChanged();
}

void FillFrame::onMethodChanged()
{
    // Compares the stored object rather than the position, so reordering the entries does not
    // affect which one enables the power.
    m_power->Enable(m_methods->itemValue(m_methods->GetSelection()) == &m_idw);
}

void FillFrame::accept()
{
    if (!m_view)
    {
        finish(wxID_OK);
        return;
    }
    const double power = m_power->value();
    IMetaModel* model = m_view->model();
    ulvo::ModelSelection known;
    if (m_selection->GetValue())
        known = m_view->selection().cells();
    m_idw.setPower(power);
    auto* method = static_cast<IFillMethod*>(m_methods->itemValue(m_methods->GetSelection()));
    try
    {
        if (method && model)
            method->fill(*model, known);
    }
    catch (const FillAlgorithmError& error)
    {
        // A failed fill is reported first, then the window closes just as it does after a
        // successful one.
        ulvo::gui::wx::msgbox::AppErrorBox(error.message(), this);
    }
    finish(wxID_OK);
}
