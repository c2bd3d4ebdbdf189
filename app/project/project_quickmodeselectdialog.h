#pragma once
// Asks once whether the program is normally used in project mode or in quick mode.
#include "ulvo_gui_wx_taskdialog.h"

#include <functional>

class QuickModeSelectDialog : public ulvo::gui::wx::TaskDialog
{
public:
    static constexpr int kProjectMode = 5103;
    static constexpr int kQuickMode = 5104;

    // `setQuickMode` switches the frame into or out of quick mode.
    QuickModeSelectDialog(wxWindow* frame, std::function<void(bool quick)> setQuickMode);

    // A choice is applied before the loop ends; closing the box applies nothing.
    void EndModal(int code) override;
    void applyModeChoice(bool projectMode);

protected:
    // Escape answers the question with the mode the program is in, so it is not asked again.
    bool onEscape() override;

private:
    std::function<void(bool)> m_setQuickMode;
};
