/*
 * Turns a name pattern into a Boost regular expression, matches whole names against it and fills
 * the captured groups into a replacement text. Limits on both lengths and Boost's own bound on
 * work keep a match finite.
 */
#include "ulvocom_patternregex.h"

#include "ulvocom_patterntree.h"

#include "ulvo_exception.h"

namespace ulvocom
{

PatternRegex::PatternRegex(std::string_view pattern) : m_expression(toPatternRegex(pattern))
{
    // Counts the pattern as written; the converted expression may be longer, since escapes add
    // characters.
    if (pattern.size() > kMaxPattern)
        throw ulvo::Exception(L"Pattern longer than 1024 bytes");
    try
    {
        m_regex.assign(m_expression, boost::regex::ECMAScript);
    }
    catch (const boost::regex_error& e)
    {
        throw ulvo::Exception(ulvo::fromUtf8(("Invalid pattern " + m_expression + ": " + e.what()).c_str()));
    }
}

// The groups hold iterators into the subject, not copies, so the subject must outlive them and
// stay unchanged until format has run.
bool PatternRegex::match(const std::string& subject, boost::smatch& groups, std::string* problem) const
{
    if (subject.size() > kMaxSubject)
    {
        if (problem)
            *problem = "Name longer than 256 bytes: " + subject.substr(0, 32) + "...";
        return false;
    }
    try
    {
        return boost::regex_match(subject, groups, m_regex);
    }
    catch (const std::runtime_error& e)
    {
        // Boost gives up past its bound on the work of one match.
        if (problem)
            *problem = "Pattern " + m_expression + " too complex for " + subject + ": " + e.what();
        return false;
    }
}

std::string PatternRegex::format(const boost::smatch& groups, std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char next = i + 1 < text.size() ? text[i + 1] : 0;
        if (text[i] != '$' || next == 0)
        {
            out += text[i];
            continue;
        }
        if (next == '$' || next == '&')
        {
            out += next == '$' ? std::string("$") : groups.str(0);
            ++i;
            continue;
        }
        if (next < '0' || next > '9')
        {
            out += '$';
            continue;
        }
        // Two digits when they name a group, else one.
        std::size_t group = static_cast<std::size_t>(next - '0');
        std::size_t used = 1;
        if (i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9')
        {
            // groups.size() counts the whole match too. With two wildcards it is 3, so "$12" gives
            // group 1 followed by a literal "2", while "$01" gives group 1 alone.
            const std::size_t two = group * 10 + static_cast<std::size_t>(text[i + 2] - '0');
            if (two > 0 && two < groups.size())
            {
                group = two;
                used = 2;
            }
        }
        // The "$" stays and the digit follows as plain text on the next turn, so "$0" comes out
        // unchanged.
        if (group == 0 || group >= groups.size())
        {
            out += '$';
            continue;
        }
        out += groups.str(static_cast<int>(group));
        i += used;
    }
    return out;
}

} // namespace ulvocom
