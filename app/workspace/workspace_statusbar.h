#pragma once
// The status bar of the main window: the message, a logger operation's progress, the length of
// the selection in time and distance, the cursor's time and distance, the program's mode and the
// busy indicator of background tasks. Each field is a child window laid over the native field.
#include "log_timevalue.h"

#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <wx/statusbr.h>

#include <array>

class AppProject;
class TaskStatusPane;
class wxGauge;

namespace ulvo::gui::wx
{
class Label;
}

class StatusBar : public wxStatusBar, public ulvo::GuardedObject
{
public:
    static constexpr int kFieldCount = 8;

    explicit StatusBar(wxWindow* parent);
    ~StatusBar() override;

    void setMessage(const ulvo::String& text);
    ulvo::String message() const;
    // Field 0 of the main frame's bar, shown at once; nothing without one.
    static void showMessage(const ulvo::String& text);

    void setProject(AppProject* project);
    AppProject* project() const { return m_project; }
    // Fields 2 to 6 from the project, 2 to 5 empty while it has no log; nothing without a project.
    void update();
    // Shown while 0 <= fraction < 1, as a percentage; its field has no width while it is hidden.
    void setProgress(double fraction);
    void hideProgress();
    // Null outside 0 to 7.
    wxWindow* fieldWindow(int index) const;
    void positionChildren();

    // The texts of the figure fields.
    static ulvo::String deltaTimeText(ryn::TimeValue length);
    static ulvo::String deltaDistanceText(double value, const ulvo::String& unit);
    static ulvo::String cursorTimeText(ryn::TimeValue time);
    static ulvo::String cursorDistanceText(double value, const ulvo::String& unit);

protected:
    // Field 0's label follows the text of the native field.
    void DoUpdateStatusText(int field) override;

private:
    void onSize(wxSizeEvent& event);
    void onPaint(wxPaintEvent& event);
    void setFieldWidths();
    void applyFieldWidths();

    AppProject* m_project = nullptr;
    std::array<wxWindow*, kFieldCount> m_fields{};
    std::array<int, kFieldCount> m_fieldWidths{};
    ulvo::gui::wx::Label* m_messageLabel = nullptr;
    wxGauge* m_progressGauge = nullptr;
    ulvo::gui::wx::Label* m_deltaTimeLabel = nullptr;
    ulvo::gui::wx::Label* m_deltaDistanceLabel = nullptr;
    ulvo::gui::wx::Label* m_cursorTimeLabel = nullptr;
    ulvo::gui::wx::Label* m_cursorDistanceLabel = nullptr;
    ulvo::gui::wx::Label* m_modeLabel = nullptr;
    TaskStatusPane* m_taskPane = nullptr;
};
