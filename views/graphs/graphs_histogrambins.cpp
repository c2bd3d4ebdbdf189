/*
 * Edits a list of histogram bin edges in a one-column grid and can compute evenly spaced edges
 * from a count and a range. The list in m_values is the real data and the grid only displays it:
 * each operation builds a new list, passes it to show(), which stores it and fills the rows, and
 * then calls changed(). show() itself does not report a change, so it can also be used to restore
 * the display. The generator dialog is independent of the grid and just returns its edges.
 */
#include "graphs_histogrambins.h"

#include "graphs_plotbitmap.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_spinbox.h"

#include <wx/grid.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

namespace ryn
{

namespace
{

// Uses the stream's default of six significant digits, so 1234567 appears as 1.23457e+06. Only the
// text is rounded; m_values keeps the full number.
ulvo::String binText(double value)
{
    std::ostringstream text;
    text << value;
    return ulvo::String::FromUTF8(text.str());
}

} // namespace

HistogramBinConfig::HistogramBinConfig(wxWindow* parent) : Panel(parent, 0)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_grid = new wxGrid(this, wxID_ANY);
    m_grid->CreateGrid(0, 1);
    m_grid->SetColLabelValue(0, ulvo::translate(L"Edge"));
    m_grid->SetRowLabelSize(0);
    // Marks the column as floating point; the default editor set below likewise takes numbers.
    m_grid->SetColFormatFloat(0);
    m_grid->SetDefaultEditor(new wxGridCellFloatEditor);
    const int width = int(ulvo::gui::wx::ScaleForDpi(this, 150));
    m_grid->SetColSize(0, width - 4);
    m_grid->SetMinSize(wxSize(width, -1));
    m_add = new ulvo::gui::wx::Button(this, ulvo::translate(L"Add"));
    m_remove = new ulvo::gui::wx::Button(this, ulvo::translate(L"Remove"));
    m_generate = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"calculate.png")),
                                           ulvo::translate(L"Generate"));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* button : {static_cast<wxWindow*>(m_add), static_cast<wxWindow*>(m_remove),
                             static_cast<wxWindow*>(m_generate)})
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, spacing);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_grid, 1, wxEXPAND | wxRIGHT, spacing);
    row->Add(buttons, 0);
    SetSizer(row);
    m_add->clicked.connect(this, [this] { add(); });
    m_remove->clicked.connect(this, [this] { remove(); });
    // Only passes the request on: no dialog is opened here, and new edges come in through
    // setValues().
    m_generate->clicked.connect(this, [this] { generateRequested(); });
    m_grid->Bind(wxEVT_GRID_CELL_CHANGED, &HistogramBinConfig::onCellChanged, this);
}

// Stores the list and makes the grid match it, row for row. A current outside the list, such as
// -1, leaves the cursor where the grid has it.
void HistogramBinConfig::show(const std::vector<double>& values, int current)
{
    m_values = values;
    const int rows = m_grid->GetNumberRows();
    const int wanted = int(values.size());
    // Only the difference is added or deleted at the end: going from 5 rows to 3 deletes two rows
    // starting at index 3. All remaining cells are then rewritten.
    if (rows < wanted)
        m_grid->AppendRows(wanted - rows);
    else if (rows > wanted)
        m_grid->DeleteRows(wanted, rows - wanted);
    for (int r = 0; r < wanted; ++r)
        m_grid->SetCellValue(r, 0, binText(values[r]));
    if (current >= 0 && current < wanted)
        setCurrentRow(current);
}

void HistogramBinConfig::setValues(const std::vector<double>& values)
{
    // currentRow() is evaluated before show() replaces the list, so it is checked against the old
    // values; show() checks it again against the new ones.
    show(values, currentRow());
    changed();
}

