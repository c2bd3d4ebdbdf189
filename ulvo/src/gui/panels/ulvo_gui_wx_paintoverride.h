#pragma once
// Printing a window into a bitmap needs no help on GTK: the window capture draws every widget,
// native or owner-drawn, through the toolkit. The override is kept so that code printing a
// window tree can hold one per window as it would elsewhere; it changes nothing.
#include <wx/event.h>

class wxDC;
class wxWindow;

namespace ulvo::gui::wx
{

class PaintOverride : public wxEvtHandler
{
public:
    PaintOverride(PaintOverride* /*parentOverride*/, wxWindow* /*window*/, wxDC& /*dc*/) {}
    PaintOverride(const PaintOverride&) = delete;
    PaintOverride& operator=(const PaintOverride&) = delete;
};

} // namespace ulvo::gui::wx
