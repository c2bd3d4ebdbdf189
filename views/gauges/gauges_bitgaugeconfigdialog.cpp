/*
 * Keeps the window's controls and one gauge in step in both directions. An edit calls a setter on
 * the gauge, and updateFromGauge copies the gauge's state back into the controls under m_reload.
 * Channel changes take two routes: adding, removing and moving alter m_table first and
 * storeChannels then copies it to the gauge, while cell renames and drops go straight to the gauge
 * and reach the table by a reload. Construction has a fixed order, since each step uses what the
 * one before it created or filled.
 */
#include "gauges_bitgaugeconfigdialog.h"

#include "gauges_viewwiring.h"
#include "project_appproject.h"
#include "views_channelselectiondialog.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_namelistdata.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <wx/dnd.h>
#include <wx/sizer.h>

namespace ryn
{

namespace
{

using ulvo::gui::wx::GenericModelEditor;
using ulvo::gui::wx::SmartColour;

ulvo::gui::wx::Label* bitDialogCaption(wxWindow* parent, const wchar_t* text)
{
    return new ulvo::gui::wx::Label(parent, ulvo::translate(text));
}

} // namespace

BitGaugeConfigDialog::BitGaugeConfigDialog(wxWindow* parent, BitGauge& gauge)
    : Dialog(parent, ulvo::translate(L"Bit Gauge Configuration"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_gauge(gauge), m_editor(std::make_unique<GenericModelEditor>())
{
    // Until this is set the cells can show neither units nor an editor.
    m_table.traits().setDialog(this);
    createControls();
    showColours();
    // Measures the texts showColours has just set, and runs before layOut so that the sizers work
    // with the widened fields.
    fitColourTexts();
    layOut();
    updateFromGauge();
    // Connected after the first load, so filling the controls writes nothing back into the gauge.
    connectControls();
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(400, 200)));
}

BitGaugeConfigDialog::~BitGaugeConfigDialog()
{
    // The grid and an open cell editor outlive the table, which is a member.
    if (ulvo::gui::wx::AbstractModelGrid* grid = m_editor->grid())
    {
        // The child windows are destroyed by the base class, after the members. Without these two
        // calls the grid would still refer to m_table and its traits by then.
        grid->setEditorFactory(nullptr);
        grid->setModel(nullptr);
    }
    m_editor.reset();
}

void BitGaugeConfigDialog::createControls()
{
    // Each control is a child of this dialog, so wxWidgets deletes it with the window; the raw
    // pointers are never deleted here.
    m_title = new ulvo::gui::wx::TextEdit(this, m_gauge.title());
    m_showLabels = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Show Labels"));
    m_labelSize = new ulvo::gui::wx::SpinBoxDouble(this, kSmallestFontSize, kLargestFontSize, 0, 1);
    for (ulvo::gui::wx::ColourPicker*& picker : m_colours)
        picker = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
}

void BitGaugeConfigDialog::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* channels = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Channels"));
    channels->Add(m_editor->create(this, GenericModelEditor::kAddButton | GenericModelEditor::kRemoveButton |
                                             GenericModelEditor::kUpButton | GenericModelEditor::kDownButton |
                                             GenericModelEditor::kRemoveThroughModel |
                                             GenericModelEditor::kHeader |
                                             GenericModelEditor::kPlainGridStretchingLastColumn),
                  1, wxEXPAND);
    // The model, the renderer and the grid pointer below all come after create(), which builds the
    // editor's windows.
    m_editor->setModel(&m_table);
    m_editor->setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<BitGaugeChannelTable>(m_table)));
    ulvo::gui::wx::AbstractModelGrid* grid = m_editor->grid();
    grid->setSelectionMode(4);
    bindDropEvents(grid);

    auto* labels = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Labels"));
    labels->Add(m_showLabels, 0, wxBOTTOM, spacing);
    auto* size = new wxBoxSizer(wxHORIZONTAL);
    size->Add(bitDialogCaption(this, L"Label Size"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    size->Add(m_labelSize, 0, wxALIGN_CENTER_VERTICAL);
    labels->Add(size, 0, wxEXPAND);

    auto* colours = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Colours"));
    auto* grid2 = new wxFlexGridSizer(2, spacing, spacing);
    grid2->AddGrowableCol(1, 1);
    // Indexed by the same number as m_colours, so the order has to follow the Colour enumeration;
    // a swapped caption would label the wrong picker.
    const wchar_t* captions[ColourCount] = {L"Background", L"Label", L"On", L"Off", L"Line"};
    for (int which = 0; which < ColourCount; ++which)
    {
        grid2->Add(bitDialogCaption(this, captions[which]), 0, wxALIGN_CENTER_VERTICAL);
        grid2->Add(m_colours[which], 1, wxEXPAND);
    }
    colours->Add(grid2, 0, wxEXPAND);

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxBoxSizer(wxHORIZONTAL);
    title->Add(bitDialogCaption(this, L"Title"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    title->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(title, 0, wxEXPAND | wxBOTTOM, spacing);
    auto* settings = new wxBoxSizer(wxVERTICAL);
    settings->Add(labels, 0, wxEXPAND | wxBOTTOM, spacing);
    settings->Add(colours, 0, wxEXPAND);
    // Takes up the spare height, so the label and colour groups stay at the top when the window
    // grows.
    settings->AddStretchSpacer(1);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(settings, 0, wxEXPAND | wxRIGHT, 2 * spacing);
    middle->Add(channels, 1, wxEXPAND);
    column->Add(middle, 1, wxEXPAND | wxBOTTOM, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    column->Add(buttons, 0, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
}

void BitGaugeConfigDialog::bindDropEvents(wxWindow* window)
{
    window->Bind(ulvo::gui::wx::EVT_DRAG_OVER, &BitGaugeConfigDialog::onDragOver, this);
    window->Bind(ulvo::gui::wx::EVT_DRAG_DROP, &BitGaugeConfigDialog::onDrop, this);
    window->Bind(ulvo::gui::wx::EVT_DRAG_ENTER, &BitGaugeConfigDialog::onDragEnter, this);
    window->Bind(ulvo::gui::wx::EVT_DRAG_LEAVE, &BitGaugeConfigDialog::onDragLeave, this);
}

void BitGaugeConfigDialog::connectControls()
{
    connectTitleEdit(m_title->valueChanged, m_gauge);
    // The way back for the title: a change made elsewhere in the gauge shows in the edit without a
    // full reload.
    m_gauge.titleChanged.connect(this, [this](const ulvo::String& title) { m_title->setText(title); });
    m_reload.whenEdited(this, m_showLabels->clicked, [this](bool on) { m_gauge.setShowLabels(on); });
    // A reload that clamps the shown size writes the clamped size back.
    m_labelSize->valueChanged.connect(this, [this](double size) { m_gauge.setFontSize(size); });
    for (int which = 0; which < ColourCount; ++which)
        m_reload.whenEdited(this, m_colours[which]->colourChanged,
                            [this, which](const SmartColour& colour) { setGaugeColour(which, colour); });
    m_editor->addButton()->clicked.connect(this, [this] { addChannels(); });
    // One handler serves all three buttons, since it copies the whole table whatever changed. It
    // relies on the editor having already altered m_table when it runs.
    for (ulvo::gui::wx::Button* button :
         {m_editor->removeButton(), m_editor->upButton(), m_editor->downButton()})
        button->clicked.connect(this, [this] { storeChannels(); });
}

// A switch, not a table of member pointers: GCC 12 with the sanitizers loses `this` in a
// closure that calls through one.
void BitGaugeConfigDialog::setGaugeColour(int which, const SmartColour& colour)
{
    // Line has no case of its own: 4 falls to the default. A colour added to the enumeration
    // without a case here would overwrite the line colour.
    switch (which)
    {
    case Background:
        m_gauge.setBackgroundColour(colour);
        break;
    case Label:
        m_gauge.setLabelColour(colour);
        break;
    case On:
        m_gauge.setOnColour(colour);
        break;
    case Off:
        m_gauge.setOffColour(colour);
        break;
    default:
        m_gauge.setLineColour(colour);
        break;
    }
}

void BitGaugeConfigDialog::updateFromGauge()
{
    m_reload.reload([this] { loadControls(); });
}

void BitGaugeConfigDialog::loadControls()
{
    // Replaces every row, so a table change that storeChannels has not yet passed on is lost here.
    m_table.assign(m_gauge.channels());
    m_title->setText(m_gauge.title());
    m_labelSize->SetValue(m_gauge.fontSize());
    m_showLabels->SetValue(m_gauge.showLabels());
    showColours();
}

void BitGaugeConfigDialog::showColours()
{
    m_colours[Background]->setColour(m_gauge.backgroundColour());
    m_colours[Label]->setColour(m_gauge.labelColour());
    m_colours[On]->setColour(m_gauge.onColour());
    m_colours[Off]->setColour(m_gauge.offColour());
    m_colours[Line]->setColour(m_gauge.lineColour());
}

void BitGaugeConfigDialog::fitColourTexts()
{
    int widest = 0;
    for (ulvo::gui::wx::ColourPicker* picker : m_colours)
        widest = std::max(widest, picker->textField()->GetTextExtent(picker->textField()->GetValue()).x);
    // Every field gets the same minimum width. With texts 40 and 72 pixels wide and a spacing of
    // 8, each becomes 72 + 16 = 88. This runs once, so a longer text chosen later does not widen
    // the fields.
    const int margin = 2 * ulvo::gui::wx::StandardSpacing();
    for (ulvo::gui::wx::ColourPicker* picker : m_colours)
    {
        ulvo::gui::wx::TextEdit* text = picker->textField();
        text->SetMinSize(wxSize(widest + margin, text->GetMinSize().y));
    }
}

void BitGaugeConfigDialog::storeChannels()
{
    // The elements are copied into a vector because the gauge takes its list in that form; the
    // table keeps its own rows.
    m_gauge.setChannels(std::vector<BitGaugeChannel>(m_table.elements().begin(), m_table.elements().end()));
}

void BitGaugeConfigDialog::addChannels()
{
    ulvo::GuardedPtr<ChannelSelectionDialog> dialog(
        new ChannelSelectionDialog(this, m_gauge.project(), ChannelSelectionDialog::kMultipleChoice));
    // The guard is tested after the modal loop, since the selection dialog is a child of this
    // window and can be destroyed while the loop runs.
    const bool accepted = dialog->ShowModal() == wxID_OK && dialog;
    std::vector<ulvo::String> names;
    if (accepted)
        dialog->selectedChannels(names);
    // The names have been copied out by now, so the dialog can go whether or not it was accepted.
    if (ChannelSelectionDialog* still = dialog.get())
        still->Destroy();
    // Also taken when the selection dialog vanished. This window may have gone with it, so no
    // member is touched on this path.
    if (!accepted)
        return;
    const ulvo::ModelSelection& selection = m_editor->selection();
    int row = !selection.isEmpty() && selection.first().isValid() ? selection.first().row() : -1;
    // A selected first row means the end of the list. With three rows and row 0 selected, the new
    // names start at row 3.
    if (row == 0)
        row = m_table.count();
    for (const ulvo::String& name : names)
    {
        // The row advances with each name to keep the chosen order: with row 2 selected, two names
        // land in rows 2 and 3 and the selected one moves to 4. Without a selection the row stays
        // -1 for each name. New rows start with value 0 and 16 bits.
        m_table.insert(row, BitGaugeChannel{name});
        if (row >= 0)
            ++row;
    }
    storeChannels();
}

void BitGaugeConfigDialog::setChannelAt(int row, const ulvo::String& name)
{
    // Starts from the gauge's list, not from m_table, so the other rows keep their last read value
    // and bit count. A row out of range hands back an unchanged list, which setChannels ignores.
    std::vector<BitGaugeChannel> channels = m_gauge.channels();
    if (row >= 0 && static_cast<std::size_t>(row) < channels.size())
        channels[static_cast<std::size_t>(row)].name = name;
    m_gauge.setChannels(channels);
}

void BitGaugeConfigDialog::endChannelEdit()
{
    // The rename itself was stored when the picker's channel changed; this just closes the cell
    // editor.
    m_editor->endEdit();
}

void BitGaugeConfigDialog::onDragOver(ulvo::gui::wx::DragDropEvent& event)
{
    // Any other kind of data leaves the event's result as it was.
    if (event.offersNameList())
        event.setResult(wxDragCopy);
}

void BitGaugeConfigDialog::onDrop(ulvo::gui::wx::DragDropEvent& event)
{
    if (!event.offersNameList())
        return;
    ulvo::gui::wx::NameListClipboardData data;
    // A failed copy or an empty list also leaves the result untouched and the gauge unchanged.
    if (!ulvo::gui::wx::copyDataObject(event.dataObject(), &data) || data.names.empty())
        return;
    // The gauge handles the drop as if it had landed on the gauge itself, and its answer becomes
    // the result of the drag.
    event.setResult(m_gauge.dropChannels(data.names, event, wxDragCopy));
}

// Bound with nothing to do. As the event is not skipped, wxWidgets looks for no further handler;
// the same holds for leaving.
void BitGaugeConfigDialog::onDragEnter(ulvo::gui::wx::DragDropEvent&) {}

void BitGaugeConfigDialog::onDragLeave(ulvo::gui::wx::DragDropEvent&) {}

} // namespace ryn
