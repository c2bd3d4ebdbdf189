#pragma once
// Shown while the track view renders its print image; it has no buttons and the view closes it.
#include "ulvo_gui_wx_dialog.h"

namespace ulvo::gui::wx
{
class Label;
}

namespace ryn
{

class TrackPrintProgressDialog : public ulvo::gui::wx::Dialog
{
public:
    explicit TrackPrintProgressDialog(wxWindow* parent);

    ulvo::gui::wx::Label* label() const { return m_label; }

private:
    ulvo::gui::wx::Label* m_label = nullptr;
};

} // namespace ryn
