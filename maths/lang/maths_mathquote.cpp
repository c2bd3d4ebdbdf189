/*
 * Wraps a channel name or units text in its script delimiters, first throwing if the text holds
 * the closing one.
 */
#include "maths_mathquote.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

namespace ryn
{

ulvo::String quoteMathChannel(const ulvo::String& name)
{
    if (name.find(L'\'') != ulvo::String::npos)
        throw ulvo::Exception(
            ulvo::translate(L"The channel name %0 cannot be written in a script.").arg(name));
    return L"'" + name + L"'";
}

ulvo::String quoteMathUnits(const ulvo::String& units)
{
    // An opening bracket is let through, so "m[s" becomes "[m[s]", and empty units give "[]".
    if (units.find(L']') != ulvo::String::npos)
        throw ulvo::Exception(ulvo::translate(L"The units %0 cannot be written in a script.").arg(units));
    return L"[" + units + L"]";
}

} // namespace ryn
