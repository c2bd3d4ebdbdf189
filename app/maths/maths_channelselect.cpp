/*
 * Shows maths channel definitions as a check list and keeps a three-state box in step with it. A
 * click in column 0, on the header or on a cell, reaches toggleAll or toggleRow, which change the
 * selected flags in the model and then call notifyAllChanged. The panel passes the model's changed
 * signal on as its own, and the dialog answers by counting the selected rows again. The flags live
 * in the model's rows alone, so the counts and the list handed to a caller are read from there on
 * every request.
 */
#include "maths_channelselect.h"

#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_checkboxcell.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

MathChannelListTraits::MathChannelListTraits()
{
    // The column needs no text: its state is painted as a check box from row.selected, so the text
    // function returns an empty string.
    auto& selected = addColumn(ulvo::translate(L"Selected"));
    selected.textFunction = [](const MathChannelListItem&) { return ulvo::String(); };
    selected.drawFunction = [](MathChannelListItem& row, ulvo::FieldTraitsDrawParams& params)
    {
        ulvo::gui::wx::DrawCheckBoxCell(row.selected, params.state, params.renderer);
        return true;
    };
    addColumn(ulvo::translate(L"Name")).textFunction = [](const MathChannelListItem& row)
    { return row.definition->name; };
    addColumn(ulvo::translate(L"Script")).textFunction = [](const MathChannelListItem& row)
    { return row.definition->script; };
}

// A column that does not exist or has no text function gives an empty string. The parameter hides
// the inherited column() method, hence the explicit this.
ulvo::String MathChannelListTraits::getDisplayText(const MathChannelListItem& row, int column) const
{
    const auto* described = this->column(column);
    return described && described->textFunction ? described->textFunction(row) : ulvo::String();
}

MathChannelSelectPanel::MathChannelSelectPanel(wxWindow* parent) : wxPanel(parent)
{
    m_grid = new ulvo::gui::wx::ModelGrid(this);
    m_grid->setGridLineWidth(1);
    m_grid->setModel(&m_model);
    m_grid->setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<MathChannelListModel>(m_model)));
    ulvo::gui::wx::HeaderViewGridAdapter* header = ulvo::gui::wx::AttachHeaderView(*m_grid);
    header->header()->columnClicked().connect(&m_receiver,
                                              [this](int column)
                                              {
                                                  if (column == 0)
                                                      toggleAll();
                                              });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
    m_grid->cellClicked.connect(&m_receiver,
                                [this](ulvo::gui::wx::GridCellEvent& event)
                                {
                                    // toggleRow does no range check of its own, so a click that
                                    // carries no valid row is stopped here.
                                    if (event.column == 0 && event.row >= 0 && event.row < m_model.count())
                                        toggleRow(event.row);
                                });
    m_grid->columnResized.connect(&m_receiver,
                                  [this](int column, int)
                                  {
                                      // Resizing the last column itself is left alone, otherwise
                                      // the refit would override the width just set. With three
                                      // columns, a change to column 0 or 1 refits column 2.
                                      if (column < m_grid->columnCount() - 1)
                                          fitLastColumn(32);
                                  });
    m_model.changedSignal().connect(&m_receiver, [this] { changed(); });
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             // Skip lets the normal size handling go on, so the sizer still lays out the grid.
             event.Skip();
             // Deferred, because fitLastColumn reads the grid's client width and the sizer has not
             // yet applied the new size at this point.
             CallAfter([this] { fitLastColumn(80); });
         });
    fitColumns();
}

// The grid is a child window, destroyed by the base class after m_model is gone, so it must let go
// of the model here.
MathChannelSelectPanel::~MathChannelSelectPanel()
{
    m_model.changedSignal().disconnectReceiver(&m_receiver);
    m_grid->setModel(nullptr);
}

// Replaces the whole list; earlier choices are lost, as each new row starts selected.
void MathChannelSelectPanel::setChannels(const std::vector<LogChannelInfoPtr>& channels)
{
    std::vector<MathChannelListItem> rows;
    for (const LogChannelInfoPtr& definition : channels)
        rows.push_back({definition, true});
    m_model.assign(rows);
}

// Fills out in row order after emptying it, so whatever the caller had in it is dropped.
void MathChannelSelectPanel::selectedChannels(std::vector<LogChannelInfoPtr>& out) const
{
    out.clear();
    for (const MathChannelListItem& row : m_model.elements())
    {
        if (row.selected)
            out.push_back(row.definition);
    }
}

