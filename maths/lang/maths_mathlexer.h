#pragma once
// The colouring of maths scripts in the code editor: a state machine over UTF-8 bytes that only
// styles text (the parser reads it). Its states are the twelve styles; the editor carries the
// style of the character before a range into the next call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ryn
{

enum MathLexerStyle : std::uint8_t
{
    kMathStyleDefault = 0,
    kMathStyleChannel = 1,
    kMathStyleUnits = 2,
    kMathStyleNumber = 3,
    kMathStyleIdentifier = 4,
    kMathStyleOperator = 5,
    kMathStyleComment = 6,
    kMathStyleFunction = 7,
    kMathStyleConstant = 8,
    kMathStyleArgument = 9,
    kMathStyleArgumentName = 10,
    kMathStyleArgumentNumber = 11,
};

// Three lists of space-separated words: functions, constants, and the third list (argument
// letters). Matching is exact; words are compared on their first 99 bytes.
class MathKeywordLists
{
public:
    MathKeywordLists() = default;
    MathKeywordLists(std::string_view functions, std::string_view constants, std::string_view third);

    // 7, 8 or 10 for the first list holding the word, else 4.
    std::uint8_t classify(std::string_view word) const;

private:
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using WordSet = std::unordered_set<std::string, Hash, std::equal_to<>>;
    static void fill(WordSet& set, std::string_view words);

    WordSet m_lists[3];
};

// Styles `length` bytes of `text` from `start` on, continuing in the state `initialStyle`
// stands for. Bytes after the range are only looked at, so `text` should run at least to the end
// of the range's last line. `styles` is resized to `length`.
void lexMaths(std::string_view text, std::size_t start, std::size_t length, int initialStyle,
              const MathKeywordLists& keywords, std::vector<std::uint8_t>& styles);

// One lexer of the editor's catalogue: its number, its name and its routine.
struct ContainerLexer
{
    int number = 0;
    std::string name;
    using Routine = void (*)(std::string_view text, std::size_t start, std::size_t length, int initialStyle,
                             const MathKeywordLists& keywords, std::vector<std::uint8_t>& styles);
    Routine lex = nullptr;
};

// Adds "ulvomath" (number 999) to the catalogue once; the program's start-up calls it before any
// maths panel exists.
void registerMathLexer();
// Null while no lexer of that name was registered.
const ContainerLexer* findContainerLexer(std::string_view name);

} // namespace ryn
