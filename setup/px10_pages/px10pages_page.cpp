/*
 * Common ground for the pages: it reaches the legacy setup through the editor's KVT setup, passes
 * on the modified mark and builds the page and grid sizers.
 */
#include "px10pages_page.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_dpi.h"

#include <wx/sizer.h>

namespace ryn
{

SetupPX10Page::SetupPX10Page(SetupEditor* editor) : SetupPageKvt(editor) {}

LegacySetup* SetupPX10Page::legacy() const
{
    LoggerSetupKvt* setup = kvtSetup();
    return setup ? setup->legacySetup() : nullptr;
}

void SetupPX10Page::markWritten(bool written)
{
    if (written)
        markModified();
}

void SetupPX10Page::placeColumn(wxSizer* column)
{
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    SetSizer(border);
}

void SetupPX10Page::addGridRow(wxSizer* grid, wxWindow* label, wxWindow* control)
{
    // A row without a label still fills the first cell, otherwise the control would slide into the
    // label column.
    if (label)
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    else
        grid->AddSpacer(0);
    grid->Add(control, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    grid->AddStretchSpacer();
}

} // namespace ryn
