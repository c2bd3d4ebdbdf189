#pragma once
// A channel's value at the cursor as a gradient bar against a linear scale, with a second,
// dimmer bar and text for the first overlay layer. The scale, tick lines and the bar's fill image
// are built only after an invalidation; a cursor move copies a clipped part of the fill image.
#include "gauges_gauge.h"
#include "gauges_logvaluesource.h"

#include "ulvo_gradientsource.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_fittedfont.h"
#include "ulvo_gui_wx_fontselection.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_smartcolour.h"
#include "ulvo_smartgradient.h"

#include <wx/bitmap.h>

#include <array>
#include <memory>

class wxDC;

namespace ryn
{

class BarViewConfigDialog;

class BarGauge : public Gauge, public ulvo::gui::wx::IGradientObserver
{
public:
    enum class Orientation : int
    {
        Vertical = 0,
        Horizontal = 1,
    };

    struct LayerValue
    {
        double value = 0.0;
        bool outOfRange = false;
    };

    explicit BarGauge(AppPanel* owner);
    ~BarGauge() override;

    void setRect(const wxRect& rect) override;
    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                             wxContextMenuEvent* event) override;
    void defineProperties(ulvo::PropertyModel& model) override;
    // The scale on the gauge's rectangle with the caller's flags, then the value.
    void draw(wxBitmap& target, const GaugeDrawFlags& flags) override;
    void configure() override;
    void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) override;
    // Only a shown dialog reloads.
    void refreshConfigDialog() override;
    void refreshValues() override;
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    bool acceptsChannels() const override { return true; }
    void onColourChanged() override;
    virtual void setChannel(const ulvo::String& name);

    void gradientChanged(ulvo::gui::wx::IGradientSource* source) override;

    // The static image: background, ticks, labels, tick lines, border, zero line, fill images.
    void drawScale(wxBitmap& target, const wxRect& rect, const GaugeDrawFlags& flags);
    // The bars and value texts over the static image.
    void drawValue(wxBitmap& target);

    void updateValues();
    // 0..1 unless the source or the user limits say otherwise.
    void valueRange(double& min, double& max) const;
    void bindDefaultChannel();
    // The eight colour rows, under `category` or at the top level when it is null.
    void defineColourProperties(ulvo::PropertyModel& model, ulvo::PropertyCategory* category);

    // Measures the texts instead of the drawing context, which still draws them; null: the context.
    void setTextMeasurer(ulvo::gui::IFontMeasurer* measurer) { m_measurer = measurer; }

    LogValueSource& source() { return m_source; }
    const LogValueSource& source() const { return m_source; }
    BarViewConfigDialog* configDialog() const { return m_configDialog.get(); }

    ChannelName channelProperty() const;
    void setChannelProperty(const ChannelName& name);
    void setOrientationValue(Orientation orientation);
    int getOrientation() const { return static_cast<int>(m_orientation); }
    void setOrientation(int orientation);
    Orientation orientation() const { return m_orientation; }
    bool getDisplayValue() const { return m_displayValue; }
    void setDisplayValue(bool display);
    bool getShowLabels() const { return m_showLabels; }
    void setShowLabels(bool show);
    bool getShowTicks() const { return m_showTicks; }
    void setShowTicks(bool show);
    bool getShowBgTicks() const { return m_showBackgroundTicks; }
    void setShowBgTicks(bool show);
    bool getShowBorder() const { return m_showBorder; }
    void setShowBorder(bool show);
    bool getShowBg() const { return m_showBackground; }
    void setShowBg(bool show);
    bool getHasPadding() const { return m_hasPadding; }
    void setHasPadding(bool padding);
    bool getSplitOverlay() const { return m_splitOverlay; }
    void setSplitOverlay(bool split);
    bool getShowOverlayValue() const { return m_showOverlayValue; }
    void setShowOverlayValue(bool show);
    bool getHasUserMin() const { return m_hasUserMin; }
    void setHasUserMin(bool has);
    double getUserMin() const { return m_userMin; }
    void setUserMin(double value);
    bool getHasUserMax() const { return m_hasUserMax; }
    void setHasUserMax(bool has);
    double getUserMax() const { return m_userMax; }
    void setUserMax(double value);
    const ulvo::gui::wx::FontSelection& getLabelFont() const { return m_labelFont; }
    void setLabelFont(const ulvo::gui::wx::FontSelection& selection);
    bool getFixedFontSize() const { return m_fitter.fixed; }
    void setFixedFontSize(bool fixed);
    double getFontSize() const { return m_fitter.fontSize; }
    void setFontSize(double size);
    double getFontStretch() const { return m_fitter.stretch; }
    void setFontStretch(double stretch);

    // What the last scale drawing laid out.
    const wxRect& barRect() const { return m_barRect; }
    const wxPoint& valueTextAnchor() const { return m_valueTextAnchor; }
    const wxBitmap& fillImage() const { return m_fillImage; }
    const wxBitmap& overlayImage() const { return m_overlayImage; }
    const wxFont& labelDrawingFont() const { return m_fitter.font; }
    const LayerValue& mainValue() const { return m_mainValue; }
    const LayerValue& overlayValue() const { return m_overlayValue; }
    bool hasOverlayLayer() const { return m_hasOverlayLayer; }

    ulvo::gui::wx::SmartColour& backgroundColour() { return m_backgroundColour; }
    ulvo::gui::wx::SmartColour& textColour() { return m_textColour; }
    ulvo::gui::wx::SmartColour& axisColour() { return m_axisColour; }
    ulvo::gui::wx::SmartColour& minorAxisColour() { return m_minorAxisColour; }
    ulvo::gui::wx::SmartColour& alarmBackgroundColour() { return m_alarmBackgroundColour; }
    ulvo::gui::wx::SmartColour& alarmTextColour() { return m_alarmTextColour; }
    ulvo::gui::wx::SmartGradient& fillGradient() { return m_fillGradient; }

    // Each channel of the overlay image from that of the fill image.
    static unsigned char overlayChannel(unsigned char channel) { return (channel * 159 + 1) >> 8; }

