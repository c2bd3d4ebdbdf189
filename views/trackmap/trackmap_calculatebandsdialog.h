#pragma once
// "Calculate Colour Bands": the range, one gradient band or solid bands by count or width, and the
// end colours and blend of those bands. Its controls are its only state; "Apply" only announces
// the press and the owner calculates. Close hides it with what the user left in it.
#include "views_channelscalingui.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class ColourPicker;
class GradientPicker;
class SpinBoxDouble;
} // namespace ulvo::gui::wx

namespace ryn
{

struct ColourBandsConfig;

class CalculateBandsDialog : public ulvo::gui::wx::Dialog
{
public:
    CalculateBandsDialog(wxWindow* owner, const ulvo::String& title);

    // Loading emits nothing.
    void setConfig(const ColourBandsConfig& config);
    void getConfig(ColourBandsConfig& config);
    ValueRange currentRange() const { return m_range.currentRange(); }
    void setAutoRange(const ValueRange& range) { m_range.setAutoRange(range); }
    void updateControls();

    ChannelScalingUI& rangeRow() { return m_range; }
    ulvo::gui::wx::CheckBox& singleBandBox() { return *m_singleBand; }
    ulvo::gui::wx::GradientPicker& gradientPicker() { return *m_gradient; }
    ulvo::gui::wx::CheckBox& widthBox() { return *m_widthBox; }
    ulvo::gui::wx::SpinBoxDouble& widthSpin() { return *m_width; }
    ulvo::gui::wx::CheckBox& countBox() { return *m_countBox; }
    ulvo::gui::wx::SpinBoxDouble& countSpin() { return *m_count; }
    ulvo::gui::wx::ColourPicker& colourAPicker() { return *m_colourA; }
    ulvo::gui::wx::ColourPicker& colourBPicker() { return *m_colourB; }
    ulvo::gui::wx::CheckBox& hueBlendBox() { return *m_hueBlend; }
    ulvo::gui::wx::Button& applyButton() { return *m_apply; }
    ulvo::gui::wx::Button& closeButton() { return *m_close; }

    ulvo::Signal<> applyClicked;

private:
    void buildControls();
    void layoutControls();
    void connectControls();

    ChannelScalingUI m_range;
    ulvo::gui::wx::CheckBox* m_singleBand = nullptr;
    ulvo::gui::wx::GradientPicker* m_gradient = nullptr;
    ulvo::gui::wx::CheckBox* m_widthBox = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_width = nullptr;
    ulvo::gui::wx::CheckBox* m_countBox = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_count = nullptr;
    ulvo::gui::wx::ColourPicker* m_colourA = nullptr;
    ulvo::gui::wx::ColourPicker* m_colourB = nullptr;
    ulvo::gui::wx::CheckBox* m_hueBlend = nullptr;
    ulvo::gui::wx::Button* m_apply = nullptr;
    ulvo::gui::wx::Button* m_close = nullptr;
};

} // namespace ryn
