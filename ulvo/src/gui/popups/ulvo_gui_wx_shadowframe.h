#pragma once
// Drop shadows for floating windows. X11 compositors draw window shadows themselves, and without
// a compositor a translucent frame cannot be shown at all, so the decorator only keeps its
// painter for the target and draws nothing on screen.
#include "ulvo_gui_wx_shadowpainter.h"

#include <wx/frame.h>

#include <memory>

namespace ulvo::gui::wx
{

class ShadowDecoratorFrame
{
public:
    ShadowDecoratorFrame(wxWindow* target, const ShadowPainter& painter)
        : m_target(target), m_painter(painter)
    {
    }

    wxWindow* target() const { return m_target; }
    ShadowPainter& painter() { return m_painter; }

private:
    wxWindow* m_target;
    ShadowPainter m_painter;
};

// A frame that owns a decorator and drops it when destroyed.
class ShadowFrame : public wxFrame
{
public:
    using wxFrame::wxFrame;
    ~ShadowFrame() override { m_decorator.reset(); }

    void setDecorator(std::unique_ptr<ShadowDecoratorFrame> decorator) { m_decorator = std::move(decorator); }
    ShadowDecoratorFrame* decorator() const { return m_decorator.get(); }

private:
    std::unique_ptr<ShadowDecoratorFrame> m_decorator;
};

} // namespace ulvo::gui::wx
