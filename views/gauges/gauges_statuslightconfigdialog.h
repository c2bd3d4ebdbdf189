#pragma once
// The modeless, live window that sets up one status light: every control writes into the gauge
// or its renderer at once, and the dialog reloads whenever the gauge reports a change. "&Ok"
// only hides it.
#include "tools_reloadguard.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_fontselection.h"
#include "ulvo_string.h"

#include <array>

namespace ulvo::gui::wx
{
class CheckBox;
class ColourPicker;
class FontSelector;
class SpinBoxDouble;
class TextEdit;
class UIntEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelPicker;
class Gauge;
class StatusLightRenderer;

// What the dialog edits of a status light gauge.
class IStatusLightConfigTarget
{
public:
    virtual ~IStatusLightConfigTarget() = default;
    // Its title, project and font.
    virtual Gauge& configuredGauge() = 0;
    virtual StatusLightRenderer& renderer() = 0;
    virtual const ulvo::String& channelName() const = 0;
    virtual void setChannel(const ulvo::String& name) = 0;
    // Passes the label font on to the renderer.
    virtual void setFont(const ulvo::gui::wx::FontSelection& selection) = 0;
};

class StatusLightConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    // The target outlives the dialog: its gauge destroys an open dialog first.
    StatusLightConfigDialog(wxWindow* parent, IStatusLightConfigTarget& target);

    // Nothing while a reload runs.
    void updateFromGauge();
    void updateEnabled();

    // What tests drive as the user would.
    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    ChannelPicker& channelPicker() { return *m_channel; }
    ulvo::gui::wx::CheckBox& minimumBox() { return *m_minimumBox; }
    ulvo::gui::wx::SpinBoxDouble& minimumSpin() { return *m_minimum; }
    ulvo::gui::wx::CheckBox& maximumBox() { return *m_maximumBox; }
    ulvo::gui::wx::SpinBoxDouble& maximumSpin() { return *m_maximum; }
    ulvo::gui::wx::UIntEdit& bitmaskEdit() { return *m_bitmask; }
    ulvo::gui::wx::TextEdit& labelEdit() { return *m_label; }
    ulvo::gui::wx::FontSelector& fontSelector() { return *m_font; }
    ulvo::gui::wx::CheckBox& fixedSizeBox() { return *m_fixedSize; }
    ulvo::gui::wx::SpinBoxDouble& fontSizeSpin() { return *m_fontSize; }
    enum Colour
    {
        Background,
        Label,
        Minimum,
        MinimumLabel,
        Maximum,
        MaximumLabel,
        Shadow,
        ColourCount
    };
    ulvo::gui::wx::ColourPicker& colourPicker(Colour which) { return *m_colours[which]; }
    ulvo::gui::wx::CheckBox& transparentBackgroundBox() { return *m_transparentBackground; }
    ulvo::gui::wx::CheckBox& transparentMinBox() { return *m_transparentMin; }
    ulvo::gui::wx::CheckBox& transparentMaxBox() { return *m_transparentMax; }
    ulvo::gui::wx::CheckBox& showShadowBox() { return *m_showShadow; }

private:
    void createControls();
    void layOut();
    void connectControls();
    void connectColours();
    void loadControls();

    IStatusLightConfigTarget& m_target;
    ReloadGuard m_reload;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ChannelPicker* m_channel = nullptr;
    ulvo::gui::wx::CheckBox* m_minimumBox = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_minimum = nullptr;
    ulvo::gui::wx::CheckBox* m_maximumBox = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_maximum = nullptr;
    ulvo::gui::wx::UIntEdit* m_bitmask = nullptr;
    ulvo::gui::wx::TextEdit* m_label = nullptr;
    ulvo::gui::wx::FontSelector* m_font = nullptr;
    ulvo::gui::wx::CheckBox* m_fixedSize = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_fontSize = nullptr;
    std::array<ulvo::gui::wx::ColourPicker*, ColourCount> m_colours{};
    ulvo::gui::wx::CheckBox* m_transparentBackground = nullptr;
    ulvo::gui::wx::CheckBox* m_transparentMin = nullptr;
    ulvo::gui::wx::CheckBox* m_transparentMax = nullptr;
    ulvo::gui::wx::CheckBox* m_showShadow = nullptr;
};

} // namespace ryn
