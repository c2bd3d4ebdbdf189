/*
 * Translates between legacy function names and token codes with one table: a name is looked up
 * directly, a code by walking the entries. Punctuation has its own list and serves for messages
 * such as Expected ')'.
 */
#include "maths_legacykeywords.h"

#include <array>
#include <map>

namespace ryn
{

namespace
{

const std::map<ulvo::String, std::int32_t>& legacyKeywordTable()
{
    static const std::map<ulvo::String, std::int32_t> table = {
        {L"acos", 10}, {L"asin", 11},       {L"atan", 12},      {L"cos", 13},           {L"exp", 14},
        {L"ln", 15},   {L"log10", 16},      {L"PI", 17},        {L"pow", 18},           {L"sin", 19},
        {L"sqr", 20},  {L"sqrt", 21},       {L"tan", 22},       {L"abs", 23},           {L"min", 25},
        {L"max", 26},  {L"derivative", 40}, {L"integrate", 41}, {L"integrate_lap", 42}, {L"filter_avg", 43},
    };
    return table;
}

} // namespace

std::optional<std::int32_t> findFunctionKeyword(const ulvo::String& name)
{
    const auto& table = legacyKeywordTable();
    const auto found = table.find(name);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

ulvo::String tokenText(std::int32_t code)
{
    static const std::array<const wchar_t*, 8> punctuation = {L"'channel'", L"'+'", L"'-'", L"'*'",
                                                              L"'/'",       L"'('", L"')'", L"','"};
    // The code is the index: 0 gives 'channel', 6 gives ')'.
    if (code >= 0 && code < static_cast<std::int32_t>(punctuation.size()))
        return punctuation[code];
    // No two keywords share a code, so the first match is the answer. A code in neither list, such
    // as 24 or a negative one, ends at the empty text.
    for (const auto& [name, keyword] : legacyKeywordTable())
    {
        if (keyword == code)
            return name;
    }
    return {};
}

} // namespace ryn
