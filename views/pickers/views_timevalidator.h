#pragma once
// Checks time fields against the log time parser, and on leaving writes the fraction with a
// multiple of three digits so that milliseconds, microseconds and nanoseconds read plainly.
#include "ulvo_gui_wx_validator.h"

namespace ryn
{

class TimeValidator : public ulvo::gui::wx::Validator
{
public:
    State validate(ulvo::String& text, int& cursor) override;
    void fixup(ulvo::String& text) override;
};

// 0, 3, 6 or 9: the significant fractional digits of the nanoseconds, rounded up.
int timeFixupDecimals(int nanoseconds);

} // namespace ryn
