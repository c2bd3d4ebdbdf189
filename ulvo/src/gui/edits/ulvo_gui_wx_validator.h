#pragma once
// Checks of the text in an edit: while typing (a keystroke that can never lead to a valid text is
// undone) and at commit (an unacceptable text is repaired or replaced by the committed one).
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <wx/regex.h>

#include <memory>

namespace ulvo::gui::wx
{

class Validator : public RCObject
{
public:
    enum State
    {
        Invalid = 0,      // typing more can never make it valid
        Intermediate = 1, // not valid yet, typing may complete it
        Acceptable = 2
    };

    ~Validator() override = default;

    // May change the text and the cursor position.
    virtual State validate(String& text, int& cursor) = 0;
    // Tries to turn an unacceptable text into an acceptable one.
    virtual void fixup(String& text) {}
};

// Signed 32-bit integers.
class IntValidator : public Validator
{
public:
    // 0 to 255, decimal.
    IntValidator();
    explicit IntValidator(int base);

    State validate(String& text, int& cursor) override;

    bool allowEmpty = false;
    int minimum;
    int maximum;

private:
    int m_base;
    std::unique_ptr<wxRegEx> m_full;
    std::unique_ptr<wxRegEx> m_partial;
};

// Unsigned 64-bit integers, optionally with a fixed number of digits.
class UIntValidator : public Validator
{
public:
    explicit UIntValidator(int base);
    // Decimal.
    UIntValidator(unsigned long long minimum, unsigned long long maximum, int digits);

    State validate(String& text, int& cursor) override;
    // Pads a short text with leading zeros to the digit count.
    void fixup(String& text) override;

    void setBase(int base);
    int base() const { return m_base; }
    void setDigits(int digits) { m_digits = digits; }
    int digits() const { return m_digits; }

    unsigned long long minimum;
    unsigned long long maximum;
    bool allowEmpty = false;

private:
    int m_base;
    std::unique_ptr<wxRegEx> m_full;
    std::unique_ptr<wxRegEx> m_partial;
    int m_digits = 0;
};

// Real numbers in the classic notation ("1.5e-3"), whatever the process locale says.
class DoubleValidator : public Validator
{
public:
    // No range check.
    DoubleValidator();
    DoubleValidator(double minimum, double maximum);

    State validate(String& text, int& cursor) override;

    bool allowEmpty = false;

private:
    bool m_rangeChecked;
    double m_minimum;
    double m_maximum;
    std::unique_ptr<wxRegEx> m_full;
    std::unique_ptr<wxRegEx> m_partial;
};

// Accepts everything.
class NullValidator : public Validator
{
public:
    State validate(String&, int&) override { return Acceptable; }
};

} // namespace ulvo::gui::wx
