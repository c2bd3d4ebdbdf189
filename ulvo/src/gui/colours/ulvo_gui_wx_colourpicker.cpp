#include "ulvo_gui_wx_colourpicker.h"

#include "ulvo_colourgroups.h"
#include "ulvo_coloursources.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_colourpickerdialog.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_pickerfield.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/dc.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr int kWindowColour = 5;

wxSize& dialogSize()
{
    static wxSize size(-1, -1);
    return size;
}

bool isUnset(const SmartColour& colour)
{
    return colour.source() == invalidColourSource();
}

} // namespace

wxSize ColourPicker::rememberedDialogSize()
{
    return dialogSize();
}

void ColourPicker::forgetDialogSize()
{
    dialogSize() = wxSize(-1, -1);
}

ColourPicker::ColourPicker(wxWindow* parent, long style) : Panel(parent, style | wxTAB_TRAVERSAL)
{
    m_focusIncludesChildren = true;
    setBackground(SmartColour(kWindowColour));
    m_colourModel = RCPtr<ColourModel>(new ColourModel());

    m_swatch = new Panel(this, 0);
    m_text = new TextEdit(this, String(), wxBORDER_NONE | wxWANTS_CHARS);
    m_button = new Button(this, "...", wxBU_EXACTFIT);
    m_swatch->setFocusMode(1);

    const int h = DefaultTextHeight();
    m_swatch->SetMinSize(wxSize(h + 2, h + 2));
    m_swatch->SetSize(wxSize(h + 2, h + 2));
    m_swatch->setPaintHandler([this](wxDC& dc) { paintSwatch(dc); });
    m_swatch->Refresh();
    m_button->SetMinSize(wxSize(h + 2, h + 2));
    m_button->SetSize(wxSize(h + 2, h + 2));
    m_text->SetMinSize(wxSize(-1, h + 2));
    layoutControls();

    m_completion = std::make_unique<AutoCompleteHandler>(m_text, this);
    // The flat list holds the recent colours and every group's members: nothing is left out.
    m_completion->completionChosen.connect(this, [this](ModelIndex index) { onCompletionChosen(index); });
    m_completionModel = RCPtr<ColourModelAutoComplete>(new ColourModelAutoComplete());
    m_completion->setModel(m_completionModel.get());
    m_completion->setCellRenderer(RCPtr<IGridCellRenderer>(
        new ColourGridCellRenderer([this](GridCellRenderInfo& info, Colour& colour, bool& hasColour)
                                   { hasColour = completionCellColour(info, colour); })));

    m_text->editingFinished.connect(this, [this](const String&) { onTextCommitted(); });
    m_text->textEdited.connect(this, [this](const String&) { onTextChanged(); });
    m_text->Bind(wxEVT_KEY_DOWN, &ColourPicker::onKeyDown, this);
    Bind(wxEVT_KEY_DOWN, &ColourPicker::onKeyDown, this);
    m_text->Bind(wxEVT_MOUSEWHEEL, &ColourPicker::onMouseWheel, this);
    m_button->clicked.connect(this, [this] { openDialog(); });

    m_colour.addObserver(this);
    SetSize(wxSize(10 * (h + 6), h + 6));
}

ColourPicker::~ColourPicker()
{
    m_colour.removeObserver(this);
    m_completion.reset();
}

void ColourPicker::layoutControls()
{
    // The children leave the old sizer first: a window sits in one sizer at a time.
    SetSizer(nullptr, true);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (m_showText)
    {
        row->Add(m_swatch, 0, wxEXPAND | wxALL, 1);
        row->Add(m_text, 1, wxEXPAND | wxTOP | wxRIGHT, 1);
        m_text->Show();
    }
    else
    {
        row->Add(m_swatch, 1, wxEXPAND | wxALL, 1);
        m_text->Hide();
    }
    row->Add(m_button, 0, wxEXPAND, 0);
    SetSizer(row, true);
    Layout();
}

void ColourPicker::hideText()
{
    if (!m_showText)
        return;
    m_showText = false;
    layoutControls();
}

void ColourPicker::setMultiple(bool multiple)
{
    if (multiple)
        m_text->showMultiple();
    else
        m_text->SetHint(wxString());
}

