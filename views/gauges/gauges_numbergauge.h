#pragma once
// A large right-aligned read-out of one channel at the cursor, fitted to the gauge's height and
// width, with the overlay layer's value in a second field beside or below it. Values outside the
// channel's alarm limits switch to the alarm colours; a channel that cannot be read is dimmed.
#include "gauges_gauge.h"
#include "gauges_logvaluesource.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_fontselection.h"
#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

class wxDC;

namespace ulvo::gui
{
class IFontMeasurer;
}

namespace ryn
{

class LogContext;
class NumberViewConfigDialog;

// What one paint shows, read from the value source and the project's logs.
struct NumberReading
{
    ulvo::String mainText;
    ulvo::String overlayText;
    bool overlayShown = false;
    bool mainAlarm = false;
    bool overlayAlarm = false;
    // The channel can be read; otherwise the texts are dimmed.
    bool readable = false;
};

// The texts are formatted by the channel of the layer's log when `context` has one, else in
// fixed notation with the source's decimals; "-" where the layer has no value of the channel.
NumberReading readNumber(const ValueSource& source, const ulvo::String& channel, LogContext* context,
                         bool showOverlay);

class NumberGauge : public Gauge
{
public:
    using SmartColour = ulvo::gui::wx::SmartColour;

    // At most this many sizes are tried below the one the height gives.
    static constexpr int kMaxShrinkSteps = 100;

    explicit NumberGauge(AppPanel* owner);
    ~NumberGauge() override;

    void setRect(const wxRect& rect) override;
    void setProject(AppProject* project) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                             wxContextMenuEvent* event) override;
    void defineProperties(ulvo::PropertyModel& model) override;
    void draw(wxBitmap& target, const GaugeDrawFlags& flags) override;
    void configure() override;
    void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) override;
    void refreshConfigDialog() override;
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    bool acceptsChannels() const override { return true; }
    using Gauge::onColourChanged;
    // A setter's own assignment is reported once, by the setter.
    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;

    LogValueSource& valueSource() { return m_source; }
    const LogValueSource& valueSource() const { return m_source; }
    void bindDefaultChannel();
    void setChannel(const ChannelName& name);
    ChannelName channel() const { return ChannelName(m_source.channelName()); }

    // What draw does once the context is open; `measurer` measures on `dc` and gives its
    // resolution.
    void paint(wxDC& dc, ulvo::gui::IFontMeasurer& measurer, const NumberReading& reading,
               const GaugeDrawFlags& flags);
    NumberReading read() const;

    bool showOverlay() const { return m_showOverlay; }
    void setShowOverlay(bool show);
    bool splitOverlay() const { return m_splitOverlay; }
    void setSplitOverlay(bool split);
    bool bgTransparent() const { return m_bgTransparent; }
    void setBgTransparent(bool transparent);
    bool bgAlarmTransparent() const { return m_bgAlarmTransparent; }
    void setBgAlarmTransparent(bool transparent);
    bool shadow() const { return m_shadow; }
    void setShadow(bool shadow);
    const ulvo::gui::wx::FontSelection& numberFont() const { return m_numberFont; }
    void setNumberFont(const ulvo::gui::wx::FontSelection& selection);

    const SmartColour& backgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(const SmartColour& colour) { assignColour(m_backgroundColour, colour); }
    const SmartColour& bgAlarmColour() const { return m_bgAlarmColour; }
    void setBgAlarmColour(const SmartColour& colour) { assignColour(m_bgAlarmColour, colour); }
    const SmartColour& labelColour() const { return m_labelColour; }
    void setLabelColour(const SmartColour& colour) { assignColour(m_labelColour, colour); }
    const SmartColour& labelAlarmColour() const { return m_labelAlarmColour; }
    void setLabelAlarmColour(const SmartColour& colour) { assignColour(m_labelAlarmColour, colour); }
    const SmartColour& shadowColour() const { return m_shadowColour; }
    void setShadowColour(const SmartColour& colour) { assignColour(m_shadowColour, colour); }

    // 0 until a paint fitted the text.
    int fittedPointSize() const { return m_fittedPointSize; }
    NumberViewConfigDialog* configDialog() const { return m_dialog.get(); }

private:
    struct FieldColours
    {
        wxColour background;
        wxColour text;
        bool transparent;
    };

    FieldColours fieldColours(bool alarm, bool readable) const;
    void setFlag(bool& flag, bool value);
    // One repaint, not a second one through the colour's own notification.
    void assignColour(SmartColour& field, const SmartColour& colour);
    wxFont drawingFont() const;
    int fitPointSize(ulvo::gui::IFontMeasurer& measurer, wxFont& font, const NumberReading& reading,
                     const wxSize& box);
    void askForNextPaint();
    void drawField(wxDC& dc, ulvo::gui::IFontMeasurer& measurer, const wxFont& font, const wxRect& field,
                   const ulvo::String& text, const wxColour& colour, const wxColour& shadow);

    LogValueSource m_source;
    SmartColour m_backgroundColour;
    SmartColour m_bgAlarmColour;
    SmartColour m_labelColour;
    SmartColour m_labelAlarmColour;
    SmartColour m_shadowColour;
    bool m_bgTransparent = true;
    bool m_bgAlarmTransparent = false;
    bool m_shadow = true;
    bool m_showOverlay = true;
    bool m_splitOverlay = false;
    ulvo::gui::wx::FontSelection m_numberFont;
    int m_fittedPointSize = 0;
    bool m_assigning = false;
    ulvo::GuardedPtr<NumberViewConfigDialog> m_dialog;
};

} // namespace ryn
