#pragma once
// The edit of a CAN identifier: its text in the user's hexadecimal or decimal style, and a small
// button beside it that switches between a standard (11-bit) and an extended (29-bit)
// identifier and shows which one is set. GUI thread only.
#include "ulvo_canid.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_signal.h"

namespace ulvo
{
// The word that stands for no identifier.
inline constexpr CanId kNoCanId = 0xFFFFFFFF;
} // namespace ulvo

namespace ulvo::gui::wx
{

class CanIdEdit : public Panel
{
public:
    // `style` is the window style of the text edit; the panel takes none.
    CanIdEdit(wxWindow* parent, const CanId& id, const CanIdStyle& idStyle, int style = 0);

    // True when the identifier changed; emits nothing. No identifier is stored as 0.
    bool setCanId(const CanId& id);
    CanId canId() const { return m_id; }
    void setStyle(const CanIdStyle& style);
    CanIdStyle style() const { return m_style; }
    // For rows that hold different identifiers.
    void showMultiple();
    void focusText();

    TextEdit* text() const { return m_text; }
    Button* kindButton() const { return m_kindButton; }
    // Switches between the standard identifier and the extended one it last stood for.
    void toggleKind();

    // Plain form, decimal unless the user chose hexadecimal identifiers.
    static void defaultStyle(CanIdStyle& style);
    // "app/hex_can_ids", true when absent. Throws InternalException without an application.
    static bool hexCanIdsSetting();

    Signal<CanId> valueChanged;
    // Return was pressed in the text.
    Signal<CanId> entered;

protected:
    void DoSetToolTip(wxToolTip* tip) override;

private:
    void commitText();
    void refreshDisplay();
    void onSettingsChanged();
    // Reads a typed number as extended when it cannot be a standard identifier.
    bool typedTextIsExtended() const;

    CanId m_id;
    CanId m_lastExtended;
    CanIdStyle m_style;
    Button* m_kindButton;
    Button* m_clearButton;
    TextEdit* m_text;
    bool m_allowExtended = true;
    bool m_allowNone = false;
};

} // namespace ulvo::gui::wx