void ColourPicker::setText(const String& text)
{
    m_text->SetValue(text);
    // Wide enough for the whole name: a cut name ("StatusLightLabe") reads as another colour.
    const int width = text.empty() ? -1 : m_text->GetSizeFromTextSize(m_text->GetTextExtent(text).x).x;
    if (width > m_text->GetMinSize().x)
    {
        m_text->SetMinSize(wxSize(width, m_text->GetMinSize().y));
        InvalidateBestSize();
    }
}

void ColourPicker::updateText()
{
    if (hexText)
    {
        setText(m_colour.colour().toString());
        return;
    }
    String name;
    m_colour.getName(name);
    setText(name);
}

void ColourPicker::pickColour(const SmartColour& colour)
{
    SmartColour picked = colour;
    if (!colour.source())
    {
        const int named = namedGroup().findByColour(colour.colour());
        if (named >= 0)
            picked = SmartColour(namedGroup().member(named));
    }
    if (picked == m_colour)
    {
        updateText();
        Refresh();
        return;
    }
    m_colour = picked;
    m_colourModel->addRecent(m_colour);
    updateText();
    Refresh();
    m_swatch->Refresh();
    colourChanged(m_colour);
}

void ColourPicker::setColour(const SmartColour& colour)
{
    pickColour(colour);
    m_colour.copyDefaultFrom(colour);
    m_text->SelectAll();
}

void ColourPicker::paintSwatch(wxDC& dc)
{
    dc.SetBrush(isUnset(m_colour) ? *wxTRANSPARENT_BRUSH : wxBrush(toWxColour(m_colour.colour())));
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.DrawRectangle(wxRect(m_swatch->GetClientSize()));
}

bool ColourPicker::completionCellColour(GridCellRenderInfo& info, Colour& colour) const
{
    if (!info.grid.model())
        return false;
    const ModelIndex index = info.grid.model()->mapToRoot(info.index());
    const SmartColour value = m_completionModel->itemAt(index);
    colour = value.colour();
    return !isUnset(value);
}

void ColourPicker::onCompletionChosen(const ModelIndex& index)
{
    const SmartColour chosen = m_completionModel->itemAt(index);
    if (!isUnset(chosen))
        pickColour(chosen);
}

void ColourPicker::onTextChanged()
{
    const long caret = m_text->GetInsertionPoint();
    m_completion->showCompletions(m_text->text(), wxRect(ClientToScreen(wxPoint(0, 0)), GetSize()), this);
    m_text->SetFocus();
    m_text->SetInsertionPoint(caret);
}

void ColourPicker::onTextCommitted()
{
    const String text = m_text->text();
    SmartColour typed;
    Colour value;
    if (Colour::fromText(text, value))
        typed.setColour(value);
    else
        SmartColour::parse(text, typed);
    pickColour(typed);
}

void ColourPicker::onKeyDown(wxKeyEvent& event)
{
    pickerKeyDown(
        {*this, *m_completion, *m_text, passTab, [this] { pickColour(m_colour); }, [this] { openDialog(); }},
        event);
}

void ColourPicker::onMouseWheel(wxMouseEvent& event)
{
    pickerMouseWheel(*m_completion, m_wheelRemainder, event);
}

void ColourPicker::openDialog()
{
    const String title = dialogTitle.empty() ? translate("Pick Colour") : dialogTitle;
    auto* dialog = new ColourPickerDialog(this, title);
    dialog->setColour(m_colour);
    showPickerDialog(dialog, dialogSize(), [&] { pickColour(dialog->colour()); });
}

void ColourPicker::DoSetToolTip(wxToolTip* tip)
{
    const wxString text = tip ? tip->GetTip() : wxString();
    Panel::DoSetToolTip(tip);
    m_text->SetToolTip(text);
    m_swatch->SetToolTip(text);
}

void ColourPicker::onColourChanged(IColourSource* source)
{
    Panel::onColourChanged(source);
    Refresh();
    // The panel's own background is set before the swatch exists.
    if (m_swatch)
        m_swatch->Refresh();
}

} // namespace ulvo::gui::wx
