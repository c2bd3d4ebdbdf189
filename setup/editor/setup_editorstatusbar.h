#pragma once
// The setup editor's one-field status bar: a label shows the field's text, so that the text
// keeps the theme's colours where the toolkit would draw its own.
#include "ulvo_guarded.h"

#include <wx/statusbr.h>

namespace ulvo::gui::wx
{
class Label;
}

namespace ryn
{

class SetupEditorStatusBar : public wxStatusBar, public ulvo::GuardedObject
{
public:
    explicit SetupEditorStatusBar(wxWindow* frame);

    ulvo::gui::wx::Label* label() const { return m_label; }
    // Places the label over field 0, inset on the left; a field no wider than the inset leaves it.
    void placeLabel();

protected:
    void DoUpdateStatusText(int field) override;

private:
    void onSize(wxSizeEvent& event);
    void onPaint(wxPaintEvent& event);

    ulvo::gui::wx::Label* m_label;
};

} // namespace ryn
