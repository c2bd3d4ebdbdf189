/*
 * Turns the two anchors into pane lengths and back, reads and writes them as text, and runs the
 * sash drag. A press captures the mouse and starts the drag; motion proposes a position, lets the
 * receiver of moved limit it, and redraws the hint. Release or loss of the capture ends the drag,
 * removes the hint and emits dragFinished. The sash itself stays in place meanwhile, as moving it
 * is left to the receiver.
 */
#include "ulvo_gui_wx_splittersash.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

// A length no screen reaches; anything longer in a state text is a damaged text.
constexpr long long longestPane = 1000000;

// A missing or negative part means a released anchor, while one that is no number counts as 0. So
// "230" reads as (230, -1) and "x,80" as (0, 80).
int anchorPart(const wxArrayString& parts, std::size_t index)
{
    if (index >= parts.size())
        return -1;
    long long value = 0;
    if (!String(parts[index]).Trim().Trim(false).ToLongLong(&value, 0))
        return 0;
    if (value < 0)
        return -1;
    // The cap comes before the cast, so the value fits an int and two such anchors can be added
    // without overflow.
    return static_cast<int>(std::min(value, longestPane));
}

} // namespace

std::pair<int, int> SplitterPanes::lengths(int available, int firstMinimum, int secondMinimum) const
{
    // Two anchors act as a ratio: 100 and 300 in a room of 800 give 200 and 600. A single anchor
    // keeps its length: with a room of 400, a first anchor of 100 gives 100 and 300, a second one
    // gives 300 and 100. Without anchors the room is halved.
    double fraction = 0.5;
    if (firstSize >= 0 && secondSize >= 0)
        fraction = firstSize + secondSize > 0
                       ? static_cast<double>(firstSize) / (double(firstSize) + secondSize)
                       : 0.0;
    else if (firstSize >= 0)
        fraction = static_cast<double>(firstSize) / available;
    else if (secondSize >= 0)
        fraction = 1.0 - static_cast<double>(secondSize) / available;
    // An anchor longer than the room would otherwise give a fraction above 1 or below 0.
    fraction = std::clamp(fraction, 0.0, 1.0);
    int first = static_cast<int>(fraction * available);
    const int min1 = std::max(minimumPaneSize, firstMinimum);
    const int min2 = std::max(minimumPaneSize, secondMinimum);
    // When the room cannot hold both minimums, they win over the room: 40 with two minimums of 24
    // returns 24 and 24, which is 8 more than there is.
    if (available - min1 - min2 <= 0)
        return {min1, min2};
    first = std::min(std::max(first, min1), available - min2);
    // The second length is the remainder, so the pixel lost in truncating the first is not left as
    // a gap.
    return {first, available - first};
}

int SplitterPanes::dragTo(int position, int available, int firstMinimum, int secondMinimum)
{
    position = std::clamp(position, 0, available);
    const int min1 = std::max(minimumPaneSize, firstMinimum);
    const int min2 = std::max(minimumPaneSize, secondMinimum);
    if (available - min1 - min2 <= 0)
        position = min1;
    else
        position = std::min(std::max(position, min1), available - min2);
    // Only anchors in use are rewritten, so a pane that shares the space goes on doing so. With a
    // room of 400, (-1, 80) dragged to 300 becomes (-1, 100). If neither was anchored both become
    // so: (-1, -1) dragged to 100 becomes (100, 300), a ratio that later resizing keeps.
    if (firstSize >= 0)
    {
        firstSize = position;
        if (secondSize >= 0)
            secondSize = available - position;
    }
    else
    {
        // Has to be read before secondSize is overwritten.
        const bool neither = secondSize < 0;
        secondSize = available - position;
        if (neither)
            firstSize = position;
    }
    return position;
}

String SplitterPanes::stateText() const
{
    return String("%0,%1").arg(firstSize).arg(secondSize);
}

bool SplitterPanes::setStateText(const String& text)
{
    if (text.empty())
        return false;
    // The null escape character turns escaping off, so a backslash is ordinary text.
    const wxArrayString parts = wxSplit(text, ',', '\0');
    const int first = anchorPart(parts, 0);
    const int second = anchorPart(parts, 1);
    if (first == -1 && second == -1)
        return false;
    firstSize = first;
    secondSize = second;
    return true;
}

SplitterHint::SplitterHint(wxWindow* sash)
    : wxFrame(sash, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE,
              "SplitterHint")
{
    SetBackgroundColour(*wxBLACK);
    SetTransparent(127);
}

bool SplitterHint::Show(bool show)
{
    return wxTopLevelWindow::Show(show);
}

