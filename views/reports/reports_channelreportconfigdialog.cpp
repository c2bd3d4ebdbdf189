/*
 * Builds the channel report's settings dialog and writes each change to the report model as it is
 * made, so closing has nothing left to apply. Options go straight to the model's setters. The row
 * and column axes live in two check lists, which are read back whole by commitAxes after a change.
 * Channels are edited as copies in m_rows, and commitChannels sends the full list to the model.
 * The constructor has to build the controls before connectControls uses them, and the lists are
 * filled from the model afterwards.
 */
#include "reports_channelreportconfigdialog.h"

#include "project_appproject.h"
#include "reports_channelreportview.h"
#include "views_channelselectiondialog.h"

#include "log_channelsmodel.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_namelistdata.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_standarditemgrid.h"
#include "ulvo_standarditemmodel.h"

#include <wx/sizer.h>

#include <algorithm>

namespace
{

using ulvo::gui::wx::StandardItemGrid;

// Pixels added around a statistic's short name when its column is sized: text 30 wide gives 30 +
// 16 + 8 = 54.
constexpr int kStatColumnPadding = 16;
constexpr int kLeastNameWidth = 120;
constexpr int kHeaderMargins = 8;

// Returns the selected rows ascending and without repeats. moveEntries depends on this when it
// takes front() and back() as the edges of the selection, and transfer when it takes front() as
// the topmost row.
std::vector<int> selectedRows(StandardItemGrid& list)
{
    std::vector<int> rows = list.selection().rows();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Replaces the selection, so rows selected before and not listed are dropped. Row numbers refer to
// the list as it is now, hence callers refill the list first.
void selectRows(StandardItemGrid& list, const std::vector<int>& rows)
{
    ulvo::ModelSelection selection;
    for (int row : rows)
        selection.add(list.model()->index(row, 0));
    list.setSelection(selection);
}

} // namespace

// The group axis is shown as "Lap"; every other kind uses the translation of its enum text.
ulvo::String channelReportAxisDisplayName(ChannelReportAxis kind)
{
    if (kind == AxisGroup)
        return ulvo::translate(L"Lap");
    return ulvo::translate(reportEnumText(kind));
}

ChannelReportConfigDialog::ChannelReportConfigDialog(ChannelReportView& view)
    : Dialog(&view, ulvo::translate(L"Configure Channel Report"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_view(view)
{
    // The row traits need the dialog to open name editors and to reach the project for colours, so
    // this is set before any grid uses m_rows.
    m_rows.traits().setDialog(this);
    m_frame = std::make_unique<ReportConfigFrame>(*this, view);
    wxWindow* page = m_frame->page;
    m_dclick = std::make_unique<ReportDClickSection>(page, view.dclickSettings());
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buildOptions(page), 1, wxEXPAND | wxRIGHT, spacing);
    top->Add(m_dclick->sizer, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, spacing);
    column->Add(buildFormat(page), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(buildChannels(page), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    page->SetSizer(column);
    // Comes after the three build calls, because it dereferences the buttons, lists and grid they
    // create.
    connectControls();
    reloadChannels();
    m_frame->layOut(wxSize(600, 700));
    fillAxisLists();
}

ChannelReportConfigDialog::~ChannelReportConfigDialog()
{
    // The grid and an open cell editor outlive the rows, which are a member.
    if (ulvo::gui::wx::AbstractModelGrid* grid = m_editor.grid())
    {
        // m_rows serves the grid both as editor factory and as model, so both pointers have to be
        // cleared.
        grid->setEditorFactory(nullptr);
        grid->setModel(nullptr);
    }
}

// Sets the controls from the model before connectControls attaches any handler, so this initial
// fill cannot be written back through them.
wxSizer* ChannelReportConfigDialog::buildOptions(wxWindow* page)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    ChannelReportModel& model = m_view.model();
    m_range = reportEnumCombo(page, model.timeFilter());
    m_minMax = reportEnumCombo(page, model.minMaxMode());
    m_layers = new ulvo::gui::wx::CheckBox(page, ulvo::translate(L"Layers"));
    m_layerDelta = new ulvo::gui::wx::CheckBox(page, ulvo::translate(L"Layer Differences"));
    m_inAndOut = new ulvo::gui::wx::CheckBox(page, ulvo::translate(L"Show out/in laps"));
    m_limits = new ulvo::gui::wx::CheckBox(page, ulvo::translate(L"Show out of range limits"));
    m_layers->SetValue(model.showOverlays());
    m_layerDelta->SetValue(model.showLayerDelta());
    m_inAndOut->SetValue(model.showInAndOutLaps());
    m_limits->SetValue(model.showOutOfRangeLimits());
    auto* options = new ulvo::gui::wx::DivBoxSizer(page, ulvo::translate(L"Options"));
    auto* combos = new wxFlexGridSizer(3, spacing, spacing);
    combos->AddGrowableCol(2, 1);
    for (const auto& [label, combo] : {std::pair<const wchar_t*, wxWindow*>{L"Range", m_range},
                                       std::pair<const wchar_t*, wxWindow*>{L"Min/Max", m_minMax}})
    {
        combos->Add(new ulvo::gui::wx::Label(page, ulvo::translate(label)), 0, wxALIGN_CENTER_VERTICAL);
        combos->Add(combo, 0, wxALIGN_CENTER_VERTICAL);
        combos->AddStretchSpacer(1);
    }
    options->Add(combos, 0, wxEXPAND | wxALL, spacing);
    for (ulvo::gui::wx::CheckBox* box : {m_layers, m_layerDelta, m_inAndOut, m_limits})
        options->Add(box, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    return options;
}

// Creates the two axis lists and the buttons between them. Buttons are stored in m_format under
// their FormatButton value, so the order of the table below does not matter, but each value needs
// an entry before the sizers and connectControls use it.
wxSizer* ChannelReportConfigDialog::buildFormat(wxWindow* page)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_rowsList = new StandardItemGrid(page);
    m_columnsList = new StandardItemGrid(page);
    for (StandardItemGrid* list : {m_rowsList, m_columnsList})
    {
        list->SetMinSize(ulvo::gui::wx::ScaleSizeForDpi(page, wxSize(100, 120)));
        list->setSelectionMode(4);
        list->stretchLastColumn();
    }
    const struct
    {
        FormatButton which;
        const wchar_t* icon;
        const wchar_t* tip;
    } buttons[] = {
        {RowUp, L"arrow-up.png", L"Move selected row up"},
        {RowDown, L"arrow-down.png", L"Move selected row down"},
        {ColumnToRows, L"arrow-left.png", L"Move selected column to rows"},
        {RowToColumns, L"arrow-right.png", L"Move selected row to columns"},
        {Swap, L"rotate.png", L"Swap rows and columns"},
        {ColumnUp, L"arrow-up.png", L"Move selected column up"},
        {ColumnDown, L"arrow-down.png", L"Move selected column down"},
    };
    for (const auto& entry : buttons)
    {
        m_format[entry.which] = new ulvo::gui::wx::Button(
            page, ulvo::gui::wx::ThemedPngIcon(ulvo::String(entry.icon)), ulvo::String());
        m_format[entry.which]->SetToolTip(ulvo::translate(entry.tip));
    }
    const auto captioned = [&](const wchar_t* caption, wxWindow* list)
    {
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(new ulvo::gui::wx::Label(page, ulvo::translate(caption)), 0, wxBOTTOM, spacing);
        box->Add(list, 1, wxEXPAND);
        return box;
    };
    const auto centred = [&](FormatButton a, FormatButton b)
    {
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->AddStretchSpacer(1);
        box->Add(m_format[a], 0, wxBOTTOM, spacing);
        box->Add(m_format[b], 0);
        box->AddStretchSpacer(1);
        return box;
    };
    auto* transfers = new wxBoxSizer(wxVERTICAL);
    // A blank label takes up the height of the list captions, so the transfer buttons start level
    // with the top of the lists.
    transfers->Add(new ulvo::gui::wx::Label(page, L" "), 0, wxBOTTOM, spacing);
    for (FormatButton which : {ColumnToRows, RowToColumns, Swap})
        transfers->Add(m_format[which], 0, wxBOTTOM, spacing);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(captioned(L"Rows", m_rowsList), 1, wxEXPAND | wxRIGHT, spacing);
    line->Add(centred(RowUp, RowDown), 0, wxEXPAND | wxRIGHT, spacing);
    line->Add(transfers, 0, wxEXPAND | wxRIGHT, spacing);
    line->Add(captioned(L"Columns", m_columnsList), 1, wxEXPAND | wxRIGHT, spacing);
    line->Add(centred(ColumnUp, ColumnDown), 0, wxEXPAND);
    auto* format = new ulvo::gui::wx::DivBoxSizer(page, ulvo::translate(L"Format"));
    format->Add(line, 0, wxEXPAND | wxALL, spacing);
    return format;
}

// Sets up the channel grid over m_rows. The same object supplies the data, the cell drawing
// through its traits, and the cell editors, so it must stay alive as long as the grid refers to
// it; the destructor detaches it.
wxSizer* ChannelReportConfigDialog::buildChannels(wxWindow* page)
{
    using ulvo::gui::wx::GenericModelEditor;
    auto* channels = new ulvo::gui::wx::DivBoxSizer(page, ulvo::translate(L"Channels"));
    channels->Add(m_editor.create(page, GenericModelEditor::kAddButton | GenericModelEditor::kRemoveButton |
                                            GenericModelEditor::kUpButton | GenericModelEditor::kDownButton |
                                            GenericModelEditor::kRemoveThroughModel |
                                            GenericModelEditor::kHeader | GenericModelEditor::kPlainGrid |
                                            GenericModelEditor::kTypeToFind),
                  1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    m_editor.setModel(&m_rows);
    m_editor.setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<ChannelReportChannelRows>(m_rows)));
    ulvo::gui::wx::AbstractModelGrid* grid = m_editor.grid();
    grid->setSelectionMode(4);
    grid->setEditFlags(0);
    grid->setEditorFactory(&m_rows);
    return channels;
}

void ChannelReportConfigDialog::connectControls()
{
    m_dclick->connect(this, m_view);
    // The option handlers share a guarded pointer and do nothing once the model has been
    // destroyed.
    ulvo::GuardedPtr<ChannelReportModel> model(&m_view.model());
    m_range->dataChanged.connect(this,
                                 [model](ReportTimeFilter filter)
                                 {
                                     if (model)
                                         model->setTimeFilter(filter);
                                 });
    m_minMax->dataChanged.connect(this,
                                  [model](ChannelReportMinMaxMode mode)
                                  {
                                      if (model)
                                          model->setMinMaxMode(mode);
                                  });
    // One handler body serves all four check boxes; the member pointer selects which model setter
    // receives the new state.
    const auto connectBox =
        [this, model](ulvo::gui::wx::CheckBox* box, void (ChannelReportModel::*setter)(bool))
    {
        box->clicked.connect(this,
                             [model, setter](bool on)
                             {
                                 if (ChannelReportModel* alive = model.get())
                                     (alive->*setter)(on);
                             });
    };
    connectBox(m_layers, &ChannelReportModel::setShowOverlays);
    connectBox(m_layerDelta, &ChannelReportModel::setShowLayerDelta);
    connectBox(m_inAndOut, &ChannelReportModel::setShowInAndOutLaps);
    connectBox(m_limits, &ChannelReportModel::setShowOutOfRangeLimits);

    m_format[RowUp]->clicked.connect(this, [this] { moveEntries(*m_rowsList, -1); });
    m_format[RowDown]->clicked.connect(this, [this] { moveEntries(*m_rowsList, 1); });
    m_format[ColumnUp]->clicked.connect(this, [this] { moveEntries(*m_columnsList, -1); });
    m_format[ColumnDown]->clicked.connect(this, [this] { moveEntries(*m_columnsList, 1); });
    m_format[ColumnToRows]->clicked.connect(this, [this] { transfer(*m_columnsList, *m_rowsList); });
    m_format[RowToColumns]->clicked.connect(this, [this] { transfer(*m_rowsList, *m_columnsList); });
    m_format[Swap]->clicked.connect(this, [this] { swapRowsAndColumns(); });
    // Keeps the selection in one list at a time, so selecting a row clears the other list.
    // Clearing hands an empty selection to the other list's handler, which the first test ignores,
    // so the two handlers cannot keep calling each other.
    for (auto [list, other] : {std::pair{m_rowsList, m_columnsList}, std::pair{m_columnsList, m_rowsList}})
    {
        list->checkToggled.connect(this, [this] { commitAxes(); });
        list->selectionChanged.connect(this,
                                       [other = other](ulvo::ModelSelection& selection)
                                       {
                                           if (!selection.isEmpty() && !other->selection().isEmpty())
                                               other->setSelection(ulvo::ModelSelection());
                                       });
    }

    m_editor.addButton()->clicked.connect(this, [this] { onAddChannels(); });
    m_editor.removeButton()->clicked.connect(this, [this] { onRemoveChannels(); });
    // The handler moves nothing itself; it passes the current order of m_rows on to the report.
    for (ulvo::gui::wx::Button* button : {m_editor.upButton(), m_editor.downButton()})
        button->clicked.connect(this, [this] { commitChannels(); });
    if (ulvo::gui::wx::HeaderView* header = m_editor.header())
        header->columnClicked().connect(this, [this](int column) { onHeaderClicked(column); });
    ulvo::gui::wx::AbstractModelGrid* grid = m_editor.grid();
    grid->cellMouseDown.connect(this, [this](ulvo::gui::wx::GridCellEvent& event)
                                { onCellPressed(event.row, event.column); });
    grid->Bind(ulvo::gui::wx::EVT_DRAG_OVER, &ChannelReportConfigDialog::onDragOver, this);
    grid->Bind(ulvo::gui::wx::EVT_DRAG_DROP, &ChannelReportConfigDialog::onDrop, this);
    grid->Bind(ulvo::gui::wx::EVT_DRAG_ENTER, [](ulvo::gui::wx::DragDropEvent&) {});
    grid->Bind(ulvo::gui::wx::EVT_DRAG_LEAVE, [](ulvo::gui::wx::DragDropEvent&) {});
    grid->Bind(wxEVT_SIZE,
               [this](wxSizeEvent& event)
               {
                   // Statistic columns have fixed widths, so each resize has to give the name
                   // column what remains. Skipping the event lets the grid do its own size
                   // handling too.
                   autoSizeChannelColumns();
                   event.Skip();
               });
    Bind(wxEVT_CLOSE_WINDOW, &ChannelReportConfigDialog::onClose, this);
}

// Besides storing the flag, this passes it to the editor and refreshes the buttons, so their state
// follows the change.
void ChannelReportConfigDialog::setChannelListEditable(bool editable)
{
    m_editable = editable;
    m_editor.setEditable(editable);
    m_editor.updateButtons();
}

// Destroy() rather than a plain hide: the dialog is modeless in this respect and wxWidgets deletes
// a top-level window once pending events are done.
void ChannelReportConfigDialog::onClose(wxCloseEvent&)
{
    Destroy();
}

// Copies the model's channels into m_rows, replacing what was there. From then on the two are
// separate, and an edit reaches the report when commitChannels runs.
void ChannelReportConfigDialog::reloadChannels()
{
    m_rows.clear();
    for (const ChannelReportChannel& channel : m_view.model().channels())
        m_rows.append(channel);
    m_rows.reset();
}

// Sends the whole list, not a difference, so names, masks, order and removals all travel the same
// way.
void ChannelReportConfigDialog::commitChannels()
{
    m_view.model().setChannels(
        std::vector<ChannelReportChannel>(m_rows.elements().begin(), m_rows.elements().end()));
}

// Appends a channel with the statistics of the selected row, or of the last row if nothing usable
// is selected. With five rows and no selection, row becomes 4 and its mask is copied. The new row
// goes to the end even when a row higher up is selected. Names already listed are accepted again.
void ChannelReportConfigDialog::addChannel(const ulvo::String& name)
{
    const ulvo::ModelSelection& selection = m_editor.selection();
    int row = !selection.isEmpty() && selection.first().isValid() ? selection.first().row() : -1;
    if (row < 0 || row >= m_rows.count())
        row = m_rows.count() - 1;
    // In an empty list row is -1 here, so the count is tested before element(row) is reached and
    // the view's default filter is used.
    const std::uint32_t mask = m_rows.count() == 0 ? m_view.defaultFilter() : m_rows.element(row).mask;
    m_rows.append({name, mask});
    m_rows.reset();
    commitChannels();
}

// Lets the user pick channels from the project and adds each one. The first project channel not
// yet listed is preselected; if all are listed, or the project has none, nothing is preselected.
// Without a project the button does nothing.
void ChannelReportConfigDialog::onAddChannels()
{
    AppProject* project = m_view.project();
    if (!project)
        return;
    ulvo::String proposed;
    ryn::ChannelsModel& channels = project->channelsModel();
    for (int row = 0; row < channels.rowCount(); ++row)
    {
        const ulvo::String name = channels.rowName(row).text();
        const auto listed = [&](const ChannelReportChannel& c) { return c.name == name; };
        if (std::none_of(m_rows.elements().begin(), m_rows.elements().end(), listed))
        {
            proposed = name;
            break;
        }
    }
    ulvo::GuardedPtr<ryn::ChannelSelectionDialog> dialog(
        new ryn::ChannelSelectionDialog(this, project, ryn::ChannelSelectionDialog::kMultipleChoice));
    if (!proposed.empty())
        dialog->selectChannel(proposed);
    // ShowModal() runs its own event loop, in which the dialog may be destroyed. The guarded
    // pointer is therefore tested after the call returns, and again before Destroy().
    const bool accepted = dialog->ShowModal() == wxID_OK && dialog;
    std::vector<ulvo::String> names;
    if (accepted)
        dialog->selectedChannels(names);
    if (ryn::ChannelSelectionDialog* still = dialog.get())
        still->Destroy();
    // The names were copied out before the dialog was destroyed, so they are still valid here.
    // Each call commits separately.
    for (const ulvo::String& name : names)
        addChannel(name);
}

void ChannelReportConfigDialog::onRemoveChannels()
{
    commitChannels();
}

// Switches one statistic for all channels at once. The last row decides the direction: with the
// bit on, off, on in three rows, the last is on, so all three are turned off, and a second click
// turns all three on. Column 3 stands for bit 2, and the name column's header does nothing.
void ChannelReportConfigDialog::onHeaderClicked(int column)
{
    if (column >= 1 && column <= kChannelReportStatCount && m_rows.count() > 0)
    {
        const int bit = column - 1;
        const bool on = !statMaskTest(m_rows.element(m_rows.count() - 1).mask, bit);
        for (int row = 0; row < m_rows.count(); ++row)
            statMaskSet(m_rows.element(row).mask, bit, on);
    }
    if (column < 1)
        return;
    m_rows.reset();
    commitChannels();
}

// A press in the name column opens its editor and changes no data. A press on a check box flips
// that bit in the row's mask, so column 2 toggles bit 1, then redraws and commits.
void ChannelReportConfigDialog::onCellPressed(int row, int column)
{
    if (column == 0)
    {
        if (row >= 0 && row < m_rows.count())
            m_editor.grid()->selectAndEditCell(row, 0);
        return;
    }
    if (row >= 0 && row < m_rows.count() && column <= kChannelReportStatCount)
        statMaskToggle(m_rows.element(row).mask, column - 1);
    m_rows.reset();
    commitChannels();
}

// Called by the name editor with the row it was opened on. The range test covers a list that has
// become shorter since, and an unchanged name returns early without a reset or a commit.
void ChannelReportConfigDialog::setChannelName(int row, const ulvo::String& name)
{
    if (row < 0 || row >= m_rows.count() || m_rows.element(row).name == name)
        return;
    m_rows.element(row).name = name;
    m_rows.reset();
    commitChannels();
}

void ChannelReportConfigDialog::cancelNameEdit()
{
    m_editor.grid()->closeEditor(ulvo::CloseEditorAction::Cancel);
}

// Accepts drags that offer a list of names; for anything else the event's result is left as it
// was.
void ChannelReportConfigDialog::onDragOver(ulvo::gui::wx::DragDropEvent& event)
{
    if (event.offersNameList())
        event.setResult(wxDragCopy);
}

void ChannelReportConfigDialog::onDrop(ulvo::gui::wx::DragDropEvent& event)
{
    if (!event.offersNameList())
        return;
    ulvo::gui::wx::NameListClipboardData data;
    if (!ulvo::gui::wx::copyDataObject(event.dataObject(), &data))
        return;
    // Names beyond the picker's limit are dropped silently, in the order the list gives them: the
    // first ones are kept.
    const std::size_t taken = std::min(data.names.size(), ryn::ChannelPicker::kMaxDroppedNames);
    for (std::size_t i = 0; i < taken; ++i)
        addChannel(data.names[i]);
    event.setResult(wxDragCopy);
}

// Gives each statistic column the width of its heading and the name column the remainder, but at
// least 120. In a client width of 800, statistics totalling 500 leave 300 for names; totalling 750
// they leave 50, so 120 is used and the columns run wider than the grid.
void ChannelReportConfigDialog::autoSizeChannelColumns()
{
    ulvo::gui::wx::AbstractModelGrid* grid = m_editor.grid();
    // Text is measured in the header's font where there is a header, since that is where the short
    // names are drawn.
    wxWindow* header = m_editor.header() ? static_cast<wxWindow*>(m_editor.header()) : grid;
    ulvo::gui::wx::MeasuringDC dc(header->GetFont());
    int statistics = 0;
    for (int k = 0; k < kChannelReportStatCount; ++k)
    {
        // The header control draws its own margins inside the column besides the padding.
        const int width =
            dc.GetTextExtent(channelReportStatShortName(k)).x + kStatColumnPadding + kHeaderMargins;
        grid->setColWidth(k + 1, float(width));
        statistics += width;
    }
    grid->setColWidth(0, float(std::max(kLeastNameWidth, grid->GetClientSize().x - statistics)));
    grid->syncColumnHeader();
    grid->layoutHeaders();
}

// Rebuilds axis items from a list: the kind comes from the integer in the user data, not from the
// translated label, and the shown flag from the check box. moveEntries and transfer index the
// result by list row, which fits because fillList puts an item in every row.
std::vector<ChannelReportAxisItem> ChannelReportConfigDialog::readList(StandardItemGrid& list)
{
    std::vector<ChannelReportAxisItem> items;
    const int count = list.itemModel().rowCount();
    for (int row = 0; row < count; ++row)
    {
        const ulvo::StandardModelItem* item = list.itemModel().itemAt(row);
        if (!item)
            continue;
        items.push_back({static_cast<ChannelReportAxis>(item->userData().toInt()),
                         item->data(ulvo::RoleCheckState).toBool()});
    }
    return items;
}

// The counterpart of readList: the enum value is stored as an integer so it can be read back
// unchanged. The list is cleared first, so callers that want a selection set it again afterwards.
void ChannelReportConfigDialog::fillList(StandardItemGrid& list,
                                         const std::vector<ChannelReportAxisItem>& items)
{
    list.clear();
    for (const ChannelReportAxisItem& entry : items)
    {
        ulvo::RCPtr<ulvo::StandardModelItem> item(new ulvo::StandardModelItem(
            channelReportAxisDisplayName(entry.kind), ulvo::ItemSelectable | ulvo::ItemCheckable));
        item->setChecked(entry.shown);
        item->setUserData(ulvo::Variant(static_cast<int>(entry.kind)));
        list.append(item);
    }
}

void ChannelReportConfigDialog::fillAxisLists()
{
    fillList(*m_rowsList, m_view.model().rowAxis());
    fillList(*m_columnsList, m_view.model().columnAxis());
}

// Both axes are sent together, so a move from one list to the other reaches the model as a single
// change.
void ChannelReportConfigDialog::commitAxes()
{
    m_view.model().setAxes(readList(*m_rowsList), readList(*m_columnsList));
}

// Moves the selected entries one place, up for -1 and down for 1. If the selection touches the
// edge in that direction, or is empty, no entry moves, not even those with room; the unchanged
// axes are still committed.
void ChannelReportConfigDialog::moveEntries(StandardItemGrid& list, int direction)
{
    std::vector<int> rows = selectedRows(list);
    std::vector<ChannelReportAxisItem> items = readList(list);
    const int last = static_cast<int>(items.size()) - 1;
    const bool blocked =
        rows.empty() || (direction < 0 && rows.front() == 0) || (direction > 0 && rows.back() == last);
    if (!blocked)
    {
        // Moving down has to start with the lowest row. For A B C D with rows 1 and 2 selected,
        // swapping row 2 first gives A B D C and then A D B C. Starting with row 1 would carry B
        // past both C and D and leave C one place higher.
        if (direction > 0)
            std::reverse(rows.begin(), rows.end());
        for (int& row : rows)
        {
            std::swap(items[static_cast<std::size_t>(row)], items[static_cast<std::size_t>(row + direction)]);
            // The row numbers follow their entries, so the same entries are selected again after
            // the refill.
            row += direction;
        }
        fillList(list, items);
        selectRows(list, rows);
    }
    commitAxes();
}

// Moves the topmost selected entry, with its check state, to the end of the other list and selects
// it there. With rows 1 and 3 selected, row 1 moves and row 3 stays.
void ChannelReportConfigDialog::transfer(StandardItemGrid& from, StandardItemGrid& to)
{
    const std::vector<int> rows = selectedRows(from);
    if (rows.empty())
        return;
    std::vector<ChannelReportAxisItem> source = readList(from);
    std::vector<ChannelReportAxisItem> target = readList(to);
    // The entry is copied to the target before erase() removes it and shifts the later ones down.
    target.push_back(source[static_cast<std::size_t>(rows.front())]);
    source.erase(source.begin() + rows.front());
    fillList(from, source);
    fillList(to, target);
    from.setSelection(ulvo::ModelSelection());
    selectRows(to, {static_cast<int>(target.size()) - 1});
    commitAxes();
}

void ChannelReportConfigDialog::swapRowsAndColumns()
{
    // The columns are read into a copy first, because the next line overwrites that list.
    const std::vector<ChannelReportAxisItem> columns = readList(*m_columnsList);
    fillList(*m_columnsList, readList(*m_rowsList));
    fillList(*m_rowsList, columns);
    commitAxes();
}
