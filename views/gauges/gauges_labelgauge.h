#pragma once
// The gauge that shows a fixed text centred in its rectangle, in a font fitted to the rectangle
// or of a fixed size, over its background and with a one-pixel shadow. It reads no channel: a
// dropped channel name becomes its text.
#include "gauges_gauge.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_fittedfont.h"
#include "ulvo_gui_wx_fontselection.h"

class wxDC;

namespace ryn
{

class LabelConfigDialog;
class ValueSource;

class LabelGauge : public Gauge
{
public:
    explicit LabelGauge(AppPanel* owner);
    ~LabelGauge() override;

    // A new rectangle lets the font be fitted afresh.
    void setRect(const wxRect& rect) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                             wxContextMenuEvent* event) override;
    void defineProperties(ulvo::PropertyModel& model) override;
    void draw(wxBitmap& target, const GaugeDrawFlags& flags) override;
    void configure() override;
    void onChannelRenamed(const ChannelName&, const ChannelName&) override {}
    void refreshConfigDialog() override;
    // The first name becomes the text, and the title "Label: " and the text.
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    bool acceptsChannels() const override { return true; }
    // Every setter ends here: the project is modified, the gauge repaints, the dialog reloads.
    void onColourChanged() override;
    using Gauge::onColourChanged;

    virtual ValueSource* valueSource() { return nullptr; }
    virtual void bindDefaultChannel() {}

    void paint(wxDC& dc, const GaugeDrawFlags& flags);

    void setText(const ulvo::String& text);
    // An equal selection changes nothing.
    void setLabelFont(const ulvo::gui::wx::FontSelection& selection);
    void setFixedFontSize(bool fixed);
    void setFontSize(double size);
    void setTransparent(bool transparent);
    void setShadow(bool shadow);
    void setBackgroundColour(const ulvo::gui::wx::SmartColour& colour);
    void setLabelColour(const ulvo::gui::wx::SmartColour& colour);
    void setShadowColour(const ulvo::gui::wx::SmartColour& colour);

    const ulvo::String& text() const { return m_text; }
    const ulvo::gui::wx::FontSelection& labelFont() const { return m_labelFont; }
    bool fixedFontSize() const { return m_fitter.fixed; }
    double fontSize() const { return m_fitter.fontSize; }
    bool transparent() const { return m_transparent; }
    bool shadow() const { return m_shadow; }
    const ulvo::gui::wx::SmartColour& backgroundColour() const { return m_backgroundColour; }
    const ulvo::gui::wx::SmartColour& labelColour() const { return m_labelColour; }
    const ulvo::gui::wx::SmartColour& shadowColour() const { return m_shadowColour; }
    // The font the text was last drawn in.
    const wxFont& drawnFont() const { return m_fitter.font; }
    // What the font selection's defaults stand for.
    wxFont baseFont() const;
    LabelConfigDialog* configDialog() const { return m_configDialog.get(); }

private:
    void assignColour(ulvo::gui::wx::SmartColour& field, const ulvo::gui::wx::SmartColour& colour);

    ulvo::GuardedPtr<LabelConfigDialog> m_configDialog;
    ulvo::String m_text;
    ulvo::gui::wx::SmartColour m_backgroundColour;
    ulvo::gui::wx::SmartColour m_labelColour;
    ulvo::gui::wx::SmartColour m_shadowColour;
    bool m_transparent = true;
    bool m_shadow = true;
    ulvo::gui::wx::FontSelection m_labelFont;
    ulvo::gui::FittedFont m_fitter;
};

} // namespace ryn
