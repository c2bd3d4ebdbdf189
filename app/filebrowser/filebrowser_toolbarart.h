#pragma once
// The file browser tool bar's look: the program's tool-bar art on a plain button-face
// background, with labels in the button-text colour, so that it follows the theme.
#include "ulvo_gui_wx_toolbarart.h"

class FileBrowserToolBarArt : public ulvo::gui::wx::AuiToolbarArt
{
public:
    FileBrowserToolBarArt();

    wxAuiToolBarArt* Clone() override;
    void DrawPlainBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    void DrawLabel(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect) override;
    void DrawControlLabel(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item,
                          const wxRect& rect) override;
};
