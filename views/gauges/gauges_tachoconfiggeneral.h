/*
 * Declares a panel that edits one gauge through child controls it points to. The private steps
 * split the work into creating the controls, placing them, connecting their signals and loading
 * values. The control pointers start null, so creation has to come before the other steps and
 * before an accessor is called, since the accessors dereference without a test. truncatedSpinCount
 * serves where a double spin box edits a whole number.
 */
#pragma once
// The tacho dialog's first page: channel, inner label, value range and multiplier, what is drawn,
// tick counts, fonts, font sizes and decimals. Each control writes at once; refresh reads back.
#include "ulvo_gui_wx_panel.h"

namespace ulvo::gui::wx
{
// Forward declarations are enough because the members are pointers and the accessors only form
// references. A caller that uses a control must include that control's own header.
class CheckBox;
class FontSelector;
class SpinBoxDouble;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelPicker;
class TachoGauge;
class TachoStyle;

class TachoConfigGeneral : public ulvo::gui::wx::Panel
{
public:
    // The gauge outlives the page.
    TachoConfigGeneral(wxWindow* parent, TachoGauge& gauge);

    void refresh();

    // What tests drive as the user would.
    ChannelPicker& channelPicker() { return *m_channel; }
    ulvo::gui::wx::TextEdit& innerLabelEdit() { return *m_innerLabel; }
    ulvo::gui::wx::CheckBox& showLayerBox() { return *m_showLayer; }
    ulvo::gui::wx::CheckBox& showValueBox() { return *m_showValue; }
    ulvo::gui::wx::SpinBoxDouble& minimumSpin() { return *m_minimum; }
    ulvo::gui::wx::SpinBoxDouble& maximumSpin() { return *m_maximum; }
    ulvo::gui::wx::SpinBoxDouble& multiplierSpin() { return *m_multiplier; }
    ulvo::gui::wx::CheckBox& drawBackgroundBox() { return *m_drawBackground; }
    ulvo::gui::wx::CheckBox& drawTicksBox() { return *m_drawTicks; }
    ulvo::gui::wx::CheckBox& drawTickLabelsBox() { return *m_drawTickLabels; }
    ulvo::gui::wx::SpinBoxDouble& majorTicksSpin() { return *m_majorTicks; }
    ulvo::gui::wx::SpinBoxDouble& minorTicksSpin() { return *m_minorTicks; }
    ulvo::gui::wx::SpinBoxDouble& fontSizeSpin() { return *m_fontSize; }
    ulvo::gui::wx::CheckBox& scaleFontBox() { return *m_scaleFont; }
    ulvo::gui::wx::SpinBoxDouble& innerFontSizeSpin() { return *m_innerFontSize; }
    ulvo::gui::wx::CheckBox& innerUsesFontSizeBox() { return *m_innerUsesFontSize; }
    ulvo::gui::wx::SpinBoxDouble& valueFontSizeSpin() { return *m_valueFontSize; }
    ulvo::gui::wx::CheckBox& valueUsesFontSizeBox() { return *m_valueUsesFontSize; }
    ulvo::gui::wx::FontSelector& labelFontSelector() { return *m_labelFont; }
    ulvo::gui::wx::FontSelector& innerFontSelector() { return *m_innerFont; }
    ulvo::gui::wx::FontSelector& valueFontSelector() { return *m_valueFont; }
    ulvo::gui::wx::SpinBoxDouble& labelDecimalsSpin() { return *m_labelDecimals; }
    ulvo::gui::wx::CheckBox& labelDecimalsAutoBox() { return *m_labelDecimalsAuto; }
    ulvo::gui::wx::SpinBoxDouble& valueDecimalsSpin() { return *m_valueDecimals; }
    ulvo::gui::wx::CheckBox& valueDecimalsAutoBox() { return *m_valueDecimalsAuto; }

private:
    void createControls();
    void layOut();
    void connectControls();
    void loadControls();
    TachoStyle& style();
    // A spin beside its "Use 'Font size'" box: -1 while the box is checked.
    void writeFollowingSize(ulvo::gui::wx::CheckBox& box, ulvo::gui::wx::SpinBoxDouble& spin, int which);
    // The target comes in as a plain int, so the compiler cannot check that it belongs to the box
    // and spin passed with it.
    void writeDecimals(ulvo::gui::wx::CheckBox& box, ulvo::gui::wx::SpinBoxDouble& spin, int which);
    // The reverse of writeFollowingSize. The stored number can be the -1 kept for a checked box,
    // so it has to be told apart from a real size before it is shown.
    void showFollowingSize(ulvo::gui::wx::CheckBox& box, ulvo::gui::wx::SpinBoxDouble& spin, double stored);

    // A reference, so a page stays with the same gauge for its whole life.
    TachoGauge& m_gauge;
    // Marks a load in progress, as the flag of the same name does in TachoConfigBackground, where
    // it keeps values put into the controls from being written back as edits.
    bool m_loading = false;
    // Plain pointers, because a wx parent window deletes its child windows; the page must not
    // delete them itself.
    ChannelPicker* m_channel = nullptr;
    ulvo::gui::wx::TextEdit* m_innerLabel = nullptr;
    ulvo::gui::wx::CheckBox* m_showLayer = nullptr;
    ulvo::gui::wx::CheckBox* m_showValue = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_minimum = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_maximum = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_multiplier = nullptr;
    ulvo::gui::wx::CheckBox* m_drawBackground = nullptr;
    ulvo::gui::wx::CheckBox* m_drawTicks = nullptr;
    ulvo::gui::wx::CheckBox* m_drawTickLabels = nullptr;
    // The spin box holds a double while the style keeps tick counts as integers. By the rule of
    // truncatedSpinCount, 4.9 becomes 4, -0.5 becomes 0 and NaN becomes 0.
    ulvo::gui::wx::SpinBoxDouble* m_majorTicks = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_minorTicks = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_fontSize = nullptr;
    ulvo::gui::wx::CheckBox* m_scaleFont = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_innerFontSize = nullptr;
    ulvo::gui::wx::CheckBox* m_innerUsesFontSize = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_valueFontSize = nullptr;
    ulvo::gui::wx::CheckBox* m_valueUsesFontSize = nullptr;
    ulvo::gui::wx::FontSelector* m_labelFont = nullptr;
    ulvo::gui::wx::FontSelector* m_innerFont = nullptr;
    ulvo::gui::wx::FontSelector* m_valueFont = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_labelDecimals = nullptr;
    ulvo::gui::wx::CheckBox* m_labelDecimalsAuto = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_valueDecimals = nullptr;
    ulvo::gui::wx::CheckBox* m_valueDecimalsAuto = nullptr;
};

// A spin's value as a count: clamped to the int range, then truncated toward zero; 0 for NaN.
int truncatedSpinCount(double value);

} // namespace ryn
