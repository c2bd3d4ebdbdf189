#pragma once
// An unsigned number edit with a "hex" check box that switches the text between decimal and
// hexadecimal, optionally with a fixed number of hexadecimal digits.
#include "ulvo_gui_wx_buddyable.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_panel.h"

namespace ulvo::gui::wx
{

class CheckBox;

class UIntEditWithHexOption : public Panel, public Buddyable
{
public:
    UIntEditWithHexOption(wxWindow* parent, unsigned long long value, int style = 0);

    void setHexMode(bool hex);
    bool isHexMode() const;
    int base() const { return m_validator->base(); }
    // Hexadecimal values then show at least four digits.
    void useFourHexDigits();

    // 0 when the text is no number in the current base.
    unsigned long long GetValue() const;
    // Upper-case hexadecimal digits without a prefix in hexadecimal mode.
    void SetValue(unsigned long long value);
    String text() const { return m_edit->text(); }
    void clear() { m_edit->clearText(); }
    void showMultiple() { m_edit->showMultiple(); }
    void enableEmpty();

    // The inner edit's own number signal reads decimal only; use valueChanged here.
    UIntEdit& edit() { return *m_edit; }
    CheckBox& hexBox() { return *m_hexBox; }

    double value() const override { return static_cast<double>(GetValue()); }
    void setValue(double value) override;
    BuddyRange range() const override { return {0.0, 4294967295.0, 1.0}; }

    Signal<unsigned long long> valueChanged;

private:
    void applyDigitCount();
    void onEditingFinished(const String& text);

    UIntEdit* m_edit;
    CheckBox* m_hexBox;
    RCPtr<UIntValidator> m_validator;
    int m_hexDigits = 0;
    bool m_allowEmpty = false;
};

} // namespace ulvo::gui::wx