// Sorts a copy, so callers get ascending edges and the order of the rows on screen is left alone.
std::vector<double> HistogramBinConfig::values() const
{
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Returns -1 when the grid has no cursor or the cursor lies beyond the stored values.
int HistogramBinConfig::currentRow() const
{
    const int row = m_grid->GetGridCursorRow();
    return row >= 0 && row < int(m_values.size()) ? row : -1;
}

void HistogramBinConfig::setCurrentRow(int row)
{
    m_grid->SetGridCursor(row, 0);
    m_grid->MakeCellVisible(row, 0);
}

// Inserts the midpoint between the current edge and the next one. With 0, 10, 20 and row 0
// current, 5 goes in at row 1 and becomes current. Without a current row, the first row is used.
void HistogramBinConfig::add()
{
    const int n = int(m_values.size());
    const int d = std::max(currentRow(), 0);
    const double a = d < n ? m_values[d] : 0.0;
    // The last row has no next edge, so the previous one is used: with 0, 10, 20 and row 2
    // current, the new edge is 15. Where there is no neighbour at all, 0 stands in, so an empty
    // list gets the edge 0 and a lone 4 gets 2.
    const double b = d + 1 < n ? m_values[d + 1] : (d - 1 >= 0 && d - 1 < n ? m_values[d - 1] : 0.0);
    const double added = (a + b) / 2;
    std::vector<double> values = m_values;
    const auto at = std::lower_bound(values.begin(), values.end(), added);
    const int row = int(at - values.begin());
    values.insert(at, added);
    show(values, row);
    changed();
}

void HistogramBinConfig::remove()
{
    if (m_values.size() <= 2)
        return;
    // Rows selected as a whole take precedence; the cursor's row is used only when there are none.
    wxArrayInt rows = m_grid->GetSelectedRows();
    if (rows.empty() && currentRow() >= 0)
        rows.push_back(currentRow());
    std::sort(rows.begin(), rows.end());
    std::vector<double> values = m_values;
    // Erases from the highest row down, so the lower indices stay valid: removing rows 1 and 3
    // from 0, 10, 20, 30 drops 30 and then 10, leaving 0 and 20.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (*row >= 0 && *row < int(values.size()))
            values.erase(values.begin() + *row);
    // Removing rows at the end can leave the cursor past the list, so it is moved back to the last
    // remaining row.
    show(values, std::min(currentRow(), int(values.size()) - 1));
    changed();
}

// Replaces one edge and sorts the list again, so the edited row may move: changing row 0 of 0, 10,
// 20 to 15 gives 10, 15, 20 with row 1 current. Values that are not finite are refused; a NaN
// would break the ordering that std::sort relies on.
void HistogramBinConfig::editRow(int row, double value)
{
    if (row < 0 || row >= int(m_values.size()) || !std::isfinite(value))
        return;
    std::vector<double> values = m_values;
    values[row] = value;
    // The edited value's row among equals is the first, so the row shown current holds it.
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const int current = int(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
    show(sorted, current);
    changed();
}

void HistogramBinConfig::onCellChanged(wxGridEvent& event)
{
    const int row = event.GetRow();
    bool ok = false;
    const double value = ulvo::String(m_grid->GetCellValue(row, 0)).toDouble(&ok);
    // Text that is not a number is discarded by writing the stored values back into the grid;
    // changed() is not called.
    if (!ok)
    {
        show(m_values, row);
        return;
    }
    // The grid is told about its new rows after the edit that asked for them has finished.
    CallAfter(
        [self = ulvo::GuardedPtr<HistogramBinConfig>(this), row, value]
        {
            if (self)
                self->editRow(row, value);
        });
}

HistogramBinGeneratorDialog::HistogramBinGeneratorDialog(wxWindow* parent, const ValueRange& range)
    : Dialog(parent, ulvo::translate(L"Generate Bins"))
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_count = new ulvo::gui::wx::SpinBox(this, 2, 4096, 10);
    // The limits span the whole double range, so any finite range passed in can be shown as the
    // starting value.
    m_minimum = new ulvo::gui::wx::SpinBoxDouble(this, -DBL_MAX, DBL_MAX, range.minimum, 1.0);
    m_maximum = new ulvo::gui::wx::SpinBoxDouble(this, -DBL_MAX, DBL_MAX, range.maximum, 1.0);
    const int width = int(ulvo::gui::wx::ScaleForDpi(this, 70));
    for (wxWindow* spin : {static_cast<wxWindow*>(m_count), static_cast<wxWindow*>(m_minimum),
                           static_cast<wxWindow*>(m_maximum)})
        spin->SetMinSize(wxSize(width, -1));
    const auto row = [&](wxSizer* group, const wchar_t* text, wxWindow* control)
    {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(new ulvo::gui::wx::Label(this, ulvo::translate(text)), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                  spacing);
        line->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        group->Add(line, 0, wxEXPAND | wxALL, spacing);
    };
    auto* bins = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Bins"));
    row(bins, L"Bin Count", m_count);
    auto* values = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Value Range"));
    row(values, L"Minimum", m_minimum);
    row(values, L"Maximum", m_maximum);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this), 0, wxRIGHT, spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(bins, 0, wxEXPAND | wxALL, spacing);
    column->Add(values, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    SetSizerAndFit(column);
}

// Returns one more edge than there are bins: 4 bins from 0 to 10 give 0, 2.5, 5, 7.5 and 10.
// Minimum and maximum may be entered in either order; equal ones make all edges the same.
std::vector<double> HistogramBinGeneratorDialog::generate() const
{
    const double lo = std::min(m_minimum->GetValue(), m_maximum->GetValue());
    const double hi = std::max(m_minimum->GetValue(), m_maximum->GetValue());
    const int count = m_count->GetValue();
    std::vector<double> edges;
    for (int i = 0; i <= count; ++i)
        edges.push_back(lo + (double(i) / count) * (hi - lo));
    return edges;
}

} // namespace ryn
