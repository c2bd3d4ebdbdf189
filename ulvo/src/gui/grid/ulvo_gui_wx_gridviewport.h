#pragma once
// The child window of a grid that shows the scrolled cells: it forwards every paint, mouse and
// key event to its grid and paints every pixel itself.
#include "ulvo_gui_wx_panel.h"

namespace ulvo::gui::wx
{

class AbstractGrid;

class GridViewport : public Panel
{
public:
    GridViewport(AbstractGrid* grid, int style);

    AbstractGrid* grid() const { return m_grid; }
    bool AcceptsFocus() const override { return true; }
    // The back buffer is shifted at the next paint; the native contents stay put.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

protected:
    void onPaint(wxPaintEvent& event) override;

private:
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);

    AbstractGrid* m_grid;
};

} // namespace ulvo::gui::wx
