#include "log_userformatter.h"

namespace ryn
{

UserFormatter::UserFormatter(const ulvo::String& formatText) : m_format(ulvo::toUtf8(formatText)) {}

bool UserFormatter::format(const ulvocom::Var& value, ulvo::String& text) const
{
    text = ulvo::fromUtf8(m_format.formatVar(value).c_str());
    return true;
}

} // namespace ryn
