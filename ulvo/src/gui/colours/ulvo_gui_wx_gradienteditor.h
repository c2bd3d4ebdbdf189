#pragma once
// The strip of a gradient with a marker under it for each node: nodes are dragged, selected and
// added or deleted, and the mid point of the segment after the selected node is dragged by its
// handle. Drawing, hit testing and dragging share one mapping between positions and pixels, so a
// grabbed node stays under the pointer.
#include "ulvo_gradient.h"
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_panel.h"

#include <wx/bitmap.h>

#include <functional>

namespace ulvo::gui::wx
{

class GradientEditor : public Panel
{
public:
    // The drag target of the mid-point handle.
    static constexpr int kMidPointHandle = 0xFFFFFD;
    static constexpr int kNone = -1;

    explicit GradientEditor(wxWindow* parent);
    ~GradientEditor() override;

    void setGradient(const Gradient& gradient);
    const Gradient& gradient() const { return m_gradient; }
    Gradient& gradient() { return m_gradient; }
    // Ignored outside 0 ... count - 1; always redraws.
    void select(int index);
    int selection() const { return m_selection; }
    void addNode();
    // Only inner nodes.
    void deleteNode();
    // The panel's node controls follow the editor through this.
    void setControlsChanged(std::function<void()> changed) { m_controlsChanged = std::move(changed); }
    void redraw();

    // The node under a client point, kMidPointHandle, or kNone.
    int hitTest(const wxPoint& point);
    int dragTarget() const { return m_dragTarget; }

    wxRect bandRect() const;
    // The pixel column of a gradient position and back; the band's width maps to [0, 1].
    double xOfPosition(double position) const;
    double positionOfX(double x) const;
    double handlePosition() const;

    void paintTo(wxDC& dc, const wxSize& size);
    // Starts dragging a node or the handle grabbed at a client point, as a press on it does.
    void grab(int target, const wxPoint& point);
    // One step of a drag to client x, as a mouse motion under capture makes it.
    void dragTo(int x);

private:
    int dip(int pixels) const { return FromDIP(pixels); }
    void paintBand(wxDC& dc, bool forHits);
    void updateHitBitmap();
    void controlsChanged();

    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    Canvas m_canvas;
    Gradient m_gradient;
    wxBitmap m_hits;
    bool m_hitsStale = true;
    int m_dragTarget = kNone;
    // Pointer minus the grabbed item's x at the press, and the item's position then.
    double m_grabOffset = 0;
    double m_grabPosition = 0;
    int m_grabX = 0;
    wxPoint m_lastMouse;
    int m_selection = 0;
    std::function<void()> m_controlsChanged;
};

} // namespace ulvo::gui::wx
