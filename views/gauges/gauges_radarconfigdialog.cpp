/*
 * Builds the gauge's configuration window and keeps it in step with the gauge in both directions.
 * The constructor creates the controls, lays them out, loads them from the gauge and only then
 * connects them, so the first load cannot come back through these connections as an edit.
 * Afterwards an edit calls a gauge setter, the gauge's change handling calls updateFromGauge, and
 * loadControls refills the controls under m_reload. The grid's buttons and the picker take another
 * path: they change m_table first, and storeChannels then hands the whole list to the gauge.
 */
#include "gauges_radarconfigdialog.h"

#include "gauges_radarchannelpicker.h"
#include "gauges_radargauge.h"
#include "gauges_viewwiring.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_namelistdata.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_modeleditorhost.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::GenericModelEditor;
using ulvo::gui::wx::SmartColour;

// Add, Remove, Up and Down at the right, a header, typing edits, removal through the table.
constexpr int kChannelEditorStyle = GenericModelEditor::kAddButton | GenericModelEditor::kRemoveButton |
                                    GenericModelEditor::kUpButton | GenericModelEditor::kDownButton |
                                    GenericModelEditor::kHeader | GenericModelEditor::kRemoveThroughModel |
                                    GenericModelEditor::kEditOnTyping;
// Rows are selected whole; cells open their editor on a press of a selected cell, a double click,
// Enter or typing.
constexpr int kRowSelection = 4;
constexpr int kChannelEditFlags = ulvo::gui::wx::kEditOnPressSelected | ulvo::gui::wx::kEditOnDoubleClick |
                                  ulvo::gui::wx::kEditOnEnter | ulvo::gui::wx::kEditOnTyping;

ulvo::gui::wx::Label* radarCaption(wxWindow* parent, const wchar_t* text)
{
    return new ulvo::gui::wx::Label(parent, ulvo::translate(text));
}

} // namespace

RadarGaugeConfigDialog::RadarGaugeConfigDialog(wxWindow* parent, RadarGauge& gauge)
    : Dialog(parent, ulvo::translate(L"Radar Gauge Configuration"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_gauge(gauge)
{
    // The table learns its dialog before the grid is built over it, because the traits reach the
    // gauge through that pointer. The editor has to exist before layOut, which places its sizer,
    // and before connectControls, which uses its buttons.
    m_table.traits().setDialog(this);
    createControls();
    createChannelEditor();
    layOut();
    updateFromGauge();
    connectControls();
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(600, 300)));
}

RadarGaugeConfigDialog::~RadarGaugeConfigDialog()
{
    // The picker goes while the dialog's members are still intact, since its accepted handler
    // calls back into them. If none is open, the guarded pointer yields null and nothing is
    // deleted.
    if (RadarGaugeChannelPicker* picker = m_picker.get())
        delete picker;
    // The grid and an open cell editor outlive the table, which is a member.
    if (ulvo::gui::wx::AbstractModelGrid* grid = m_editor.grid())
        grid->setEditorFactory(nullptr);
    // Members are destroyed before the window base class deletes its children, so without this
    // step the grid would still refer to a table that is gone.
    m_editor.setModel(nullptr);
}

// The dialog owns the controls as child windows; the member pointers only refer to them. Whatever
// they show at this stage is provisional, because the constructor's updateFromGauge sets each of
// them from the gauge before any edit is connected.
void RadarGaugeConfigDialog::createControls()
{
    m_title = new ulvo::gui::wx::TextEdit(this, m_gauge.title());
    m_range = new ulvo::gui::wx::DoubleEdit(this, 0);
    m_rangeZ = new ulvo::gui::wx::DoubleEdit(this, 0);
    m_divisions = new ulvo::gui::wx::SpinBox(this, 0, RadarGauge::kMaxDivisions,
                                             static_cast<int>(RadarGauge::kStartDivisions));
    m_is3d = new CheckBox(this, ulvo::translate(L"3D mode"));
    m_linesToCenter = new CheckBox(this, ulvo::translate(L"Lines to center"));
    m_showLabels = new CheckBox(this, ulvo::translate(L"Show labels"));
    m_fontSize = new ulvo::gui::wx::DoubleEdit(this, 0);
    m_showLegend = new CheckBox(this, ulvo::translate(L"Show legend"));
    m_background = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
    m_line = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
    m_label = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
}

