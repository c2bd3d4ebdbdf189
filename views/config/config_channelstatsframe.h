#pragma once
// The floating "Channel Statistics" window of a log view: a channel report over the selection
// with a fixed configuration. Closing it by hand only hides it; the view saves and restores it.
#include "reports_channelreportview.h"

#include "ulvo_gui_wx_frame.h"

class AppProject;

class ChannelStatsFrame : public ulvo::gui::wx::Frame
{
public:
    static constexpr long kStyle = wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN | wxFRAME_TOOL_WINDOW |
                                   wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR;

    // Minimum, maximum, start value, change in value, time and distance delta.
    static constexpr std::uint32_t kDefaultStatistics = 0x8453;

    explicit ChannelStatsFrame(wxWindow* parent);

    bool Show(bool show = true) override;
    void serialize(ulvo::Archive& archive);
    void setProject(AppProject* project);

    ChannelReportView& reportView() const { return *m_report; }
    // The user wants it visible; saved as "shown".
    bool userShown() const { return m_shown; }
    void setUserShown(bool shown) { m_shown = shown; }

    // A rectangle off every display's client area moves to (0, 0).
    static wxRect restoredRect(const wxRect& stored);

private:
    void onClose(wxCloseEvent& event);

    ChannelReportView* m_report = nullptr;
    bool m_shown = false;
};
