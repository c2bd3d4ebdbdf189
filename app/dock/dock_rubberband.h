#pragma once
// Dragging a selection rectangle over a window: while the mouse moves, a translucent frame shows
// the rectangle and a signal reports it; the owner decides what it selects.
#include "dock_overlay.h"

#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_signal.h"

#include <wx/weakref.h>

class RubberHintFrame : public DockOverlay
{
public:
    // Covers the window's client area; only the hint rectangle shows and takes clicks.
    explicit RubberHintFrame(wxWindow* window);

    // In the window's coordinates.
    void setHintRect(const wxRect& rect);
    const wxRect& hintRect() const { return m_rect; }

protected:
    void paintOverlay(wxDC& dc) override;

private:
    wxRect m_rect;
};

// The owner starts the drag with DragEventHandler::beginDrag, this handler and no source.
class RubberBandSelect : public ulvo::gui::wx::IDragHandler
{
public:
    RubberBandSelect() = default;
    ~RubberBandSelect() override;
    RubberBandSelect(const RubberBandSelect&) = delete;
    RubberBandSelect& operator=(const RubberBandSelect&) = delete;

    void setWindow(wxWindow* window) { m_window = window; }
    wxWindow* window() const { return m_window.get(); }
    RubberHintFrame* hintFrame() const { return m_hintFrame.get(); }

    // The rectangle in the window's coordinates.
    ulvo::Signal<wxRect>& rectChanged() { return m_rectChanged; }
    ulvo::Signal<>& finished() { return m_finished; }
    // The press ended without a movement.
    ulvo::Signal<ulvo::gui::wx::DragInfo>& clicked() { return m_clicked; }

    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    // Also true when cancelled, so the owner always hears the end.
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;
    bool startsAtOnce(ulvo::gui::wx::DragInfo& info) override;
    void clicked(ulvo::gui::wx::DragInfo& info) override;

private:
    void destroyFrame();

    wxWeakRef<wxWindow> m_window;
    wxWeakRef<RubberHintFrame> m_hintFrame;
    ulvo::Signal<wxRect> m_rectChanged;
    ulvo::Signal<> m_finished;
    ulvo::Signal<ulvo::gui::wx::DragInfo> m_clicked;
};
