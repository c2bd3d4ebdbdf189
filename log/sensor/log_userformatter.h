#pragma once
// The formatter of a user's display format text, parsed once and applied to every value.
#include "log_formatter.h"

#include "maths_displayformat.h"

namespace ryn
{

class UserFormatter : public Formatter
{
public:
    explicit UserFormatter(const ulvo::String& formatText);

    // A text that does not parse shows values in the general format.
    bool format(const ulvocom::Var& value, ulvo::String& text) const override;
    const DisplayFormat& displayFormat() const { return m_format; }

private:
    DisplayFormat m_format;
};

} // namespace ryn
