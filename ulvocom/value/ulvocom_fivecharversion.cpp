#include "ulvocom_fivecharversion.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int twoDigits(char tens, char units)
{
    return (tens - '0') * 10 + (units - '0');
}

FiveCharVersion parsedOrThrow(std::string_view text)
{
    FiveCharVersion version;
    if (!FiveCharVersion::parse(text, version))
        throw UlvoVersionParseException();
    return version;
}
} // namespace

UlvoVersionParseException::UlvoVersionParseException()
    : ulvo::Exception(ulvo::translate("Invalid version string"))
{
}

bool FiveCharVersion::parse(std::string_view text, FiveCharVersion& out)
{
    if (text.size() != 5 || !isDigit(text[0]) || !isDigit(text[1]) || !isDigit(text[3]) || !isDigit(text[4]))
        return false;
    out.major = twoDigits(text[0], text[1]);
    out.letter = text[2];
    out.minor = twoDigits(text[3], text[4]);
    return true;
}

bool versionAtLeast(std::string_view a, std::string_view b)
{
    const FiveCharVersion first = parsedOrThrow(a);
    const FiveCharVersion second = parsedOrThrow(b);
    return first.major > second.major || (first.major == second.major && first.minor >= second.minor);
}

} // namespace ulvocom
