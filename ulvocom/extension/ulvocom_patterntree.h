#pragma once
// Name patterns of definition extension files: text in which "$N" stands for digits, "$*" for any
// text, "$+" for one or more characters, "$?" for one character and "$$" for "$". A tree collects
// many patterns and tells which of them a name matches, ignoring letter case.
#include "ulvo_string.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ulvocom
{

template<class Char>
class BasicPatternTree
{
public:
    using Id = std::uint64_t;
    using View = std::basic_string_view<Char>;

    // The pattern's identifier, nonzero and the same for a pattern added again (letter case
    // ignored). Throws ulvo::Exception "Unexpected character after '$' (%0)".
    Id add(View pattern);
    // A matching pattern's identifier, or 0; texts longer than kMaxText match nothing.
    Id match(View text) const;
    bool isEmpty() const { return m_children.empty(); }
    void clear();

private:
    // Labels of the wildcards; a literal is labelled with its lower-cased character code.
    static constexpr std::uint32_t kEnd = 0;
    static constexpr std::uint32_t kDigits = 1;
    static constexpr std::uint32_t kAny = 2;
    static constexpr std::uint32_t kSome = 3;
    static constexpr std::uint32_t kOne = 4;
    // Each alternative a match tries counts; past this a name matches nothing, so that no
    // pattern can make a name's test take unbounded time.
    static constexpr std::uint64_t kStepBudget = 1'000'000;

public:
    // Matching recurses once per character at most, so texts are bounded with the work.
    static constexpr std::size_t kMaxText = 256;

private:
    struct Key
    {
        Id parent;
        std::uint32_t label;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const noexcept
        {
            return std::hash<std::uint64_t>()(key.parent * 0x9E3779B97F4A7C15ull ^ key.label);
        }
    };

    Id child(Id parent, std::uint32_t label) const;
    Id childOrNew(Id parent, std::uint32_t label);
    Id loopOf(Id parent, std::uint32_t label);
    Id matchFrom(Id node, View text, std::uint64_t& steps) const;
    [[noreturn]] static void throwUnexpected(Char c);

    std::unordered_map<Key, Id, KeyHash> m_children;
    Id m_lastId = 0;
};

using PatternTree = BasicPatternTree<wchar_t>;
using NarrowPatternTree = BasicPatternTree<char>;

// The pattern as an ECMAScript regular expression: "$N" "(\d+)", "$*" "(.*)", "$+" "(.+)", "$$"
// "\$", "${...}" the raw expression between the braces; "$" before anything else stays literal
// and a final "$" is dropped.
std::string toPatternRegex(std::string_view pattern);
inline std::string templateIdToRegex(std::string_view pattern)
{
    return toPatternRegex(pattern);
}

} // namespace ulvocom
