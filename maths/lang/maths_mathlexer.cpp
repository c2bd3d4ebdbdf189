/*
 * Styles a byte range of a script in one forward pass: lexMaths clips the range, continues the run
 * that the given style stands for, then takes token after token, each with its own end and style.
 * The search for a token's end may run past the range while painting is clipped to it, so a word
 * that crosses the end is still classified whole. Character tests go through a table built at
 * compile time. Registered lexers sit in one process-wide list behind a mutex, and a lookup finds
 * a lexer only after its registration.
 */
#include "maths_mathlexer.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace ryn
{

namespace
{

constexpr std::size_t kKeywordLength = 99;

// Bit flags, because one byte can be in several classes: '7' is a word character and a digit, 'a'
// a word character and a hex letter.
enum : std::uint8_t
{
    kOther = 0,
    kWord = 1,
    kDigit = 2,
    kOperator = 4,
    kHexLetter = 8,
    kLineEnd = 16,
};

struct ByteClasses
{
    std::uint8_t of[256] = {};
    constexpr ByteClasses()
    {
        for (int c = 0; c < 256; ++c)
        {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool digit = c >= '0' && c <= '9';
            std::uint8_t bits = 0;
            // Bytes from 128 up are parts of multi-byte UTF-8 characters; counting them as word
            // characters keeps a name with accents in one run.
            if (letter || digit || c == '_' || c >= 128)
                bits |= kWord;
            if (digit)
                bits |= kDigit;
            // 'x' counts here so that 0x1F is one number run: the digit 0 starts it, and x, 1 and
            // F continue it.
            if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x')
                bits |= kHexLetter;
            if (c == '\r' || c == '\n')
                bits |= kLineEnd;
            of[c] = bits;
        }
        for (const char c : std::string_view("&*+-/<=>|"))
            of[static_cast<unsigned char>(c)] |= kOperator;
    }
};

constexpr ByteClasses kClasses;

std::uint8_t classOf(char c)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise become a
    // negative index.
    return kClasses.of[static_cast<unsigned char>(c)];
}

bool is(char c, std::uint8_t bits)
{
    return (classOf(c) & bits) != 0;
}

// The state of the machine: the style of the run under way, and for a word the style decided
// for it.
class Lexer
{
public:
    // `out` holds the styles of the range alone, so its first entry belongs to text position
    // `base`. The keyword lists are kept by reference and must outlive the lexer.
    Lexer(std::string_view text, const MathKeywordLists& keywords, std::uint8_t* out, std::size_t base)
        : m_text(text), m_keywords(keywords), m_out(out), m_base(base)
    {
    }

    void run(std::size_t start, std::size_t end, int initialStyle)
    {
        std::size_t i = start;
        i = resume(i, end, initialStyle);
        while (i < end)
            i = token(i, end);
    }

private:
    char at(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    bool has(std::size_t i) const { return i < m_text.size(); }

    void paint(std::size_t from, std::size_t to, std::size_t end, std::uint8_t style)
    {
        // Runs may end beyond the range; without this clip the fill would write past the styles
        // buffer.
        to = std::min(to, end);
        if (from < to)
            std::fill(m_out + (from - m_base), m_out + (to - m_base), style);
    }

    // Where a run of `bits` characters from `i` ends (possibly past the range).
    std::size_t runOf(std::size_t i, std::uint8_t bits) const
    {
        while (has(i) && is(m_text[i], bits))
            ++i;
        return i;
    }

    std::size_t until(std::size_t i, char terminator) const
    {
        // The terminator belongs to the run, hence the + 1. Without a terminator the run goes to
        // the end of the text.
        const std::size_t found = m_text.find(terminator, i);
        return found == std::string_view::npos ? m_text.size() : found + 1;
    }

    std::size_t untilLineEnd(std::size_t i) const
    {
        while (has(i) && !is(m_text[i], kLineEnd))
            ++i;
        return i;
    }

    // Continues the run the previous range ended in.
    std::size_t resume(std::size_t i, std::size_t end, int style)
    {
        std::size_t stop = i;
        switch (style)
        {
        case kMathStyleChannel:
            stop = until(i, '\'');
            break;
        case kMathStyleUnits:
            stop = until(i, ']');
            break;
        case kMathStyleNumber:
            stop = runOf(i, kDigit | kHexLetter);
            break;
        case kMathStyleOperator:
            stop = runOf(i, kOperator);
            break;
        case kMathStyleComment:
            stop = untilLineEnd(i);
            break;
        case kMathStyleIdentifier:
        case kMathStyleFunction:
        case kMathStyleConstant:
        case kMathStyleArgumentName:
            stop = runOf(i, kWord);
            break;
        case kMathStyleArgumentNumber:
            stop = runOf(i, kDigit);
            break;
        case kMathStyleArgument:
            // The previous range ended on the $ itself, so what follows still has to be told apart
            // as number or name.
            return argumentTail(i, end);
        default:
            return i;
        }
        paint(i, stop, end, static_cast<std::uint8_t>(style));
        return stop;
    }

    std::size_t argumentTail(std::size_t i, std::size_t end)
    {
        if (!has(i))
            return i;
        // Digits are word characters too, so this test has to come first: in $12 the 12 is an
        // argument number, not a name.
        if (is(m_text[i], kDigit))
        {
            const std::size_t stop = runOf(i, kDigit);
            paint(i, stop, end, kMathStyleArgumentNumber);
            return stop;
        }
        if (is(m_text[i], kWord))
        {
            const std::size_t stop = runOf(i, kWord);
            paint(i, stop, end, kMathStyleArgumentName);
            return stop;
        }
        return i;
    }

    std::size_t token(std::size_t i, std::size_t end)
    {
        const char c = m_text[i];
        std::size_t stop = i + 1;
        std::uint8_t style = kMathStyleDefault;
        if (c == '#')
        {
            stop = untilLineEnd(i);
            style = kMathStyleComment;
        }
        else if (c == '\'')
        {
            stop = until(i + 1, '\'');
            style = kMathStyleChannel;
        }
        else if (c == '[')
        {
            stop = until(i + 1, ']');
            style = kMathStyleUnits;
        }
        else if (c == '$')
        {
            paint(i, i + 1, end, kMathStyleArgument);
            return argumentTail(i + 1, end);
        }
        else if (is(c, kDigit) || ((c == '&' || c == '.') && is(at(i + 1), kDigit)))
        {
            // Hex letters continue the run, so 1e5 is one number. A '.' does not, so 1.5 is
            // painted as two number runs, 1 and .5.
            stop = runOf(i + 1, kDigit | kHexLetter);
            style = kMathStyleNumber;
        }
        else if (is(c, kOperator))
        {
            stop = runOf(i + 1, kOperator);
            style = kMathStyleOperator;
        }
        else if (is(c, kWord))
        {
            stop = runOf(i + 1, kWord);
            style = m_keywords.classify(m_text.substr(i, stop - i));
        }
        paint(i, stop, end, style);
        return stop;
    }

    std::string_view m_text;
    const MathKeywordLists& m_keywords;
    std::uint8_t* m_out;
    std::size_t m_base;
};

struct Catalogue
{
    std::mutex lock;
    // Held by pointer so that an address returned by findContainerLexer stays valid when the
    // vector grows.
    std::vector<std::unique_ptr<ContainerLexer>> lexers;
};

Catalogue& catalogue()
{
    static Catalogue instance;
    return instance;
}

} // namespace

MathKeywordLists::MathKeywordLists(std::string_view functions, std::string_view constants,
                                   std::string_view third)
{
    fill(m_lists[0], functions);
    fill(m_lists[1], constants);
    fill(m_lists[2], third);
}

void MathKeywordLists::fill(WordSet& set, std::string_view words)
{
    std::size_t i = 0;
    while (i < words.size())
    {
        const std::size_t next = std::min(words.find(' ', i), words.size());
        // Two spaces in a row give next == i and add no word. For "sin cos" the words are taken at
        // 0 to 3 and 4 to 7.
        if (next > i)
            set.emplace(words.substr(i, std::min(next - i, kKeywordLength)));
        i = next + 1;
    }
}

std::uint8_t MathKeywordLists::classify(std::string_view word) const
{
    // The same cut as in fill; a longer word could not be found otherwise, since the sets hold at
    // most 99 bytes of it.
    word = word.substr(0, kKeywordLength);
    if (m_lists[0].find(word) != m_lists[0].end())
        return kMathStyleFunction;
    if (m_lists[1].find(word) != m_lists[1].end())
        return kMathStyleConstant;
    if (m_lists[2].find(word) != m_lists[2].end())
        return kMathStyleArgumentName;
    return kMathStyleIdentifier;
}

void lexMaths(std::string_view text, std::size_t start, std::size_t length, int initialStyle,
              const MathKeywordLists& keywords, std::vector<std::uint8_t>& styles)
{
    styles.assign(length, kMathStyleDefault);
    // `start` is clamped before `end` is derived from it, so neither lies outside the text. With
    // 10 bytes of text, start 8 and length 5, two bytes are lexed and the last three styles stay
    // default.
    start = std::min(start, text.size());
    const std::size_t end = std::min(start + length, text.size());
    Lexer(text, keywords, styles.data(), start).run(start, end, initialStyle);
}

void registerMathLexer()
{
    Catalogue& lexers = catalogue();
    const std::lock_guard guard(lexers.lock);
    // Makes a repeated call harmless: the entry already there is kept, and so is its address.
    for (const auto& lexer : lexers.lexers)
        if (lexer->name == "ulvomath")
            return;
    auto lexer = std::make_unique<ContainerLexer>();
    lexer->number = 999;
    lexer->name = "ulvomath";
    lexer->lex = &lexMaths;
    lexers.lexers.push_back(std::move(lexer));
}

const ContainerLexer* findContainerLexer(std::string_view name)
{
    Catalogue& lexers = catalogue();
    const std::lock_guard guard(lexers.lock);
    for (const auto& lexer : lexers.lexers)
        if (lexer->name == name)
            return lexer.get();
    return nullptr;
}

} // namespace ryn
