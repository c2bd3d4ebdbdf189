/*
 * Puts a number on top of the base edit's text: each edit installs a validator, and its
 * editingFinished handler parses the finished text and emits the numeric valueChanged when the
 * number is a new one. The two integer edits store no number and parse the text on demand, while
 * DoubleEdit keeps m_value and refreshes it from the text in setText. SetValue writes without
 * emitting the numeric signal; setValue takes a double, converts or clamps it, and emits.
 */
#include "ulvo_gui_wx_numberedits.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace ulvo::gui::wx
{
namespace
{

// The same value as the initial m_minimum in the header. clamp compares with it exactly to see
// that no minimum was set, so the two must change together.
constexpr double kLowestDouble = -1.7976931348623157e308;

// Cuts the fraction (-2.7 gives -2) and saturates, since casting a double outside the target range
// is undefined. NaN passes both comparisons, so the caller must keep it out.
long long buddyValueToInt64(double value)
{
    const double whole = std::trunc(value);
    if (whole <= -9223372036854775808.0)
        return std::numeric_limits<long long>::min();
    // As a double this literal rounds up to 2^63, the first value out of range; the next lower
    // double is 2^63 - 1024, which still casts.
    if (whole >= 9223372036854775807.0)
        return std::numeric_limits<long long>::max();
    return static_cast<long long>(whole);
}

} // namespace

String everyDigitText(double value)
{
    if (!std::isfinite(value))
        return toString(value);
    // The longest shortest text, of the smallest double with its sign, has 327 characters.
    char digits[400];
    // Without a precision argument to_chars writes the fewest digits that read back as the same
    // double. It adds no terminator, so the length comes from the returned pointer.
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    return String::FromAscii(digits, written.ptr - digits);
}

unsigned long long buddyValueToUInt64(double value)
{
    if (std::isnan(value) || value <= 0.0)
        return 0;
    // 2^64 is exact as a double, so the bound is sharp. Fractions are cut by the cast below: 2.9
    // gives 2 and 0.9 gives 0.
    if (value >= 18446744073709551616.0)
        return std::numeric_limits<unsigned long long>::max();
    return static_cast<unsigned long long>(value);
}

IntEdit::IntEdit(wxWindow* parent, long long value, int base, int style)
    : TextEdit(parent, String::number(value, base), style), m_base(base)
{
    setValidator(new IntValidator(base));
    editingFinished.connect(this, [this](const String& text) { onEditingFinished(text); });
}

long long IntEdit::number() const
{
    bool ok = false;
    const long long value = text().toInt64(&ok, m_base);
    return ok ? value : 0;
}

void IntEdit::SetValue(long long value)
{
    setText(String::number(value, m_base));
}

// Reaches only the validator installed now; one set later needs its own allowEmpty.
void IntEdit::enableEmpty()
{
    m_allowEmpty = true;
    if (auto* validator = dynamic_cast<IntValidator*>(this->validator().get()))
        validator->allowEmpty = true;
}

void IntEdit::setValue(double value)
{
    // NaN stands for no integer and must not reach the cast, so the edit keeps its number.
    if (std::isnan(value))
        return;
    const long long before = number();
    SetValue(buddyValueToInt64(value));
    Update();
    // Read back from the text, because the validator may have altered or refused it. With 7 shown,
    // setValue(7.9) writes 7 again and announces nothing.
    if (number() != before)
        valueChanged(number());
}

// Enter finishes an unchanged text too; only a new number is announced.
void IntEdit::onEditingFinished(const String& finished)
{
    bool ok = false;
    const long long value = finished.toInt64(&ok, m_base);
    bool hadNumber = false;
    const long long previous = previousCommittedText().toInt64(&hadNumber, m_base);
    // Numbers are compared, not texts: in base 10, "7" becoming "07" is no new number. hadNumber
    // lets a step from an empty text to 0 count as new.
    if (ok && (!hadNumber || previous != value))
        valueChanged(value);
}

UIntEdit::UIntEdit(wxWindow* parent, unsigned long long value, int base, int style)
    : TextEdit(parent, String::number(value, base), style), m_base(base)
{
    setValidator(new UIntValidator(base));
    editingFinished.connect(this, [this](const String& text) { onEditingFinished(text); });
}

// The bounds go to the validator alone; number() and setValue do not check them but rely on the
// validation in the base setText.
UIntEdit::UIntEdit(wxWindow* parent, unsigned long long value, unsigned long long minimum,
                   unsigned long long maximum, int digits)
    : TextEdit(parent, String::number(value), wxTE_RIGHT), m_base(10)
{
    setValidator(new UIntValidator(minimum, maximum, digits));
    editingFinished.connect(this, [this](const String& text) { onEditingFinished(text); });
}

unsigned long long UIntEdit::number() const
{
    bool ok = false;
    const unsigned long long value = text().toUInt64(&ok, m_base);
    return ok ? value : 0;
}

void UIntEdit::SetValue(unsigned long long value)
{
    setText(String::number(value, m_base));
}

void UIntEdit::enableEmpty()
{
    m_allowEmpty = true;
    if (auto* validator = dynamic_cast<UIntValidator*>(this->validator().get()))
        validator->allowEmpty = true;
}

// Needs no NaN test, since the conversion turns NaN into 0, as it does with negatives.
void UIntEdit::setValue(double value)
{
    const unsigned long long before = number();
    SetValue(buddyValueToUInt64(value));
    Update();
    if (number() != before)
        valueChanged(number());
}

// Unsigned all the way: numbers from 2^63 up are valid values too. Enter finishes an unchanged
// text as well; only a new number is announced.
void UIntEdit::onEditingFinished(const String& finished)
{
    bool ok = false;
    const unsigned long long value = finished.toUInt64(&ok, m_base);
    bool hadNumber = false;
    const unsigned long long previous = previousCommittedText().toUInt64(&hadNumber, m_base);
    if (ok && (!hadNumber || previous != value))
        valueChanged(value);
}

DoubleEdit::DoubleEdit(wxWindow* parent, double value, int style)
    : TextEdit(parent, toString(value), style), m_value(value)
{
    setValidator(new DoubleValidator());
    editingFinished.connect(this, [this](const String& text) { onEditingFinished(text); });
}

double DoubleEdit::clamp(double x) const
{
    if (std::isnan(x))
        return x;
    // Without a set minimum only the upper bound applies: -infinity passes, while +infinity
    // becomes m_maximum.
    if (m_minimum != kLowestDouble)
    {
        if (x > m_maximum)
            return m_maximum;
        if (x < m_minimum)
            return m_minimum;
        return x;
    }
    return x > m_maximum ? m_maximum : x;
}

String DoubleEdit::format(double x) const
{
    // Tested before the formatter, which therefore never sees NaN while empty texts are allowed.
    if (std::isnan(x) && m_allowEmpty)
        return String();
    if (m_formatter)
        return m_formatter(x);
    if (m_maxDecimals >= 0)
        return toString(x, m_maxDecimals);
    return toString(x);
}

bool DoubleEdit::parse(const String& text)
{
    if (text.empty() && m_allowEmpty)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    // Only the number is clamped here, not the text. With minimum 0 a typed -5 stores 0, and
    // onEditingFinished then rewrites the text.
    if (ok)
        m_value = clamp(number);
    return ok;
}

void DoubleEdit::setText(const String& newText)
{
    TextEdit::setText(newText);
    // Reads text() and not newText, since the validator may have changed or refused it.
    parse(text());
}

void DoubleEdit::SetValue(double x)
{
    // Stored before the text is written, because the empty text of a NaN is not parsed and leaves
    // m_value alone.
    m_value = clamp(x);
    setText(format(m_value));
}

void DoubleEdit::setPrecision(int decimals)
{
    if (decimals == m_maxDecimals)
        return;
    m_maxDecimals = decimals;
    // setText parses the shown text back, so the number takes its rounding: 1.2345 at two decimals
    // becomes 1.23, and a higher precision later does not restore the digits.
    setText(format(m_value));
}

void DoubleEdit::setFormatter(std::function<String(double)> formatter)
{
    if (!formatter && !m_formatter)
        return;
    m_formatter = std::move(formatter);
    setText(format(m_value));
}

void DoubleEdit::setAllowEmpty(bool allow)
{
    m_allowEmpty = allow;
    if (auto* validator = dynamic_cast<DoubleValidator*>(this->validator().get()))
        validator->allowEmpty = allow;
}

void DoubleEdit::setMinimum(double minimum)
{
    m_minimum = minimum;
    const double clamped = clamp(m_value);
    // NaN differs from itself, so without the second test a missing value would be written again
    // with each new bound.
    if (clamped != m_value && !std::isnan(m_value))
        SetValue(clamped);
}

void DoubleEdit::setMaximum(double maximum)
{
    m_maximum = maximum;
    const double clamped = clamp(m_value);
    if (clamped != m_value && !std::isnan(m_value))
        SetValue(clamped);
}

void DoubleEdit::setOptionalValue(const OptionalValue& optional)
{
    // Differing values win over a present one. Neither flag set leaves the edit as it is.
    if (optional.differs)
        showMultiple();
    else if (optional.present)
        SetValue(optional.value);
}

void DoubleEdit::setValue(double x)
{
    if (x == m_value)
        return;
    SetValue(x);
    Update();
    // Passes m_value and not x, because clamping and formatting may have altered it.
    valueChanged(m_value);
}

void DoubleEdit::onEditingFinished(const String& finished)
{
    GuardedPtr<DoubleEdit> self(this);
    const double before = m_value;
    // A listener may destroy the edit, hence the guard around this. Two NaNs count as equal
    // although == says otherwise.
    if (parse(finished) && !(m_value == before || (std::isnan(m_value) && std::isnan(before))))
        valueChanged(m_value);
    if (!self.valid())
        return;
    const String shown = format(m_value);
    // Brings the typed text into the edit's own form, so "1.50" ends as "1.5" with the default
    // format.
    if (text() != shown)
        setText(shown);
}

std::shared_ptr<SettingsProperty> DoubleEdit::valueSetting(const String& key)
{
    // The setting is shared and may outlive the edit, so the closures hold a guarded pointer: once
    // the edit is gone, reading gives a default Variant and writing does nothing.
    GuardedPtr<DoubleEdit> edit(this);
    return std::make_shared<SettingsPropertyLambda>(
        key, [edit] { return edit.valid() ? Variant(edit.get()->text()) : Variant(); },
        [edit](const Variant& stored)
        {
            if (edit.valid() && stored.kind() != Variant::Kind::Null && stored.kind() != Variant::Kind::Empty)
                edit.get()->setText(stored.toString());
        });
}

} // namespace ulvo::gui::wx
