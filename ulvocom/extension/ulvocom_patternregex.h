#pragma once
// A name pattern compiled as a regular expression whose groups stand for its wildcards. Matching
// is bounded: long patterns and subjects are refused, and a match that would take too long is no
// match, so that no file can stall the program.
#include <boost/regex.hpp>

#include <string>
#include <string_view>

namespace ulvocom
{

class PatternRegex
{
public:
    static constexpr std::size_t kMaxPattern = 1024;
    static constexpr std::size_t kMaxSubject = 256;

    // Throws ulvo::Exception for a pattern over the limit or an expression that does not compile.
    explicit PatternRegex(std::string_view pattern);

    const std::string& expression() const { return m_expression; }
    // Whether the whole subject matches; on a refused or abandoned match `problem` says why.
    bool match(const std::string& subject, boost::smatch& groups, std::string* problem = nullptr) const;

    // The format with "$&" for the whole match, "$1" ... "$99" for groups and "$$" for "$", as
    // ECMAScript replaces.
    static std::string format(const boost::smatch& groups, std::string_view text);

private:
    std::string m_expression;
    boost::regex m_regex;
};

} // namespace ulvocom
