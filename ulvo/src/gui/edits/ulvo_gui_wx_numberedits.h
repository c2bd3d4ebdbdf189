#pragma once
// Number entry fields over the text edit: the number lives in the text (the real edit also keeps
// it), the matching validator checks the typing, and a new number is announced when the user
// finishes editing. Texts are in the classic locale whatever the desktop's.
#include "ulvo_gui_wx_buddyable.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_settingsproperty.h"

#include <functional>
#include <memory>

namespace ulvo::gui::wx
{

class IntEdit : public TextEdit, public Buddyable
{
public:
    IntEdit(wxWindow* parent, long long value, int base = 10, int style = 0);

    // 0 when the text is no number.
    long long GetValue() { return number(); }
    using TextEdit::GetValue;
    long long number() const;
    void SetValue(long long value);
    using TextEdit::SetValue;
    void enableEmpty();
    int base() const { return m_base; }

    double value() const override { return static_cast<double>(number()); }
    void setValue(double value) override;
    BuddyRange range() const override { return {-2147483648.0, 2147483647.0, 1.0}; }

    // Hides the text signal of the same name, which keeps working for texts.
    Signal<long long> valueChanged;

private:
    void onEditingFinished(const String& text);

    int m_base;
    bool m_allowEmpty = false;
};

class UIntEdit : public TextEdit, public Buddyable
{
public:
    UIntEdit(wxWindow* parent, unsigned long long value, int base = 10, int style = 0);
    // Decimal and right-aligned, the text kept within the bounds and to the digit count.
    UIntEdit(wxWindow* parent, unsigned long long value, unsigned long long minimum,
             unsigned long long maximum, int digits);

    unsigned long long GetValue() { return number(); }
    using TextEdit::GetValue;
    unsigned long long number() const;
    void SetValue(unsigned long long value);
    using TextEdit::SetValue;
    void enableEmpty();
    int base() const { return m_base; }

    double value() const override { return static_cast<double>(number()); }
    void setValue(double value) override;
    BuddyRange range() const override { return {0.0, 4294967295.0, 1.0}; }

    Signal<unsigned long long> valueChanged;

private:
    void onEditingFinished(const String& text);

    int m_base;
    bool m_allowEmpty = false;
};

class DoubleEdit : public TextEdit, public Buddyable
{
public:
    DoubleEdit(wxWindow* parent, double value, int style = 0);

    double GetValue() { return m_value; }
    using TextEdit::GetValue;
    void SetValue(double value);
    using TextEdit::SetValue;
    // Also reads the number from the text it ends with.
    void setText(const String& text) override;
    // Up to `decimals` decimals without trailing zeros; -1 for six significant digits.
    void setPrecision(int decimals);
    // Writes the numbers in the owner's own form instead of the precision's; empty for none.
    void setFormatter(std::function<String(double)> formatter);
    // An empty text then means no value (NaN).
    void setAllowEmpty(bool allow);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    struct OptionalValue
    {
        double value = 0.0;
        bool present = false;
        bool differs = false;
    };
    void setOptionalValue(const OptionalValue& value);

    // The text as a persisted setting under the key.
    std::shared_ptr<SettingsProperty> valueSetting(const String& key);

    double value() const override { return m_value; }
    void setValue(double value) override;
    BuddyRange range() const override { return {m_minimum, m_maximum, 0.1}; }

    // The text of a number as this edit shows it.
    String format(double value) const;

    Signal<double> valueChanged;

private:
    void onEditingFinished(const String& text);
    bool parse(const String& text);
    double clamp(double value) const;

    double m_value;
    int m_maxDecimals = -1;
    std::function<String(double)> m_formatter;
    bool m_allowEmpty = false;
    double m_minimum = -1.7976931348623157e308;
    double m_maximum = 1.7976931348623157e308;
};

// Fixed notation with every digit the number holds and no more, so that typing the shown text
// again gives the same number (123456789, not 1.23457e+08); NaN and infinities as toString.
String everyDigitText(double value);

// A Buddyable value as the unsigned 64-bit number it stands for: negatives and NaN give 0, values
// beyond the type its largest number.
unsigned long long buddyValueToUInt64(double value);

} // namespace ulvo::gui::wx
