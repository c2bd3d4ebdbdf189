#include "a2l_keyword.h"

#include <algorithm>
#include <array>

namespace A2L
{
namespace
{

constexpr std::array kA2lSimpleKeywordTexts = {
#define A2L_SIMPLE_KEYWORD(name) std::string_view(#name),
#define A2L_BLOCK_KEYWORD(name)
#include "a2l_keywords.def"
#undef A2L_SIMPLE_KEYWORD
#undef A2L_BLOCK_KEYWORD
};

constexpr std::array kA2lBlockKeywordTexts = {
#define A2L_SIMPLE_KEYWORD(name)
#define A2L_BLOCK_KEYWORD(name) std::string_view(#name),
#include "a2l_keywords.def"
#undef A2L_SIMPLE_KEYWORD
#undef A2L_BLOCK_KEYWORD
};

// Codes are places in the runs, so each run must stay in byte order.
constexpr bool isA2lKeywordRunSorted(std::span<const std::string_view> run)
{
    for (std::size_t i = 1; i < run.size(); ++i)
        if (!(run[i - 1] < run[i]))
            return false;
    return true;
}

static_assert(isA2lKeywordRunSorted(kA2lSimpleKeywordTexts));
static_assert(isA2lKeywordRunSorted(kA2lBlockKeywordTexts));
static_assert(kA2lSimpleKeywordTexts.size() == 134 && kA2lBlockKeywordTexts.size() == 62);

} // namespace

std::string_view keywordText(std::uint32_t code)
{
    const std::uint16_t own = ownCode(code);
    if (own > Code::SimpleKeywordsBefore && own < Code::SimpleKeywordsEnd)
        return kA2lSimpleKeywordTexts[own - Code::SimpleKeywordsBefore - 1];
    if (own > Code::DynamicBlock && own < Code::BlockKeywordsEnd)
        return kA2lBlockKeywordTexts[own - Code::DynamicBlock - 1];
    return {};
}

std::int32_t findKeyword(std::span<const std::string_view> table, std::string_view text)
{
    // string_view compares byte-wise with the shorter first on a common prefix; the first bytes,
    // compared here, nearly always decide.
    const auto before = [](std::string_view entry, std::string_view key)
    {
        if (!entry.empty() && !key.empty() && entry[0] != key[0])
            return static_cast<unsigned char>(entry[0]) < static_cast<unsigned char>(key[0]);
        return entry < key;
    };
    const auto found = std::lower_bound(table.begin(), table.end(), text, before);
    if (found == table.end() || *found != text)
        return -1;
    return static_cast<std::int32_t>(found - table.begin());
}

} // namespace A2L
