/*
 * Shows a gradient with its node markers and turns mouse input into changes of m_gradient. The
 * marker band is painted twice by the same code: once for the eye and once into m_hits, where each
 * item has its own code as colour, so that hitTest only has to read a pixel. A press goes through
 * hitTest to grab, and motion under capture goes to dragTo. Changes end in redraw, which makes
 * both images stale.
 */
#include "ulvo_gui_wx_gradienteditor.h"

#include "ulvo_gui_colours.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

namespace ulvo::gui::wx
{

namespace
{

constexpr int kButtonTextColour = 18;
constexpr int kHighlightColour = 13;

// Spreads a code over the three channels, as hitTest reassembles it: 3 becomes 0, 0, 3 and
// 0xFFFFFE becomes 255, 255, 254.
wxColour hitColour(int code)
{
    return wxColour((code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF);
}

} // namespace

GradientEditor::GradientEditor(wxWindow* parent) : Panel(parent, wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    SetMinSize(FromDIP(wxSize(64, 24)));
    m_canvas.attach(this,
                    [this](OffscreenBitmap& image)
                    {
                        wxMemoryDC dc(image.bitmap());
                        paintTo(dc, image.size());
                    });
    Bind(wxEVT_LEFT_DOWN, &GradientEditor::onMouse, this);
    Bind(wxEVT_LEFT_UP, &GradientEditor::onMouse, this);
    Bind(wxEVT_MOTION, &GradientEditor::onMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GradientEditor::onCaptureLost, this);
}

GradientEditor::~GradientEditor()
{
    // A window must not be destroyed while it still holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
}

void GradientEditor::setGradient(const Gradient& gradient)
{
    m_gradient = gradient;
    // A shorter gradient pulls the selection back to its last node; without nodes it becomes -1.
    m_selection = std::min(m_selection, m_gradient.stopCount() - 1);
    redraw();
}

// Has to be called after changing the gradient through the non-const gradient(), or the picture
// and the hit codes stay old. The hit bitmap is only marked here and rebuilt by the next paint or
// hit test.
void GradientEditor::redraw()
{
    m_hitsStale = true;
    m_canvas.invalidate();
    Refresh(false);
}

void GradientEditor::controlsChanged()
{
    if (m_controlsChanged)
        m_controlsChanged();
}

void GradientEditor::select(int index)
{
    if (index >= 0 && index < m_gradient.stopCount() && index != m_selection)
    {
        m_selection = index;
        controlsChanged();
    }
    redraw();
}

void GradientEditor::addNode()
{
    // The new node goes halfway between the selected node and the one before it, or into the first
    // segment when the first node is selected. With nodes at 0, 0.4 and 1, selection 2 gives 0.7
    // and selection 0 gives 0.2. Two nodes are required.
    const int i = std::max(1, m_selection);
    const double position = (m_gradient.stopPosition(i - 1) + m_gradient.stopPosition(i)) / 2;
    const Gradient::Stop stop(SmartColour(toWxColour(m_gradient.colourAt(position))), 0.5);
    m_selection = m_gradient.addStop(stop, position);
    redraw();
    controlsChanged();
}

void GradientEditor::deleteNode()
{
    // The first and last node cannot be deleted, just as dragTo does not move them.
    if (m_selection <= 0 || m_selection >= m_gradient.stopCount() - 1)
        return;
    m_gradient.removeStop(m_selection);
    m_selection = std::min(m_selection, m_gradient.stopCount() - 1);
    redraw();
    controlsChanged();
}

wxRect GradientEditor::bandRect() const
{
    const wxSize client = GetClientSize();
    // The inset leaves room for half a marker at both ends. With 3 pixels for dip(3) and a client
    // width of 200, the band runs from x = 4 for 192 pixels, and the end markers cover 1 ... 7 and
    // 193 ... 199.
    const int inset = dip(3) + 1;
    return wxRect(inset, client.y - dip(16) + 1, client.x - 2 * inset, dip(16) - 2);
}

double GradientEditor::xOfPosition(double position) const
{
    const wxRect band = bandRect();
    return band.x + position * band.width;
}

double GradientEditor::positionOfX(double x) const
{
    const wxRect band = bandRect();
    return band.width > 0 ? (x - band.x) / band.width : 0.0;
}

double GradientEditor::handlePosition() const
{
    const int i = m_selection;
    const double from = m_gradient.stopPosition(i);
    const double to = m_gradient.stopPosition(i + 1);
    // The stored mid point counts from the far end: 0.25 between nodes at 0.2 and 0.6 puts the
    // handle at 0.75 * 0.4 + 0.2 = 0.5. Needs a node after the selected one.
    return (1 - m_gradient.stopMidpoint(i)) * (to - from) + from;
}

// forHits changes colours only. The geometry must stay common to both passes, or clicks would miss
// what is shown. Where items overlap, the one drawn later wins in both: a higher node over a lower
// one, the handle over all nodes.
void GradientEditor::paintBand(wxDC& dc, bool forHits)
{
    const wxRect band = bandRect();
    const int three = dip(3);
    const int seven = dip(7);
    const wxColour buttonText = SystemColour(kButtonTextColour);
    const wxColour background = effectiveBackgroundColour();
    for (int i = 0; i < m_gradient.stopCount(); ++i)
    {
        const int left = int(std::floor(xOfPosition(m_gradient.stopPosition(i)))) - three;
        const wxPoint triangle[3] = {{three, 0}, {0, three + 1}, {seven, three + 1}};
        // Codes start at 1 because 0 is the black background of the hit bitmap.
        const wxColour marker = forHits ? hitColour(i + 1) : buttonText;
        dc.SetPen(forHits ? wxPen(marker) : *wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(marker));
        dc.DrawPolygon(3, triangle, left, band.y);
        const wxRect body(left, band.y + three + 1, seven, band.GetBottom() - (band.y + three + 1) + 1);
        if (forHits)
            dc.SetPen(wxPen(marker));
        else
        {
            dc.SetPen(wxPen(SystemColour(i == m_selection ? kHighlightColour : kButtonTextColour)));
            dc.SetBrush(wxBrush(toWxColour(m_gradient.stopColour(i).colour())));
        }
        dc.DrawRectangle(body);
    }
    // The last node has no segment after it, hence no handle.
    if (m_selection < 0 || m_selection + 1 >= m_gradient.stopCount())
        return;
    const int six = dip(6);
    const int left = int(std::floor(xOfPosition(handlePosition()))) - three;
    const int top = band.y + (band.height - six) / 2;
    const wxPoint diamond[4] = {{three, 0}, {six, three}, {three, six}, {0, three}};
    // This is the handle's pixel code, which hitTest translates to kMidPointHandle, a different
    // number.
    const wxColour handle = forHits ? hitColour(0xFFFFFE) : buttonText;
    dc.SetPen(wxPen(handle));
    dc.SetBrush(wxBrush(forHits ? handle : background));
    dc.DrawPolygon(4, diamond, left, top);
}

void GradientEditor::paintTo(wxDC& dc, const wxSize& size)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(effectiveBackgroundColour()));
    dc.DrawRectangle(wxRect(size));
    const int three = dip(3);
    const wxRect strip(three, 0, size.x - 2 * three, size.y - dip(16));
    if (strip.width > 2 && strip.height > 2)
        m_gradient.drawSwatch(dc, strip, SystemColour(kButtonTextColour));
    paintBand(dc, false);
    updateHitBitmap();
}

