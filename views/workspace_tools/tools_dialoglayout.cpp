/*
 * Builds the sizers that dialogs share: a grid of captioned colour pickers, and a frame that puts
 * the OK row under the caller's column and installs the result on the dialog.
 */
#include "tools_dialoglayout.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"

#include <wx/sizer.h>

namespace ryn
{

ulvo::gui::wx::Label* dialogCaption(wxWindow* parent, const wchar_t* text)
{
    return new ulvo::gui::wx::Label(parent, ulvo::translate(text));
}

wxFlexGridSizer* colourRowsGrid(wxWindow* parent, std::initializer_list<ColourRow> rows)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* grid = new wxFlexGridSizer(3, spacing, spacing);
    grid->AddGrowableCol(1, 1);
    for (const ColourRow& row : rows)
    {
        grid->Add(dialogCaption(parent, row.caption), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.picker, 1, wxEXPAND);
        // The grid fills its cells in order, three to a row, so a row without a box needs an empty
        // item; otherwise the next caption would land in this row's third column.
        if (row.box)
            grid->Add(row.box, 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
    }
    return grid;
}

wxSizer* okButtonRow(wxWindow* ok)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer(1);
    row->Add(ok);
    return row;
}

void setColumnWithOk(wxWindow* dialog, wxBoxSizer* column, wxWindow* ok)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    column->Add(okButtonRow(ok), 0, wxEXPAND | wxTOP, spacing);
    // A second sizer is needed because a sizer cannot put a border round itself.
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    dialog->SetSizer(border);
}

} // namespace ryn