void RadarGaugeConfigDialog::createChannelEditor()
{
    // The returned sizer holds the grid with its buttons; it is kept until layOut can put it into
    // the "Channels" group.
    m_editorSizer = m_editor.create(this, kChannelEditorStyle);
    m_editor.setModel(&m_table);
    ulvo::gui::wx::AbstractModelGrid& grid = *m_editor.grid();
    grid.setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<RadarGaugeChannelTable>(m_table)));
    // The table is the editor factory as well as the model, which is why the destructor has to
    // withdraw it in both roles.
    grid.setEditorFactory(&m_table);
    grid.setSelectionMode(kRowSelection);
    // The flags are added to those the grid already has, so its own defaults stay in force.
    grid.setEditFlags(grid.editFlags() | kChannelEditFlags);
    m_table.traits().applyColumnWidths(grid);
    m_editor.stretchLastColumn();
    wxWindow* targets[] = {&grid, grid.viewport()};
    for (wxWindow* target : targets)
    {
        if (!target || (target == grid.viewport() && target == &grid))
            continue;
        target->Bind(ulvo::gui::wx::EVT_DRAG_OVER, &RadarGaugeConfigDialog::dragOver, this);
        target->Bind(ulvo::gui::wx::EVT_DRAG_DROP, &RadarGaugeConfigDialog::drop, this);
        target->Bind(ulvo::gui::wx::EVT_DRAG_ENTER, &RadarGaugeConfigDialog::dragEnter, this);
        target->Bind(ulvo::gui::wx::EVT_DRAG_LEAVE, &RadarGaugeConfigDialog::dragLeave, this);
    }
}

// Stacks the title row, the two option groups side by side, the channel grid and the button. Only
// the "Channels" group has a proportion above 0 in the column, so it takes all the extra height
// when the window is enlarged.
void RadarGaugeConfigDialog::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    // Each pair is a window and its share of spare width: {caption, 0} and {m_title, 1} keep the
    // caption at its own width and give the rest of the row to the edit.
    const auto row = [&](std::initializer_list<std::pair<wxWindow*, int>> items)
    {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& [item, proportion] : items)
            line->Add(item, proportion, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        return line;
    };
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row({{radarCaption(this, L"Title"), 0}, {m_title, 1}}), 0, wxEXPAND | wxBOTTOM, spacing);

    auto* options = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Options"));
    // Two columns, caption and control, of which only the second grows, so the number fields take
    // the spare width.
    auto* numbers = new wxFlexGridSizer(2, spacing, spacing);
    numbers->AddGrowableCol(1, 1);
    const std::pair<const wchar_t*, wxWindow*> numberRows[] = {
        {L"Range", m_range}, {L"Z Range", m_rangeZ}, {L"Divisions", m_divisions}};
    for (const auto& [caption, control] : numberRows)
    {
        numbers->Add(radarCaption(this, caption), 0, wxALIGN_CENTER_VERTICAL);
        numbers->Add(control, 1, wxEXPAND);
    }
    options->Add(numbers, 0, wxEXPAND | wxBOTTOM, spacing);
    options->Add(m_is3d, 0, wxBOTTOM, spacing);
    options->Add(m_linesToCenter, 0, wxBOTTOM, spacing);
    options->Add(row({{radarCaption(this, L"Font size"), 0}, {m_fontSize, 1}, {m_showLabels, 0}}), 0,
                 wxEXPAND | wxBOTTOM, spacing);
    options->Add(m_showLegend);

    auto* colours = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Colours"));
    // The third column holds nothing but spacers and is the only one that grows, which keeps the
    // pickers at their own width next to their captions.
    auto* colourGrid = new wxFlexGridSizer(3, spacing, spacing);
    colourGrid->AddGrowableCol(2, 1);
    const std::pair<const wchar_t*, wxWindow*> colourRows[] = {
        {L"Background", m_background}, {L"Line", m_line}, {L"Label", m_label}};
    for (const auto& [caption, picker] : colourRows)
    {
        colourGrid->Add(radarCaption(this, caption), 0, wxALIGN_CENTER_VERTICAL);
        colourGrid->Add(picker, 0);
        colourGrid->AddStretchSpacer(1);
    }
    colours->Add(colourGrid, 0, wxEXPAND);

    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    groups->Add(options, 1, wxEXPAND | wxRIGHT, spacing);
    groups->Add(colours, 1, wxEXPAND);
    column->Add(groups, 0, wxEXPAND | wxBOTTOM, spacing);

    auto* channels = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Channels"));
    channels->Add(m_editorSizer, 1, wxEXPAND);
    column->Add(channels, 1, wxEXPAND | wxBOTTOM, spacing);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    column->Add(buttons, 0, wxEXPAND);
    // The column's own items leave space only below themselves, so this outer sizer supplies the
    // margin around the whole window.
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
}

