#pragma once
// Symbol tables of the parser languages: the printed names of a symbol enumeration, and the tries
// of keywords and operators.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ulvo::parsers
{

// Names kept as one comma-separated text, split once with all white space removed and indexed
// by the enumeration value.
class EnumNames
{
public:
    explicit EnumNames(const char* list);

    // Empty for a value outside the table.
    const std::string& operator[](int value) const;
    std::size_t size() const { return names_.size(); }

private:
    std::vector<std::string> names_;
};

// Words and their symbol codes. Each node holds a character and its children sorted by
// character; a child with the character 0 ends a word and holds the word's code.
class Trie
{
public:
    struct Node
    {
        signed char character = 0;
        std::int32_t symbol = 0;
        std::vector<Node> children;
    };

    struct Match
    {
        std::int32_t symbol;
        const char* end; // just after the word
    };

    Trie(std::initializer_list<std::pair<const char*, std::int32_t>> words);

    // The child for the character, created at its sorted place when missing. The reference
    // holds until the next insert below the same parent.
    static Node& insert(Node& parent, signed char character);
    // The longest word that the text [begin, end) starts with.
    std::optional<Match> longestMatch(const char* begin, const char* end) const;

private:
    Node root_;
};

} // namespace ulvo::parsers
