#pragma once
// The painter of the status light: a rectangle filled in the colours of the value's state
// (normal, below the minimum, above the maximum), the value optionally reduced to some of its
// bits first, with a fitted, centred label and its shadow over it.
#include "gauges_renderer.h"

#include "ulvo_aggtextrenderer.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_fittedfont.h"
#include "ulvo_gui_wx_fontselection.h"
#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>

namespace ryn
{

class Gauge;
class ValueSource;

// The whole part of a value as the bits a mask keeps: a negative value as the two's complement
// of its whole part; NaN as 0; beyond the 64-bit range the nearest end of it (of the signed range
// below zero).
std::uint64_t bitmaskOperand(double value);

class StatusLightRenderer : public GaugeRenderer,
                            public ulvo::GuardedObject,
                            public ulvo::gui::wx::IColourObserver
{
public:
    using SmartColour = ulvo::gui::wx::SmartColour;

    // Neither is owned; the gauge resolves the label font.
    StatusLightRenderer(const Gauge& gauge, ValueSource* source);
    ~StatusLightRenderer() override;
    StatusLightRenderer(const StatusLightRenderer&) = delete;
    StatusLightRenderer& operator=(const StatusLightRenderer&) = delete;

    void setValueSource(ValueSource* source) { m_source = source; }

    void defineProperties(ulvo::PropertyModel& model) override;
    // The light has no value-independent part.
    void drawBackground(ulvo::gui::AggSurface&, const wxRect&, const GaugeDrawFlags&) override {}
    void drawValue(ulvo::gui::AggSurface& target, const wxRect& area, const GaugeDrawFlags& flags) override;

    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;

    // Every setter emits `changed`, also for the value already set, unless it says otherwise.
    std::uint64_t getBitmask() const { return m_bitmask; }
    void setBitmask(std::uint64_t mask);
    double getMinThreshold() const { return m_minThreshold; }
    void setMinThreshold(double threshold);
    bool getMinThresholdEnabled() const { return m_minThresholdEnabled; }
    void setMinThresholdEnabled(bool enabled);
    double getMaxThreshold() const { return m_maxThreshold; }
    void setMaxThreshold(double threshold);
    bool getMaxThresholdEnabled() const { return m_maxThresholdEnabled; }
    void setMaxThresholdEnabled(bool enabled);
    const ulvo::String& label() const { return m_label; }
    void setLabel(const ulvo::String& label);
    double getFontSize() const { return m_labelFont.fontSize; }
    void setFontSize(double size);
    bool getFixedFontSize() const { return m_labelFont.fixed; }
    void setFixedFontSize(bool fixed);
    const ulvo::gui::wx::FontSelection& labelFont() const { return m_labelFontSelection; }
    // Nothing happens, and nothing is emitted, for the current selection.
    void setLabelFont(const ulvo::gui::wx::FontSelection& selection);
    bool getTransparentBackground() const { return m_transparentBackground; }
    void setTransparentBackground(bool transparent);
    bool getTransparentMin() const { return m_transparentMin; }
    void setTransparentMin(bool transparent);
    bool getTransparentMax() const { return m_transparentMax; }
    void setTransparentMax(bool transparent);
    bool showShadow() const { return m_showShadow; }
    void setShowShadow(bool show);

    const SmartColour& backgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(const SmartColour& colour) { assignColour(m_backgroundColour, colour); }
    const SmartColour& labelColour() const { return m_labelColour; }
    void setLabelColour(const SmartColour& colour) { assignColour(m_labelColour, colour); }
    const SmartColour& minColour() const { return m_minColour; }
    void setMinColour(const SmartColour& colour) { assignColour(m_minColour, colour); }
    const SmartColour& maxColour() const { return m_maxColour; }
    void setMaxColour(const SmartColour& colour) { assignColour(m_maxColour, colour); }
    const SmartColour& minLabelColour() const { return m_minLabelColour; }
    void setMinLabelColour(const SmartColour& colour) { assignColour(m_minLabelColour, colour); }
    const SmartColour& maxLabelColour() const { return m_maxLabelColour; }
    void setMaxLabelColour(const SmartColour& colour) { assignColour(m_maxLabelColour, colour); }
    const SmartColour& shadowColour() const { return m_shadowColour; }
    void setShadowColour(const SmartColour& colour) { assignColour(m_shadowColour, colour); }

    // The point size the label is drawn at now.
    int labelPointSize() const { return m_labelFont.font.GetPointSize(); }

private:
    struct State
    {
        const SmartColour* fill;
        bool transparent;
        const SmartColour* label;
    };

    void bindPreferenceColour(const ulvo::String& reference, SmartColour& colour);
    // One emission, not a second one through the colour's own notification.
    void assignColour(SmartColour& field, const SmartColour& colour);
    State stateOf(double value) const;
    // A blank label shows the gauge's title, so that a light in its normal state still shows.
    const ulvo::String& shownLabel() const;
    void drawLabel(ulvo::gui::AggSurface& target, const wxRect& area, const ulvo::String& label,
                   const SmartColour& colour);
    std::array<SmartColour*, 7> allColours();

    const Gauge* m_gauge;
    ValueSource* m_source;
    ulvo::String m_label;
    double m_minThreshold = 0.0;
    bool m_minThresholdEnabled = false;
    double m_maxThreshold = 1.0;
    bool m_maxThresholdEnabled = false;
    SmartColour m_backgroundColour;
    SmartColour m_labelColour;
    SmartColour m_minColour;
    SmartColour m_maxColour;
    SmartColour m_minLabelColour;
    SmartColour m_maxLabelColour;
    SmartColour m_shadowColour;
    ulvo::gui::FittedFont m_labelFont;
    wxRect m_lastRect{0, 0, 0, 0};
    bool m_transparentBackground = true;
    bool m_transparentMin = false;
    bool m_transparentMax = false;
    bool m_showShadow = true;
    ulvo::gui::wx::FontSelection m_labelFontSelection = ulvo::gui::wx::defaultGuiFont();
    std::uint64_t m_bitmask = 0;
    // Set while a setter assigns a colour.
    bool m_assigning = false;
    ulvo::gui::AggTextRenderer m_text;
};

} // namespace ryn
