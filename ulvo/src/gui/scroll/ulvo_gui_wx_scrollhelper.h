#pragma once
// The toolkit's scroll helper driven through the window's own scroll interface. GTK's helper
// sets the native scroll bars directly; this one calls the window's SetScrollbar, SetScrollPos
// and ScrollWindow, so a window with child scroll bars scrolls like any other.
#include <wx/recguard.h>
#include <wx/scrolwin.h>

namespace ulvo::gui::wx
{

class ScrollHelper : public wxScrollHelper
{
public:
    explicit ScrollHelper(wxWindow* window);

    void SetScrollbars(int pixelsPerUnitX, int pixelsPerUnitY, int unitsX, int unitsY, int x = 0, int y = 0,
                       bool noRefresh = false) override;
    void AdjustScrollbars() override;
    // A bar counts as shown while the window reports a scroll range for it.
    bool IsScrollbarShown(int orientation) const override;

protected:
    void DoScroll(int x, int y) override;
    void DoShowScrollbars(wxScrollbarVisibility horizontal, wxScrollbarVisibility vertical) override;

private:
    struct Axis
    {
        int& pixelsPerUnit;
        int& units;
        int& position;
        int& unitsPerPage;
        wxScrollbarVisibility visibility;
    };

    Axis axis(int orientation);
    void adjustAxis(int orientation, int clientSize, int virtualSize);
    // Moves the view to `position` units along one axis, already limited.
    void scrollAxis(int orientation, int position);

    wxScrollbarVisibility m_horizontalVisibility = wxSHOW_SB_DEFAULT;
    wxScrollbarVisibility m_verticalVisibility = wxSHOW_SB_DEFAULT;
    wxRecursionGuardFlag m_adjusting = 0;
};

} // namespace ulvo::gui::wx