int MathChannelSelectPanel::selectedCount() const
{
    return static_cast<int>(std::count_if(m_model.elements().begin(), m_model.elements().end(),
                                          [](const MathChannelListItem& row) { return row.selected; }));
}

// The flags are written directly and the model is told once after the loop, so listeners see the
// finished state and not one change per row.
void MathChannelSelectPanel::selectAll()
{
    for (int i = 0; i < m_model.count(); ++i)
        m_model.element(i).selected = true;
    m_model.notifyAllChanged();
}

void MathChannelSelectPanel::selectNone()
{
    for (int i = 0; i < m_model.count(); ++i)
        m_model.element(i).selected = false;
    m_model.notifyAllChanged();
}

// With 2 of 5 rows selected the first call selects all 5 and the next clears them. An empty list
// counts as fully selected (0 == 0) and takes the selectNone branch, which changes no row.
void MathChannelSelectPanel::toggleAll()
{
    if (selectedCount() == rowCount())
        selectNone();
    else
        selectAll();
}

// The row must be within 0 to rowCount() - 1.
void MathChannelSelectPanel::toggleRow(int row)
{
    m_model.element(row).selected = !m_model.element(row).selected;
    m_model.notifyAllChanged();
}

// Sizes the first two columns from the width of a text plus 16 pixels. The last column comes after
// them because its width is what they leave over.
void MathChannelSelectPanel::fitColumns()
{
    m_grid->Freeze();
    m_grid->setColWidth(
        0, static_cast<float>(m_grid->GetTextExtent(ulvo::translate(L"Selected")).GetWidth() + 16));
    m_grid->setColWidth(
        1, static_cast<float>(m_grid->GetTextExtent(ulvo::translate(L"Channel Name")).GetWidth() + 16));
    m_grid->Thaw();
    fitLastColumn(80);
}

// Gives the last column the width the others leave, but no less than the DPI-scaled minimum. With
// a client width of 480 and other columns of 70 and 110 it gets 300; with a client width of 200
// only 20 would remain, so an unscaled minimum of 80 wins. With fewer than two columns there is
// nothing to share out.
void MathChannelSelectPanel::fitLastColumn(int least)
{
    const int last = m_grid->columnCount() - 1;
    if (last < 1)
        return;
    int others = 0;
    for (int column = 0; column < last; ++column)
        others += m_grid->viewCellRect(0, column).GetWidth();
    const int scaled = static_cast<int>(ulvo::gui::wx::ScaleForDpi(m_grid, static_cast<unsigned>(least)));
    m_grid->Freeze();
    m_grid->setColWidth(last,
                        static_cast<float>(std::max(scaled, m_grid->GetClientSize().GetWidth() - others)));
    m_grid->Thaw();
    m_grid->layoutHeaders();
}

MathImportExportDialog::MathImportExportDialog(wxWindow* parent, const ulvo::String& title)
    : ulvo::gui::wx::Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_panel = new MathChannelSelectPanel(this);
    m_selectAll = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Select All"), wxCHK_3STATE);
    auto* ok = ulvo::gui::wx::CreateOkButton(this);
    auto* cancel = ulvo::gui::wx::CreateCancelButton(this);
    const int gap = ulvo::gui::wx::StandardSpacing();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_selectAll, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    row->Add(ok, 0, wxRIGHT, gap);
    row->Add(cancel, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_panel, 1, wxEXPAND | wxALL, gap);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(column);
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(500, 350)));
    Centre(wxBOTH);
    // The click's own value is ignored: toggleAll decides from the rows, and updateSelectAll then
    // sets the box to what they really hold. On an empty list this puts the box back to unchecked.
    m_selectAll->clicked.connect(this,
                                 [this](bool)
                                 {
                                     m_panel->toggleAll();
                                     updateSelectAll();
                                 });
    m_panel->changed.connect(this, [this] { updateSelectAll(); });
    updateSelectAll();
}

// Zero is tested before equality, so an empty list shows unchecked although its two counts match.
// With 5 rows, 3 selected gives the undetermined state and 5 gives checked.
void MathImportExportDialog::updateSelectAll()
{
    const int selected = m_panel->selectedCount();
    const int rows = m_panel->rowCount();
    m_selectAll->Set3StateValue(selected == 0 ? wxCHK_UNCHECKED
                                              : (selected == rows ? wxCHK_CHECKED : wxCHK_UNDETERMINED));
}

} // namespace ryn
