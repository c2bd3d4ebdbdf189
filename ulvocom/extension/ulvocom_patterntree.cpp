/*
 * Stores name patterns as a tree of numbered nodes and walks a name through it, branching where
 * literals and wildcards both fit. Nodes exist only as entries of one map from parent and label to
 * child; a pattern's identifier is the number of its end node. The same pattern syntax can also be
 * turned into a regular expression, independently of the tree.
 */
#include "ulvocom_patterntree.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <array>
#include <stdexcept>

namespace ulvocom
{
namespace
{

// Folds the ASCII letters A to Z only. Patterns and names both pass through here, which is what
// makes matching ignore their case.
std::uint32_t labelOf(std::uint32_t code)
{
    return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
}

template<class Char>
std::uint32_t codeOf(Char c)
{
    // Goes through the unsigned type so that a negative char does not sign-extend: byte 0xE9
    // becomes 233, not 0xFFFFFFE9.
    return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

bool isRegexSpecial(char c)
{
    return std::string_view("()*+.?[\\]^{|}").find(c) != std::string_view::npos;
}

// The candidate steps of one character; room for the six kinds a step can take.
class Candidates
{
public:
    void add(std::uint64_t node)
    {
        if (node == 0)
            return;
        // Inside a "$*" loop the node is its own kAny child, so the same step turns up twice;
        // dropping duplicates avoids walking it again.
        for (std::size_t i = 0; i < m_count; ++i)
            if (m_nodes[i] == node)
                return;
        if (m_count == m_nodes.size())
            throw std::domain_error("invalid MAX_ALTERNATIVES");
        m_nodes[m_count++] = node;
    }
    std::size_t size() const { return m_count; }
    std::uint64_t operator[](std::size_t i) const { return m_nodes[i]; }

private:
    std::array<std::uint64_t, 6> m_nodes{};
    std::size_t m_count = 0;
};

} // namespace

template<class Char>
typename BasicPatternTree<Char>::Id BasicPatternTree<Char>::child(Id parent, std::uint32_t label) const
{
    const auto found = m_children.find({parent, label});
    // 0 can mean "no child" because it is the root's number and new nodes are numbered from 1.
    return found == m_children.end() ? 0 : found->second;
}

template<class Char>
typename BasicPatternTree<Char>::Id BasicPatternTree<Char>::childOrNew(Id parent, std::uint32_t label)
{
    const auto [at, added] = m_children.try_emplace({parent, label}, m_lastId + 1);
    if (added)
        ++m_lastId;
    return at->second;
}

template<class Char>
typename BasicPatternTree<Char>::Id BasicPatternTree<Char>::loopOf(Id parent, std::uint32_t label)
{
    const Id node = childOrNew(parent, label);
    // The link from the node to itself takes further characters of the same kind; the link from
    // the parent has already required the first one.
    m_children[{node, label}] = node;
    return node;
}

template<>
void BasicPatternTree<char>::throwUnexpected(char c)
{
    throw ulvo::Exception(ulvo::translate(L"Unexpected character after '$' (%0)").arg(std::string(1, c)));
}

template<>
void BasicPatternTree<wchar_t>::throwUnexpected(wchar_t c)
{
    throw ulvo::Exception(ulvo::translate(L"Unexpected character after '$' (%0)").arg(codeOf(c)));
}

// In an empty tree "a$N" creates nodes 1 and 2 and end node 3, and returns 3; adding "A$N" finds
// the same nodes and returns 3 again. Identifiers are therefore not consecutive. Nodes made before
// an exception stay in the tree, but without an end node of their own.
template<class Char>
typename BasicPatternTree<Char>::Id BasicPatternTree<Char>::add(View pattern)
{
    Id node = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        if (pattern[i] != Char('$'))
        {
            node = childOrNew(node, labelOf(codeOf(pattern[i])));
            continue;
        }
        // A "$" at the very end yields 0 here and so ends in the exception.
        const Char next = ++i < pattern.size() ? pattern[i] : Char(0);
        switch (next)
        {
        case Char('N'):
            node = loopOf(node, kDigits);
            break;
        case Char('*'):
            node = loopOf(node, kAny);
            break;
        case Char('+'):
            node = loopOf(node, kSome);
            break;
        case Char('?'):
            node = childOrNew(node, kOne);
            break;
        case Char('$'):
            node = childOrNew(node, codeOf(next));
            break;
        default:
            throwUnexpected(next);
        }
    }
    return childOrNew(node, kEnd);
}

template<class Char>
typename BasicPatternTree<Char>::Id BasicPatternTree<Char>::match(View text) const
{
    if (text.size() > kMaxText)
        return 0;
    std::uint64_t steps = 0;
    return matchFrom(0, text, steps);
}

template<class Char>
typename BasicPatternTree<Char>::Id BasicPatternTree<Char>::matchFrom(Id node, View text,
                                                                      std::uint64_t& steps) const
{
    for (;;)
    {
        // The counter is shared by all branches, so once the budget is spent the outer attempts
        // stop as well.
        if (++steps > kStepBudget)
            return 0;
        if (text.empty())
            return child(node, kEnd);
        const std::uint32_t c = labelOf(codeOf(text.front()));
        text.remove_prefix(1);
        Candidates next;
        next.add(child(node, c));
        const Id any = child(node, kAny);
        next.add(any);
        // Lets "$*" stand for nothing before a literal: with "a$*b", the name "ab" steps from "a"
        // through the wildcard node straight to "b".
        if (any)
            next.add(child(any, c));
        next.add(child(node, kSome));
        next.add(child(node, kOne));
        if (c >= '0' && c <= '9')
            next.add(child(node, kDigits));
        if (next.size() == 0)
            return 0;
        // A single way forward continues in the loop, so recursion happens only at real branches.
        if (next.size() == 1)
        {
            node = next[0];
            continue;
        }
        // The order of the add calls decides which pattern wins when several match: a literal
        // comes first, then "$*", "$+", "$?" and "$N". For "a5", the pattern "a$*" thus beats
        // "a$N", whichever was added first.
        for (std::size_t i = 0; i < next.size(); ++i)
            if (const Id found = matchFrom(next[i], text, steps))
                return found;
        return 0;
    }
}

template<class Char>
void BasicPatternTree<Char>::clear()
{
    m_children.clear();
    // Numbering starts over, so identifiers handed out earlier may come to stand for other
    // patterns.
    m_lastId = 0;
}

// The member bodies live in this source file, so the character types to be used must be
// instantiated here.
template class BasicPatternTree<char>;
template class BasicPatternTree<wchar_t>;

// "$*", "$+" and "$N" each open one capturing group, numbered from left to right; "a.b$N" becomes
// "a\.b(\d+)". Raw text in braces adds only the groups it contains itself.
std::string toPatternRegex(std::string_view pattern)
{
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        const char c = pattern[i];
        if (c != '$')
        {
            if (isRegexSpecial(c))
                out += '\\';
            out += c;
            continue;
        }
        if (++i == pattern.size())
            break;
        switch (const char next = pattern[i])
        {
        case '$':
            out += "\\$";
            break;
        case '*':
            out += "(.*)";
            break;
        case '+':
            out += "(.+)";
            break;
        case 'N':
            out += "(\\d+)";
            break;
        case '{':
            // Raw text up to the matching brace; a backslash takes the next character along.
            for (int depth = 0; ++i < pattern.size();)
            {
                const char raw = pattern[i];
                if (raw == '\\')
                {
                    out += raw;
                    if (++i < pattern.size())
                        out += pattern[i];
                    continue;
                }
                if (raw == '}' && depth-- == 0)
                    break;
                if (raw == '{')
                    ++depth;
                out += raw;
            }
            break;
        default:
            out += "\\$";
            out += next;
        }
    }
    return out;
}

} // namespace ulvocom
