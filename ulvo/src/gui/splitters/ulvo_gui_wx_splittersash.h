#pragma once
// What the splitter window and the splitter sizer share: the pane arithmetic, the state text of
// the two anchors, and the draggable sash with the hint that follows the pointer during a drag.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/frame.h>
#include <wx/overlay.h>

#include <utility>

namespace ulvo::gui::wx
{

// Anchored pane lengths (-1 = shares the space) and the limits of one layout.
struct SplitterPanes
{
    int firstSize = -1;
    int secondSize = -1;
    int minimumPaneSize = 24;

    // Lengths of the two panes for the room along the split, each at least its minimum.
    std::pair<int, int> lengths(int available, int firstMinimum, int secondMinimum) const;
    // The anchors after the sash was dragged to `position`; returns the clamped position.
    int dragTo(int position, int available, int firstMinimum, int secondMinimum);

    String stateText() const;
    // False, changing nothing, for an empty text or one that reads as (-1, -1).
    bool setStateText(const String& text);
};

// The translucent bar that shows where the sash will go.
class SplitterHint : public wxFrame
{
public:
    explicit SplitterHint(wxWindow* sash);

    bool AcceptsFocus() const override { return false; }
    bool Show(bool show = true) override;
};

class SplitterSash : public Panel
{
public:
    explicit SplitterSash(wxWindow* parent);
    ~SplitterSash() override;

    void setOrientation(bool sideBySide);
    void setPosition(int position) { m_position = position; }
    int position() const { return m_position; }

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    // The proposed first-pane length; a receiver may change it.
    Signal<int&> moved;
    Signal0 dragFinished;

    // Drag steps, in screen coordinates of the pointer.
    void beginDrag(const wxPoint& screenPoint);
    void dragTo(const wxPoint& screenPoint);
    void endDrag();

private:
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void placeHint();
    void closeHint();

    bool m_sideBySide = false;
    bool m_dragging = false;
    SplitterHint* m_hint = nullptr;
    // Without a compositor the hint is drawn over the top window instead.
    wxOverlay m_overlay;
    bool m_overlayShown = false;
    wxPoint m_pressPoint;
    int m_pressPosition = 0;
    int m_position = 0;
};

} // namespace ulvo::gui::wx
