#pragma once
// The bar between two panes as its owner sees it. The owner (a splitter or an auto-hide pop-up)
// limits a dragged sash and applies where it was released; the bar itself is a window that the
// dock panel makes, so that the layout logic runs without one.
#include <wx/gdicmn.h>

class DockComponent;

class IDockSashHandler
{
public:
    virtual ~IDockSashHandler();
    // The user released a dragged sash at this screen point.
    virtual void sashMoved(const wxPoint& screenPoint) = 0;
    // Where a dragged sash may go.
    virtual wxPoint limitSashPosition(const wxPoint& screenPoint) = 0;
};

// Thickness of every sash at 96 DPI.
inline constexpr int kDockSashThickness = 4;

class DockSashControl
{
public:
    virtual ~DockSashControl();
    // The extent across the bar.
    virtual int thickness() const = 0;
    // wxHORIZONTAL for a bar between panes above and below, wxVERTICAL for one between panes
    // side by side.
    virtual int orientation() const = 0;
    virtual void setRect(const wxRect& rect) = 0;
    virtual void show(bool visible) = 0;
    virtual bool isShown() const = 0;
    virtual void enable(bool enabled) = 0;
    // Between the screen and the window that holds the panes.
    virtual wxPoint screenToHost(const wxPoint& point) const = 0;
    virtual wxPoint hostToScreen(const wxPoint& point) const = 0;
    // Into the window that holds the panes of another dock panel.
    virtual void moveToPanel(DockComponent* panel) = 0;
};
