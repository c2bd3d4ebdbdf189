#pragma once
// The modeless, live window that sets up one label gauge: title, text, font and size, colours,
// transparency and shadow. Every control writes into the gauge at once and the gauge reloads the
// dialog after each change, so it always shows the gauge; "OK" only hides it.
#include "tools_reloadguard.h"

#include "ulvo_gui_wx_dialog.h"

namespace ulvo::gui::wx
{
class CheckBox;
class ColourPicker;
class FontSelector;
class SpinBoxDouble;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class LabelGauge;

class LabelConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    static constexpr double kSmallestFontSize = 4;
    static constexpr double kLargestFontSize = 256;

    // The gauge destroys an open dialog before it goes.
    LabelConfigDialog(wxWindow* parent, LabelGauge& gauge);

    // Nothing while a reload runs.
    void updateFromGauge();
    // The background picker only without transparency, the shadow picker only with a shadow.
    void updateColourPickers();

    // What tests drive as the user would.
    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    ulvo::gui::wx::TextEdit& textEdit() { return *m_text; }
    ulvo::gui::wx::FontSelector& fontSelector() { return *m_font; }
    ulvo::gui::wx::CheckBox& fixedSizeBox() { return *m_fixedSize; }
    ulvo::gui::wx::SpinBoxDouble& fontSizeSpin() { return *m_fontSize; }
    ulvo::gui::wx::ColourPicker& backgroundPicker() { return *m_background; }
    ulvo::gui::wx::ColourPicker& labelPicker() { return *m_label; }
    ulvo::gui::wx::ColourPicker& shadowPicker() { return *m_shadowColour; }
    ulvo::gui::wx::CheckBox& transparentBox() { return *m_transparent; }
    ulvo::gui::wx::CheckBox& showShadowBox() { return *m_showShadow; }

private:
    void createControls();
    void layOut();
    void connectControls();
    void loadControls();

    ReloadGuard m_reload;
    LabelGauge& m_gauge;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ulvo::gui::wx::CheckBox* m_transparent = nullptr;
    ulvo::gui::wx::CheckBox* m_showShadow = nullptr;
    ulvo::gui::wx::CheckBox* m_fixedSize = nullptr;
    ulvo::gui::wx::FontSelector* m_font = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_fontSize = nullptr;
    ulvo::gui::wx::TextEdit* m_text = nullptr;
    ulvo::gui::wx::ColourPicker* m_background = nullptr;
    ulvo::gui::wx::ColourPicker* m_label = nullptr;
    ulvo::gui::wx::ColourPicker* m_shadowColour = nullptr;
};

} // namespace ryn
