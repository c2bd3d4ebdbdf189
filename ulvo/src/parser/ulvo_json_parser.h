#pragma once
// Pull parser of the relaxed JSON of definition files. The caller asks for the construct it
// expects and gets true or false; `step` walks any document one token at a time. The first
// error stops the parser: afterwards reads answer false and the end calls true.
#include "ulvo_json_lexer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ulvo::parsers::lang_jsonx
{

// Objects and arrays nested deeper than this are refused with a syntax error.
inline constexpr std::size_t kMaxNesting = 512;

class Parser
{
public:
    // Without a reporter errors are thrown.
    explicit Parser(SourceStack& source, Reporter* reporter = nullptr);

    void setThrowing(bool throwing) { lexer_.setThrowing(throwing); }
    // Reads the first two tokens; every other call but the scope queries needs it first.
    void start();

    bool beginObject();
    bool beginArray();
    bool endObject();
    bool endArray();
    bool readKey(const std::string& name);
    bool readAnyKey();
    // A scalar of exactly that symbol.
    bool readValueOf(Symbol symbol);
    bool readNull();
    bool readNumber();
    // A scalar, or the beginning of an array or object.
    bool readValue();
    bool skipValue();

    // The same, reporting an expected-symbol error when they fail.
    bool expectValue();
    bool expectNumber();
    bool expectKey();
    bool expectBeginObject();
    bool expectEndObject();
    bool expectEndArray();

    bool inObject() const { return !scopes_.empty() && scopes_.back(); }
    bool inArray() const { return !scopes_.empty() && !scopes_.back(); }
    std::size_t depth() const { return scopes_.size(); }

    // One step of a generic walk: a scalar, a key, or a bracket.
    bool step();

    // What the last successful call consumed; a key has the symbol Key.
    const Token& last() const { return last_; }
    Symbol lastSymbol() const { return static_cast<Symbol>(last_.symbol); }
    SourceLocation lastLocation() const;
    // Reports a syntax error at the last accepted token.
    void reportAtLast(const std::string& message);

    bool ok() const { return lexer_.isActive(); }
    const Diagnostic& lastError() const { return lexer_.lastDiagnostic(); }

private:
    const Token& current() const { return lexer_.previousToken(); }
    const Token& following() const { return lexer_.token(); }
    bool readable() const;
    void shift(bool record);
    void skipComma();
    void valueRead();
    bool open(Symbol symbol);
    bool close(Symbol symbol);
    void expected(Symbol symbol);
    bool walk();

    Lexer lexer_;
    Token last_;
    std::vector<bool> scopes_; // true for an object
    bool keyPending_ = false;
    bool started_ = false;
    bool rootDone_ = false;
};

} // namespace ulvo::parsers::lang_jsonx
