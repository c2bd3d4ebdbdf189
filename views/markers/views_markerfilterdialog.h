#pragma once
// The "Marker Filter Setup" dialog: one check box per marker kind and a three-state box that
// checks or clears them all. The caller shows it modally and reads `flags` after OK.
#include "views_markerfilter.h"

#include "ulvo_gui_wx_dialog.h"

#include <array>

namespace ulvo::gui::wx
{
class CheckBox;
}

namespace ryn
{

class MarkerFilterDialog : public ulvo::gui::wx::Dialog
{
public:
    MarkerFilterDialog(wxWindow* parent, MarkerFilterFlags flags);

    MarkerFilterFlags flags() const;

    ulvo::gui::wx::CheckBox& flagBox(int bit) { return *m_boxes[std::size_t(bit)]; }
    ulvo::gui::wx::CheckBox& allBox() { return *m_all; }
    void onAllClicked();

private:
    std::array<ulvo::gui::wx::CheckBox*, 10> m_boxes{};
    ulvo::gui::wx::CheckBox* m_all = nullptr;
};

} // namespace ryn