protected:
    // What the values, range and texts are read from: the bound channel.
    virtual const ValueSource& reading() const { return m_source; }
    // Whether the layer's value lies outside the channel's enabled alarm limits.
    virtual bool layerOutOfRange(unsigned layer) const;

private:
    struct Scale;

    void updateLayerValue(LayerValue& stored, unsigned layer);
    // Mark A of the setters: a layout change.
    void layoutChanged();
    void setLayoutFlag(bool& member, bool value);
    void valueSettingChanged();
    bool alarmed() const { return m_mainValue.outOfRange; }
    wxColour currentBackground() const;
    wxColour currentText() const;

    void paintFillImage(double min, double span);
    void buildOverlayImage();
    void drawBarSegment(const LayerValue& value, const wxBitmap& image, wxRect region, wxDC& dc, double min,
                        double max);
    // The value texts with their colours; the overlay's only while it is shown.
    struct ValueLine
    {
        ulvo::String main;
        wxColour mainColour;
        bool hasOverlay = false;
        ulvo::String overlay;
        wxColour overlayColour;
    };

    // The rectangle less the padding: the scale, the bar and the value line lie inside it.
    wxRect paddedRect() const;
    void drawValueTexts(wxDC& dc);
    wxFont valueLineFont(wxDC& dc, const ValueLine& line);
    wxSize valueTextExtent(wxDC& dc, const wxFont& font, const wxColour& colour, const ulvo::String& text);
    std::unique_ptr<ulvo::gui::IFontMeasurer> measurerFor(wxDC& dc);

    wxRect m_barRect{0, 0, 0, 0};
    wxPoint m_valueTextAnchor{0, 0};
    ulvo::gui::wx::SmartColour m_backgroundColour;
    ulvo::gui::wx::SmartColour m_textColour;
    ulvo::gui::wx::SmartColour m_axisColour;
    ulvo::gui::wx::SmartColour m_minorAxisColour;
    ulvo::gui::wx::SmartColour m_lineColour;
    ulvo::gui::wx::SmartColour m_alarmBackgroundColour;
    ulvo::gui::wx::SmartColour m_alarmTextColour;
    ulvo::gui::wx::SmartGradient m_fillGradient;
    wxBitmap m_fillImage;
    wxBitmap m_overlayImage;
    Orientation m_orientation = Orientation::Vertical;
    bool m_displayValue = true;
    LogValueSource m_source;
    ulvo::GuardedPtr<BarViewConfigDialog> m_configDialog;
    double m_userMin = 0.0;
    bool m_hasUserMin = false;
    double m_userMax = 1.0;
    bool m_hasUserMax = false;
    bool m_showLabels = true;
    bool m_showTicks = true;
    bool m_showBackgroundTicks = true;
    bool m_showBorder = true;
    bool m_showBackground = true;
    bool m_hasPadding = true;
    bool m_splitOverlay = true;
    bool m_showOverlayValue = true;
    LayerValue m_mainValue;
    LayerValue m_overlayValue;
    bool m_hasOverlayLayer = false;
    ulvo::gui::wx::FontSelection m_labelFont;
    ulvo::gui::FittedFont m_fitter;
    ulvo::gui::IFontMeasurer* m_measurer = nullptr;
};

void fillEnumLabels(ulvo::EnumLabelTable<BarGauge::Orientation>& table);

} // namespace ryn
