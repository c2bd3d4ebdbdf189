#pragma once
// The A2L lexer: cuts the UTF-8 text of a source reader into tokens, following "/include"
// directives into further files. The A2ML mode reads the meta-language's plainer identifiers.
#include "a2l_diagnostic.h"
#include "a2l_source.h"
#include "a2l_symbol.h"
#include "ulvo_parser_sourceview.h"

#include <string>

namespace A2L
{

using SourceView = ulvo::parsers::SourceView;

class Lexer
{
public:
    enum class Mode
    {
        A2L,
        A2ML,
    };

    // Scans the first token into the look-ahead. Without a reporter every error is thrown.
    Lexer(SourceReader& reader, Mode mode, Reporter* reporter);

    // Moves the look-ahead into the current token and scans the next one.
    void next();
    bool atEnd() const
    {
        const auto& stack = m_reader.stack();
        return stack.depth() <= 1 && stack.atEnd() && m_lookText.empty();
    }
    void stop() { m_running = false; }
    bool running() const { return m_running; }
    // next() when the look-ahead is of that kind; otherwise stops and reports 1001.
    void expect(Symbol kind);

    void reportSyntaxError(const std::string& message);
    void reportUnexpected(Symbol expected);

    Symbol lookAhead() const { return m_lookKind; }
    const SourceView& lookAheadText() const { return m_lookText; }
    const std::string& lookAheadValue() const { return m_lookValue; }
    const SourceView& text() const { return m_text; }
    const std::string& value() const { return m_value; }
    // Every byte the current token was scanned from: slashes, quotes, comment text and the blanks
    // before an include path included, so that tokens laid end to end give back their source.
    const SourceView& raw() const { return m_raw; }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    // Where the character about to be scanned lies.
    Location location() const;

private:
    bool scan();
    void setLookAheadRaw(const char* rawStart, const Source* rawSource);
    void openPendingInclude();
    void scanEndOfInclude();
    void scanIncludePath();
    void scanWhitespace();
    void scanString(bool raw);
    void appendA2lEscape(const char*& at, const char* end);
    void scanSlash();
    void scanIdentifier();
    void scanAmlIdentifier();
    void scanNumber();
    void scanPunctuation();
    void finishIdentifier(int state, const char* first, const char* stop);
    void reportIllegalIdentifier(const char* first, const char* stop, const std::string& detail);
    void report(std::int32_t code, std::string message);

    char32_t current() const { return m_reader.stack().currentCharacter(); }
    const char* position() const { return m_reader.stack().currentCharacterStart(); }
    const char* sourceEnd() const { return m_reader.stack().currentSourceEnd(); }
    void moveTo(const char* position) { m_reader.stack().moveWithinSource(position); }
    bool advance() { return m_reader.stack().advance(); }

    SourceReader& m_reader;
    Mode m_mode;
    Reporter* m_reporter;
    bool m_running = true;
    bool m_includeFlag = false;
    std::string m_pendingInclude;
    Symbol m_lookKind = Symbol::undefined;
    SourceView m_lookText;
    std::string m_lookValue;
    SourceView m_text;
    std::string m_value;
    SourceView m_lookRaw;
    SourceView m_raw;
};

} // namespace A2L
