#pragma once
// The "Options" page of a log view's configuration: the view's display switches and its margin
// width, each written straight into the view as it changes.
#include "ulvo_gui_wx_panel.h"

namespace ulvo::gui::wx
{
class CheckBox;
class SpinBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class LogViewImpl;

class LogViewOptionsPanel : public ulvo::gui::wx::Panel
{
public:
    static constexpr int kMaxMargin = 4096;
    static constexpr int kSwitchCount = 9;

    LogViewOptionsPanel(wxWindow* parent, LogViewImpl* view);

    ulvo::gui::wx::CheckBox* switchBox(int index) const { return m_boxes[index]; }
    ulvo::gui::wx::SpinBox* marginBox() const { return m_margin; }

private:
    LogViewImpl* m_view;
    ulvo::gui::wx::CheckBox* m_boxes[kSwitchCount] = {};
    ulvo::gui::wx::SpinBox* m_margin = nullptr;
};

} // namespace ryn