void GradientEditor::updateHitBitmap()
{
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0)
        return;
    // Reused while the client size stays the same; 24 bits are needed to hold the codes unchanged.
    if (!m_hits.IsOk() || m_hits.GetSize() != client)
        m_hits = wxBitmap(client, 24);
    wxMemoryDC dc(m_hits);
    // Every pixel must carry exactly one code: no blending at the edges.
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    paintBand(dc, true);
    m_hitsStale = false;
}

int GradientEditor::hitTest(const wxPoint& point)
{
    if (!bandRect().Contains(point))
        return kNone;
    if (m_hitsStale || !m_hits.IsOk())
        updateHitBitmap();
    if (!m_hits.IsOk())
        return kNone;
    wxMemoryDC dc(m_hits);
    wxColour colour;
    if (!dc.GetPixel(point, &colour))
        return kNone;
    const int v = colour.Red() << 16 | colour.Green() << 8 | colour.Blue();
    if (v == 0xFFFFFE)
        return kMidPointHandle;
    // The range check keeps the background, code 0, from being taken for a node.
    if (v >= 1 && v <= m_gradient.stopCount())
        return v - 1;
    return kNone;
}

void GradientEditor::dragTo(int x)
{
    const wxRect band = bandRect();
    if (band.width <= 0)
        return;
    if (m_dragTarget == kMidPointHandle)
    {
        const int i = m_selection;
        if (i < 0 || i + 1 >= m_gradient.stopCount())
            return;
        const double from = xOfPosition(m_gradient.stopPosition(i));
        const double to = xOfPosition(m_gradient.stopPosition(i + 1));
        // Coincident nodes leave no segment to drag along.
        if (!(to - from > 0))
            return;
        // With the nodes at x = 50 and 150, a grab offset of 5 and the pointer at 80, r is 25 /
        // 100 = 0.25. The mid point is stored as 0.75, the inverse of handlePosition.
        const double r = std::clamp((x - m_grabOffset - from) / (to - from), 0.0, 1.0);
        m_gradient.setStopMidpoint(i, 1 - r);
    }
    else
    {
        // A node moves by the pointer's distance from the press: grabbed at 0.5 and pulled 48
        // pixels along a band of 192, it goes to 0.75.
        const int j = m_dragTarget;
        if (j <= 0 || j >= m_gradient.stopCount() - 1)
            return;
        // From the position at the press, so that a press without movement moves nothing.
        const double position = std::clamp(m_grabPosition + double(x - m_grabX) / band.width, 0.0, 1.0);
        // The drag goes on with the index returned, so it keeps hold of the same node if its index
        // changes.
        m_dragTarget = m_gradient.setStopPosition(j, position);
        m_selection = m_dragTarget;
    }
    redraw();
    controlsChanged();
}

