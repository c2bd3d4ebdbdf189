#pragma once
// The formatters of the internal channels: times of the log and lap numbers.
#include "log_formatter.h"

namespace ryn
{

// Seconds as a log time with 3 decimals.
class TimeFormatter : public Formatter
{
public:
    bool format(const ulvocom::Var& value, ulvo::String& text) const override;
};

// "Lap ?" below 0, "Out Lap" for 0, else "Lap n".
class LapFormatter : public Formatter
{
public:
    bool format(const ulvocom::Var& value, ulvo::String& text) const override;
};

} // namespace ryn