// Ties each control to its gauge setter. The handlers hold the gauge by reference, which stays
// valid because the gauge's destructor deletes this dialog first. The option and colour edits are
// connected through m_reload, the same guard that loadControls runs under.
void RadarGaugeConfigDialog::connectControls()
{
    RadarGauge& gauge = m_gauge;
    connectTitleEdit(m_title->valueChanged, gauge);
    // The title follows a signal of its own, so a title set elsewhere reaches the edit without a
    // full reload.
    gauge.titleChanged.connect(this, [this](const ulvo::String& title) { m_title->setText(title); });
    using Colour = void (RadarGauge::*)(const SmartColour&);
    const std::pair<ulvo::gui::wx::ColourPicker*, Colour> colours[] = {
        {m_background, &RadarGauge::setBackgroundColour},
        {m_line, &RadarGauge::setLineColour},
        {m_label, &RadarGauge::setLabelColour}};
    // The init-capture copies the member pointer into the handler; the array it comes from is
    // local and gone by the time the user picks a colour.
    for (const auto& [picker, setter] : colours)
        m_reload.whenEdited(this, picker->colourChanged,
                            [&gauge, setter = setter](const SmartColour& colour)
                            { (gauge.*setter)(colour); });
    using Flag = void (RadarGauge::*)(bool);
    const std::pair<CheckBox*, Flag> flags[] = {{m_is3d, &RadarGauge::setIs3d},
                                                {m_linesToCenter, &RadarGauge::setLinesToCenter},
                                                {m_showLabels, &RadarGauge::setShowLabels},
                                                {m_showLegend, &RadarGauge::setShowLegend}};
    for (const auto& [box, setter] : flags)
        m_reload.whenEdited(this, box->clicked, [&gauge, setter = setter](bool on) { (gauge.*setter)(on); });
    m_reload.whenEdited(this, m_range->valueChanged, [&gauge](double range) { gauge.setValueRange(range); });
    m_reload.whenEdited(this, m_rangeZ->valueChanged,
                        [&gauge](double range) { gauge.setValueRangeZ(range); });
    m_reload.whenEdited(this, m_divisions->valueChanged,
                        [&gauge](int divisions) { gauge.setDivisions(divisions); });
    m_reload.whenEdited(this, m_fontSize->valueChanged, [&gauge](double size) { gauge.setFontSize(size); });
    // After the editor's own handling, so the table has already changed.
    m_editor.addButton()->clicked.connect(this, [this] { onAddChannels(); });
    // One handler serves the three buttons, because storeChannels sends the complete table in its
    // present order, whatever the change was.
    for (ulvo::gui::wx::Button* button :
         {m_editor.removeButton(), m_editor.upButton(), m_editor.downButton()})
        button->clicked.connect(this, [this] { storeChannels(); });
}

// The gauge calls this through refreshConfigDialog after its changes, including those that an edit
// in this dialog has just caused. The guard is the one behind whenEdited, so filling in a control
// can be told from an edit by the user.
void RadarGaugeConfigDialog::updateFromGauge()
{
    m_reload.reload([this] { loadControls(); });
}

