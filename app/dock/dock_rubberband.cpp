#include "dock_rubberband.h"

#include "dock_resizegeometry.h"

#include <wx/dc.h>

RubberHintFrame::RubberHintFrame(wxWindow* window) : DockOverlay(window, "RubberHintFrame")
{
    setAlpha(159);
    SetSize(wxRect(window->GetScreenPosition(), wxSize(0, 0)));
    setArea(m_rect);
}

void RubberHintFrame::setHintRect(const wxRect& rect)
{
    m_rect = rect;
    setArea(rect);
    Update();
}

void RubberHintFrame::paintOverlay(wxDC& dc)
{
    DockOverlay::paintOverlay(dc);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(m_rect);
}

RubberBandSelect::~RubberBandSelect()
{
    destroyFrame();
}

void RubberBandSelect::dragStarted(ulvo::gui::wx::DragInfo&)
{
    wxWindow* window = m_window.get();
    if (!window)
        return;
    destroyFrame();
    auto* frame = new RubberHintFrame(window);
    m_hintFrame = frame;
    frame->Hide();
    frame->SetSize(wxRect(window->GetScreenPosition(), window->GetClientSize()));
}

void RubberBandSelect::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    RubberHintFrame* frame = m_hintFrame.get();
    wxWindow* window = m_window.get();
    if (!frame || !window)
        return;
    const wxRect band =
        rubberBandRect(info.start, info.current, wxRect(window->GetScreenPosition(), window->GetSize()));
    frame->setHintRect(band);
    frame->Show();
    m_rectChanged(band);
}

bool RubberBandSelect::drop(bool, ulvo::gui::wx::DragInfo&)
{
    if (!m_hintFrame)
        return false;
    m_finished();
    return true;
}

void RubberBandSelect::finished(bool, ulvo::gui::wx::DragInfo&)
{
    destroyFrame();
}

bool RubberBandSelect::startsAtOnce(ulvo::gui::wx::DragInfo&)
{
    return true;
}

void RubberBandSelect::clicked(ulvo::gui::wx::DragInfo& info)
{
    m_clicked(info);
}

void RubberBandSelect::destroyFrame()
{
    if (RubberHintFrame* frame = m_hintFrame.get())
    {
        m_hintFrame = nullptr;
        frame->Destroy();
    }
}
