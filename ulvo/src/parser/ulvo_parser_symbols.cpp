#include "ulvo_parser_symbols.h"

#include "ulvo_parser_chars.h"

#include <algorithm>

namespace ulvo::parsers
{
namespace
{

const Trie::Node* child(const Trie::Node& parent, signed char character)
{
    const auto found =
        std::lower_bound(parent.children.begin(), parent.children.end(), character,
                         [](const Trie::Node& node, signed char c) { return node.character < c; });
    return found != parent.children.end() && found->character == character ? &*found : nullptr;
}

} // namespace

EnumNames::EnumNames(const char* list)
{
    names_.emplace_back();
    for (const char* c = list; *c; ++c)
    {
        if (*c == ',')
            names_.emplace_back();
        else if (!isAsciiSpace(static_cast<unsigned char>(*c)))
            names_.back() += *c;
    }
}

const std::string& EnumNames::operator[](int value) const
{
    static const std::string none;
    return value >= 0 && static_cast<std::size_t>(value) < names_.size() ? names_[value] : none;
}

Trie::Trie(std::initializer_list<std::pair<const char*, std::int32_t>> words)
{
    for (const auto& [word, symbol] : words)
    {
        Node* node = &root_;
        for (const char* c = word; *c; ++c)
            node = &insert(*node, static_cast<signed char>(*c));
        insert(*node, 0).symbol = symbol;
    }
}

Trie::Node& Trie::insert(Node& parent, signed char character)
{
    const auto place = std::lower_bound(parent.children.begin(), parent.children.end(), character,
                                        [](const Node& node, signed char c) { return node.character < c; });
    if (place != parent.children.end() && place->character == character)
        return *place;
    return *parent.children.insert(place, Node{character, 0, {}});
}

std::optional<Trie::Match> Trie::longestMatch(const char* begin, const char* end) const
{
    std::optional<Match> best;
    const Node* node = &root_;
    for (const char* c = begin;; ++c)
    {
        if (const Node* terminal = child(*node, 0); terminal && node != &root_)
            best = Match{terminal->symbol, c};
        if (c == end || !(node = child(*node, static_cast<signed char>(*c))))
            return best;
    }
}

} // namespace ulvo::parsers
