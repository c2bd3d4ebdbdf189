#pragma once
// The look of the program's tool bars: flat fills for hot, pressed and checked tools in colours
// taken from the system colours (so they follow the dark theme), and drop-down arrows drawn from
// a vector picture at the window's scale.
#include <wx/aui/auibar.h>

namespace ulvo::gui::wx
{

class AuiToolbarArt : public wxAuiGenericToolBarArt
{
public:
    AuiToolbarArt();

    wxAuiToolBarArt* Clone() override;
    void DrawPlainBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    void DrawButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect) override;
    void DrawDropDownButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item,
                            const wxRect& rect) override;

    // The fill of one tool in its current state.
    wxColour itemHighlightColour(const wxAuiToolBarItem& item) const;
    const wxColour& checkedColour() const { return m_checkedColour; }
    const wxColour& highlightColour() const { return m_highlightColour; }
    // The scale the arrow pictures were last made for; 0 before the first drop-down.
    int arrowScale() const { return m_arrowScale; }

private:
    // Restores the art's own highlight colour when a tool is drawn.
    class HighlightScope;

    void makeArrowsFor(wxWindow* window);
    void fillForState(wxDC& dc, const wxAuiToolBarItem& item, const wxRect& button,
                      const wxRect* dropDown) const;
    void drawLabel(wxDC& dc, const wxAuiToolBarItem& item, const wxPoint& at) const;
    void placeContent(wxWindow* window, const wxRect& bitmapBox, const wxRect& rect, const wxSize& picture,
                      const wxSize& text, wxPoint* bitmapAt, wxPoint* textAt) const;
    wxSize labelExtent(wxDC& dc, const wxAuiToolBarItem& item) const;

    int m_arrowScale = 0;
    wxColour m_checkedColour;
};

// Plain background and no automatic resize; painted by the art, tool by tool.
class AuiToolBar : public wxAuiToolBar
{
public:
    explicit AuiToolBar(wxWindow* parent);

private:
    void onPaint(wxPaintEvent& event);
    void paintTools(wxDC& dc, bool horizontal, int lastExtent);
};

} // namespace ulvo::gui::wx
