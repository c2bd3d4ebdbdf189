#pragma once
// A channel's display format text ("###.##", "X", "HMS", "VF" ...), parsed once and applied to
// each value shown.
#include "ulvo_string.h"
#include "ulvocom_var.h"

#include <cstdint>
#include <string>

namespace ryn
{

class DisplayFormat
{
public:
    enum Mode
    {
        Decimal = 1,
        Hexadecimal = 2,
        Binary = 3,
        TimeAndDate = 5,
    };

    explicit DisplayFormat(const std::string& text);

    bool valid() const { return m_valid; }
    Mode mode() const { return m_mode; }
    const ulvo::String& errorText() const { return m_error; }
    // UTF-8 text of the value; an invalid format, or a value its form cannot hold, gives "%.7g".
    std::string formatVar(const ulvocom::Var& value) const;

private:
    bool parseCharacter(char c, int column);
    void digitBeforePoint(bool padding);
    void digitAfterPoint(int column, char c);
    bool roundingDigit(int column, char c);
    void timeLetter(char c);
    void fail(int column, const ulvo::String& detail);

    std::string formatDecimal(const ulvocom::Var& value) const;
    std::string formatRoundedInteger(const ulvocom::Var& value) const;
    std::string formatBits(const ulvocom::Var& value) const;
    std::string formatTime(std::uint64_t bytes) const;

    Mode m_mode = Decimal;
    double m_scale = 1.0;
    bool m_pointSeen = false;
    bool m_explicitPlus = false;
    bool m_rounding = false;
    bool m_roundingBeforePoint = false;
    bool m_labelAnnounced = false;
    int m_paddingWidth = 0;
    int m_decimals = 0;
    int m_fiveMultiplier = 1;
    int m_integerDigits = 0;
    int m_hashDigits = 0;
    unsigned m_timeFlags = 0;
    int m_label = 0;
    bool m_valid = true;
    ulvo::String m_error;
};

} // namespace ryn