void GradientEditor::grab(int target, const wxPoint& point)
{
    m_dragTarget = target;
    // The handle belongs to the selected node, so grabbing it must leave the selection alone.
    if (target != kMidPointHandle)
        select(target);
    const double grabbed = target == kMidPointHandle ? handlePosition() : m_gradient.stopPosition(target);
    m_grabPosition = grabbed;
    m_grabOffset = point.x - xOfPosition(grabbed);
    m_grabX = point.x;
    m_lastMouse = point;
    redraw();
}

void GradientEditor::onMouse(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    // Without capture, the mouse only sets the cursor or starts a drag. With it, no hit test is
    // made, so a drag continues when the pointer leaves the band.
    if (!HasCapture())
    {
        const int hit = hitTest(point);
        SetCursor(hit != kNone ? wxCursor(wxCURSOR_HAND) : *wxSTANDARD_CURSOR);
        if (event.LeftDown() && hit != kNone)
        {
            CaptureMouse();
            grab(hit, point);
        }
        return;
    }
    if (event.LeftUp())
    {
        ReleaseMouse();
        m_dragTarget = kNone;
        return;
    }
    if (event.Dragging() || event.Moving())
    {
        m_lastMouse = point;
        dragTo(point.x);
    }
}

void GradientEditor::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so there is nothing to release; what the drag has changed so
    // far stays.
    m_dragTarget = kNone;
}

} // namespace ulvo::gui::wx