SplitterSash::SplitterSash(wxWindow* parent) : Panel(parent, wxBORDER_NONE, "ulvopanel")
{
    Bind(wxEVT_LEFT_DOWN, &SplitterSash::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &SplitterSash::onLeftUp, this);
    Bind(wxEVT_MOTION, &SplitterSash::onMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &SplitterSash::onCaptureLost, this);
}

SplitterSash::~SplitterSash()
{
    // A window must not be destroyed while it holds the mouse capture. No dragFinished is sent
    // from here.
    if (HasCapture())
        ReleaseMouse();
    closeHint();
}

void SplitterSash::setOrientation(bool sideBySide)
{
    m_sideBySide = sideBySide;
    SetCursor(wxCursor(sideBySide ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
    const int spacing = StandardSpacing();
    SetMinSize(sideBySide ? wxSize(spacing, -1) : wxSize(-1, spacing));
}

void SplitterSash::beginDrag(const wxPoint& screenPoint)
{
    m_dragging = true;
    m_pressPoint = screenPoint;
    m_pressPosition = m_position;
    placeHint();
}

void SplitterSash::dragTo(const wxPoint& screenPoint)
{
    if (!m_dragging)
        return;
    // Measured from the press, not from the last step, so a pointer that overshoots a limit and
    // returns finds the sash at the same offset.
    const int delta = m_sideBySide ? screenPoint.x - m_pressPoint.x : screenPoint.y - m_pressPoint.y;
    int proposed = std::max(m_pressPosition + delta, 0);
    // The receiver may change the proposal through the reference, which supplies the upper limit
    // missing here. Pressed at 500 with position 200, a pointer at 530 proposes 230.
    moved(proposed);
    m_position = proposed;
    placeHint();
}

void SplitterSash::endDrag()
{
    if (!m_dragging)
        return;
    // Cleared before the signal, so a second call, such as one from a lost capture, does nothing.
    m_dragging = false;
    closeHint();
    dragFinished();
}

void SplitterSash::onLeftDown(wxMouseEvent& event)
{
    if (HasCapture())
        return;
    CaptureMouse();
    beginDrag(ClientToScreen(event.GetPosition()));
}

void SplitterSash::onLeftUp(wxMouseEvent& event)
{
    if (!HasCapture())
        return;
    // The capture is given up first, so receivers of dragFinished run without it.
    ReleaseMouse();
    endDrag();
    event.Skip();
}

void SplitterSash::onMotion(wxMouseEvent& event)
{
    if (HasCapture())
        dragTo(ClientToScreen(event.GetPosition()));
}

void SplitterSash::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone and must not be released again. The drag ends where it stands,
    // because the receiver has been told of its moves all along.
    endDrag();
}

void SplitterSash::placeHint()
{
    wxRect rect = GetScreenRect();
    // The bar follows the limited position, not the pointer: pressed at 500, with the position
    // going from 200 to 210, it is drawn at 510 even if the pointer is at 530.
    const int leading = (m_sideBySide ? m_pressPoint.x : m_pressPoint.y) + (m_position - m_pressPosition);
    if (m_sideBySide)
        rect.x = leading;
    else
        rect.y = leading;
    if (CanSetTransparent())
    {
        if (m_hint == nullptr)
        {
            m_hint = new SplitterHint(this);
            // Sized before it is first shown, so it does not flash up at a default place.
            m_hint->SetSize(rect, wxSIZE_AUTO);
            m_hint->Show();
        }
        else
            m_hint->SetSize(rect, wxSIZE_AUTO);
        return;
    }
    wxWindow* top = wxGetTopLevelParent(this);
    if (top == nullptr)
        return;
    wxClientDC dc(top);
    wxDCOverlay overlay(m_overlay, &dc);
    // Restores what lay under the previous bar, so that only the new one remains visible.
    overlay.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0, 0, 0), wxBRUSHSTYLE_BDIAGONAL_HATCH));
    dc.DrawRectangle(wxRect(top->ScreenToClient(rect.GetPosition()), rect.GetSize()));
    m_overlayShown = true;
}

void SplitterSash::closeHint()
{
    if (m_hint != nullptr)
    {
        m_hint->Destroy();
        m_hint = nullptr;
    }
    if (!m_overlayShown)
        return;
    m_overlayShown = false;
    if (wxWindow* top = wxGetTopLevelParent(this))
    {
        wxClientDC dc(top);
        wxDCOverlay overlay(m_overlay, &dc);
        overlay.Clear();
    }
    // Drops the saved picture, so the next drag takes a new one. The wxDCOverlay above has to be
    // gone by then, which its inner scope ensures.
    m_overlay.Reset();
}

} // namespace ulvo::gui::wx
