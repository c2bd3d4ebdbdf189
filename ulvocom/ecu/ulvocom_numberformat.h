#pragma once
// The display format of a value: a pattern such as "#.##", "-9.9", "#5" or "x" read into a record
// that rounds a value to the pattern's resolution and renders it, and the mixin that owns one.
#include "ulvocom_var.h"

#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ulvocom
{

class NumberFormat
{
public:
    // False for an invalid pattern; the record keeps what was read before the offending character.
    bool parse(const ulvo::String& pattern);
    // Uses `scratch`, so one record renders on one thread at a time.
    ulvo::String format(const Var& value);

    // 0 decimal, 1 hexadecimal, 2 binary.
    std::int32_t radix = 0;
    // Multiplier applied before rounding; its inverse is the display resolution.
    double scale = 1.0;
    bool hasPoint = false;
    bool showSign = false;
    std::int32_t minIntDigits = 0;
    std::int32_t fractionDigits = 0;
    std::int32_t fractionStep = 1;
    std::int32_t intDigits = 0;
    ulvo::String scratch;
};

// The name the item texts use for the same record.
using PictureFormat = NumberFormat;

class FormaterMixin
{
public:
    FormaterMixin() = default;
    FormaterMixin(const FormaterMixin& other)
        : m_format(other.m_format ? std::make_unique<NumberFormat>(*other.m_format) : nullptr)
    {
    }
    FormaterMixin& operator=(const FormaterMixin&) = delete;
    virtual ~FormaterMixin() = default;

    NumberFormat* format() const { return m_format.get(); }
    // Takes ownership; the record held before is deleted unless it is the same.
    void setFormat(NumberFormat* format)
    {
        if (format != m_format.get())
            m_format.reset(format);
    }
    // An empty text drops the record; any other text keeps a record even when it is invalid.
    void setFormatFromText(const ulvo::String& text);

private:
    std::unique_ptr<NumberFormat> m_format;
};

} // namespace ulvocom
