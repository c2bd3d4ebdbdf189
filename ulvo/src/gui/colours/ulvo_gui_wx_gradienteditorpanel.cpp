#include "ulvo_gui_wx_gradienteditorpanel.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ulvo::gui::wx
{

GradientEditorPanel::GradientEditorPanel(wxWindow* parent) : Panel(parent, wxTAB_TRAVERSAL)
{
    m_editor = new GradientEditor(this);
    m_index = new SpinBox(this, 0, 1, 0);
    m_colour = new ColourPicker(this, wxBORDER_THEME);
    m_position = new SpinKnobEdit(this, 0);
    m_midPoint = new SpinKnobEdit(this, 0);
    m_add = new Button(this, translate("&Add Node"));
    m_delete = new Button(this, translate("&Delete Node"));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_editor, 1, wxEXPAND);
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    const auto addRow = [this, grid](const char* label, wxWindow* control)
    {
        grid->Add(new Label(this, translate(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    addRow("Node Index", m_index);
    addRow("Node Colour", m_colour);
    addRow("Position", m_position);
    addRow("Mid Point", m_midPoint);
    column->Add(grid, 0, wxEXPAND | wxTOP, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_add, 0, wxRIGHT, 5);
    buttons->Add(m_delete, 0);
    column->Add(buttons, 0, wxTOP, 5);
    SetSizer(column);

    m_editor->setControlsChanged([this] { refreshControls(); });
    m_index->valueChanged.connect(this, [this](int index) { m_editor->select(index); });
    m_colour->colourChanged.connect(this,
                                    [this](const SmartColour& colour)
                                    {
                                        if (m_refreshing)
                                            return;
                                        m_editor->gradient().stopColour(m_editor->selection()) = colour;
                                        m_editor->redraw();
                                    });
    m_position->valueChanged.connect(this, [this](double position) { onPositionChanged(position); });
    m_midPoint->valueChanged.connect(this, [this](double midPoint) { onMidPointChanged(midPoint); });
    m_add->clicked.connect(this, [this] { m_editor->addNode(); });
    m_delete->clicked.connect(this, [this] { m_editor->deleteNode(); });
    refreshControls();
}

void GradientEditorPanel::setGradient(const Gradient& gradient)
{
    m_editor->setGradient(gradient);
    refreshControls();
}

bool GradientEditorPanel::isInnerSelection() const
{
    const int i = m_editor->selection();
    return i > 0 && i < m_editor->gradient().stopCount() - 1;
}

void GradientEditorPanel::refreshControls()
{
    m_refreshing = true;
    const Gradient& gradient = m_editor->gradient();
    const int i = m_editor->selection();
    m_colour->setColour(gradient.stopColour(i));
    m_position->SetValue(gradient.stopPosition(i));
    m_midPoint->SetValue(1 - gradient.stopMidpoint(i));
    m_position->Enable(isInnerSelection());
    m_delete->Enable(isInnerSelection());
    m_index->SetRange(0, gradient.stopCount() - 1);
    m_index->SetValue(i);
    m_refreshing = false;
}

void GradientEditorPanel::onPositionChanged(double position)
{
    if (m_refreshing || !isInnerSelection())
        return;
    const int moved =
        m_editor->gradient().setStopPosition(m_editor->selection(), std::clamp(position, 0.0, 1.0));
    m_editor->redraw();
    if (moved >= 0)
        m_editor->select(moved);
}

void GradientEditorPanel::onMidPointChanged(double midPoint)
{
    if (m_refreshing)
        return;
    m_editor->gradient().setStopMidpoint(m_editor->selection(), 1 - midPoint);
    m_editor->redraw();
}

GradientEditorDialog::GradientEditorDialog(wxWindow* parent, const String& title)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_panel = new GradientEditorPanel(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_panel, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(CreateOkButton(this), 0, wxRIGHT, 5);
    buttons->Add(CreateCancelButton(this), 0);
    column->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(column);
}

} // namespace ulvo::gui::wx
