#include "ulvo_gui_wx_gradientpicker.h"

#include "ulvo_coloursources.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gradientpickerdialog.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_pickerfield.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/dc.h>
#include <wx/sizer.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr int kPickerWindowColour = 5;

wxSize& gradientDialogSize()
{
    static wxSize size(-1, -1);
    return size;
}

bool isUnsetGradient(const SmartGradient& gradient)
{
    return gradient.source() == invalidGradientSource();
}

} // namespace

wxSize GradientPicker::rememberedDialogSize()
{
    return gradientDialogSize();
}

void GradientPicker::forgetDialogSize()
{
    gradientDialogSize() = wxSize(-1, -1);
}

GradientPicker::GradientPicker(wxWindow* parent, long style) : Panel(parent, style | wxWANTS_CHARS)
{
    setBackground(SmartColour(kPickerWindowColour));
    m_gradientModel = RCPtr<GradientModel>(new GradientModel());

    m_swatch = new Panel(this, 0);
    m_text = new TextEdit(this, String(), wxBORDER_NONE | wxWANTS_CHARS);
    m_button = new Button(this, "...", wxBU_EXACTFIT | wxWANTS_CHARS);
    m_swatch->setFocusMode(1);

    const int h = DefaultTextHeight();
    m_swatch->SetMinSize(wxSize(h + 2, h + 2));
    m_swatch->SetSize(wxSize(h + 2, h + 2));
    m_swatch->setPaintHandler([this](wxDC& dc) { paintSwatch(dc); });
    m_button->SetMinSize(wxSize(h + 2, h + 2));
    m_button->SetSize(wxSize(h + 2, h + 2));
    m_text->SetMinSize(wxSize(-1, h + 2));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_swatch, 0, wxEXPAND | wxALL, 2);
    row->Add(m_text, 1, wxEXPAND | wxTOP | wxRIGHT, 2);
    row->Add(m_button, 0, wxEXPAND, 2);
    SetSizer(row);

    m_completion = std::make_unique<AutoCompleteHandler>(m_text, this);
    // The flat list holds the recent gradients and every group's members: nothing is left out.
    m_completion->completionChosen.connect(this, [this](ModelIndex index) { onCompletionChosen(index); });
    m_completionModel = RCPtr<GradientModelAutoComplete>(new GradientModelAutoComplete());
    m_completion->setModel(m_completionModel.get());
    m_completion->setCellRenderer(RCPtr<IGridCellRenderer>(
        new GradientGridCellRenderer([this](GridCellRenderInfo& info, Gradient& gradient, bool& hasGradient)
                                     { hasGradient = completionCellGradient(info, gradient); })));

    m_text->editingFinished.connect(this, [this](const String&) { onTextCommitted(); });
    m_text->textEdited.connect(this, [this](const String&) { onTextChanged(); });
    m_text->Bind(wxEVT_KEY_DOWN, &GradientPicker::onKeyDown, this);
    m_button->Bind(wxEVT_KEY_DOWN, &GradientPicker::onKeyDown, this);
    Bind(wxEVT_KEY_DOWN, &GradientPicker::onKeyDown, this);
    m_text->Bind(wxEVT_MOUSEWHEEL, &GradientPicker::onMouseWheel, this);
    m_button->clicked.connect(this, [this] { openDialog(); });

    m_gradient.addObserver(&m_observer);
    SetSize(wxSize(10 * (h + 6), h + 6));
    Layout();
}

GradientPicker::~GradientPicker()
{
    m_gradient.removeObserver(&m_observer);
    m_completion.reset();
}

void GradientPicker::setText(const String& text)
{
    m_text->SetValue(text);
}

void GradientPicker::updateText()
{
    String name;
    m_gradient.sourceName(name);
    setText(name);
}

void GradientPicker::repaint()
{
    Refresh();
    m_swatch->Refresh();
}

void GradientPicker::pickGradient(const SmartGradient& gradient)
{
    if (gradient == m_gradient)
    {
        updateText();
        repaint();
        return;
    }
    m_gradient = gradient;
    m_gradientModel->addRecent(m_gradient);
    updateText();
    repaint();
    gradientChanged(m_gradient);
}

void GradientPicker::setGradient(const SmartGradient& gradient)
{
    pickGradient(gradient);
    m_gradient.copyDefaultFrom(gradient);
    m_text->SelectAll();
}

void GradientPicker::paintSwatch(wxDC& dc)
{
    const wxRect area(m_swatch->GetClientSize());
    if (!isUnsetGradient(m_gradient))
    {
        m_gradient.gradient().drawSwatch(dc, area, *wxBLACK);
        return;
    }
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.DrawRectangle(area);
}

bool GradientPicker::completionCellGradient(GridCellRenderInfo& info, Gradient& gradient) const
{
    if (!info.grid.model())
        return false;
    const ModelIndex index = info.grid.model()->mapToRoot(info.index());
    const SmartGradient value = m_completionModel->itemAt(index);
    gradient = value.gradient();
    return !isUnsetGradient(value);
}

void GradientPicker::onCompletionChosen(const ModelIndex& index)
{
    const SmartGradient chosen = m_completionModel->itemAt(index);
    if (!isUnsetGradient(chosen))
        pickGradient(chosen);
}

void GradientPicker::onTextChanged()
{
    const long caret = m_text->GetInsertionPoint();
    m_completion->showCompletions(m_text->text(), wxRect(ClientToScreen(wxPoint(0, 0)), GetSize()), this);
    m_text->SetFocus();
    m_text->SetInsertionPoint(caret);
}

void GradientPicker::onTextCommitted()
{
    // A gradient changes through the completion pop-up or the dialog; typed text only stays.
    setText(m_text->text());
}

void GradientPicker::onKeyDown(wxKeyEvent& event)
{
    pickerKeyDown({*this, *m_completion, *m_text, passTab, [this] { pickGradient(m_gradient); },
                   [this] { openDialog(); }},
                  event);
}

void GradientPicker::onMouseWheel(wxMouseEvent& event)
{
    pickerMouseWheel(*m_completion, m_wheelRemainder, event);
}

void GradientPicker::openDialog()
{
    const String title = dialogTitle.empty() ? translate("Pick Gradient") : dialogTitle;
    auto* dialog = new GradientPickerDialog(this, title);
    dialog->setGradient(m_gradient);
    showPickerDialog(dialog, gradientDialogSize(), [&] { pickGradient(dialog->gradient()); });
}

} // namespace ulvo::gui::wx
