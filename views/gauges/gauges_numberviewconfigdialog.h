#pragma once
// The modeless, live window that sets up one number gauge: every control writes into the gauge
// at once, and the gauge reloads the dialog when its channel changes. "&Ok" only hides it.
#include "tools_reloadguard.h"

#include "ulvo_gui_wx_dialog.h"

#include <array>

namespace ulvo::gui::wx
{
class CheckBox;
class ColourPicker;
class FontSelector;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelPicker;
class NumberGauge;

class NumberViewConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    // The gauge outlives the dialog: it destroys an open dialog first.
    NumberViewConfigDialog(wxWindow* parent, NumberGauge& gauge);

    // Nothing while a reload runs.
    void updateFromGauge();
    void updateEnabled();

    enum Colour
    {
        Background,
        BackgroundAlarm,
        Label,
        LabelAlarm,
        Shadow,
        ColourCount
    };

    // What tests drive as the user would.
    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    ChannelPicker& channelPicker() { return *m_channel; }
    ulvo::gui::wx::CheckBox& showOverlayBox() { return *m_showOverlay; }
    ulvo::gui::wx::CheckBox& splitOverlayBox() { return *m_splitOverlay; }
    ulvo::gui::wx::FontSelector& fontSelector() { return *m_font; }
    ulvo::gui::wx::ColourPicker& colourPicker(Colour which) { return *m_colours[which]; }
    ulvo::gui::wx::CheckBox& transparentBox() { return *m_transparent; }
    ulvo::gui::wx::CheckBox& alarmTransparentBox() { return *m_alarmTransparent; }
    ulvo::gui::wx::CheckBox& showShadowBox() { return *m_showShadow; }

private:
    void createControls();
    void layOut();
    void connectControls();
    void loadControls();

    ReloadGuard m_reload;
    NumberGauge& m_gauge;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ChannelPicker* m_channel = nullptr;
    ulvo::gui::wx::CheckBox* m_showOverlay = nullptr;
    ulvo::gui::wx::CheckBox* m_splitOverlay = nullptr;
    ulvo::gui::wx::FontSelector* m_font = nullptr;
    std::array<ulvo::gui::wx::ColourPicker*, ColourCount> m_colours{};
    ulvo::gui::wx::CheckBox* m_transparent = nullptr;
    ulvo::gui::wx::CheckBox* m_alarmTransparent = nullptr;
    ulvo::gui::wx::CheckBox* m_showShadow = nullptr;
};

} // namespace ryn