// Call this only through updateFromGauge, so that it runs under the guard. A new setting needs its
// line here as well as in connectControls, or the control will not follow the gauge.
void RadarGaugeConfigDialog::loadControls()
{
    m_title->setText(m_gauge.title());
    // The rows are replaced as a whole, so a row reference or index taken before a reload must not
    // be relied on afterwards.
    m_table.assign(m_gauge.channels());
    m_is3d->SetValue(m_gauge.is3d());
    m_linesToCenter->SetValue(m_gauge.linesToCenter());
    m_showLabels->SetValue(m_gauge.showLabels());
    m_showLegend->SetValue(m_gauge.showLegend());
    m_range->SetValue(m_gauge.valueRange());
    m_rangeZ->SetValue(m_gauge.valueRangeZ());
    m_divisions->SetValue(static_cast<int>(m_gauge.divisions()));
    m_background->setColour(m_gauge.backgroundColour());
    m_line->setColour(m_gauge.lineColour());
    m_label->setColour(m_gauge.labelColour());
    m_fontSize->SetValue(m_gauge.fontSize());
}

void RadarGaugeConfigDialog::storeChannels()
{
    const auto& rows = m_table.elements();
    // The rows are copied into a separate vector because a changed list makes the gauge reload
    // m_table while setChannels is still running. An unchanged list stops at the comparison in
    // setChannels and causes no reload.
    m_gauge.setChannels(RadarGaugeChannels(rows.begin(), rows.end()));
}

// Creates the picker on demand and reuses it while it is open. It destroys itself on closing,
// after which m_picker is empty and the next press builds a new one.
void RadarGaugeConfigDialog::onAddChannels()
{
    if (!m_picker)
    {
        auto* picker = new RadarGaugeChannelPicker(this, m_gauge.project());
        m_picker = ulvo::GuardedPtr<RadarGaugeChannelPicker>(picker);
        picker->setDestroyOnClose(true);
        picker->accepted.connect(this, [this] { onChannelPicked(); });
    }
    m_picker->Show();
    m_picker->Raise();
}

// Turns the accepted choice into a new entry at the end of the list. The picker fills in the
// channels, the colour is derived from them, and only then is the row added, so the gauge receives
// a finished entry in one change.
void RadarGaugeConfigDialog::onChannelPicked()
{
    RadarGaugeChannelPicker* picker = m_picker.get();
    if (!picker)
        return;
    RadarGaugeChannelTuple row;
    picker->storeChannels(row);
    colourAfterChannel(row);
    m_table.append(row);
    // Storing sets off the gauge's change handling and a reload of this dialog, so the picker is
    // looked up afresh below instead of trusting the earlier pointer.
    storeChannels();
    // An accepted picker is already finishing, and goes once it is hidden.
    if (RadarGaugeChannelPicker* open = m_picker.get(); open && open->IsShown())
        open->Close();
}

void RadarGaugeConfigDialog::colourAfterChannel(RadarGaugeChannelTuple& row) const
{
    // With x "A" and y "B" only A is looked up. An entry that has just z ends with an empty name
    // here and keeps its present colour, as does any entry when the gauge has no project.
    const ChannelName& first = !row.x.empty() ? row.x : row.y;
    AppProject* project = m_gauge.project();
    if (project && !first.empty())
        row.colour = project->getChannelsModel()->getChannelColour(first).colour;
}

void RadarGaugeConfigDialog::endChannelEdit()
{
    m_editor.endEdit();
}

void RadarGaugeConfigDialog::dragOver(ulvo::gui::wx::DragDropEvent& event)
{
    // Other kinds of data leave the event's result as it came.
    if (event.offersNameList())
        event.setResult(wxDragCopy);
}

void RadarGaugeConfigDialog::drop(ulvo::gui::wx::DragDropEvent& event)
{
    if (!event.offersNameList())
        return;
    ulvo::gui::wx::NameListClipboardData data;
    // The gauge is asked only if the names could be copied out and there is at least one; its
    // answer becomes the result of the drop.
    if (ulvo::gui::wx::copyDataObject(event.dataObject(), &data) && !data.names.empty())
        event.setResult(m_gauge.dropChannels(data.names, event, wxDragCopy));
}

void RadarGaugeConfigDialog::dragEnter(ulvo::gui::wx::DragDropEvent&) {}

void RadarGaugeConfigDialog::dragLeave(ulvo::gui::wx::DragDropEvent&) {}

} // namespace ryn
