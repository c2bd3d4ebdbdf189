#pragma once
// The cursor over a document's token list with which every keyword class parses and writes
// itself. While parsing, `state` is the code of the last recorded failure; while writing, the
// separator the next inserted token needs.
#include "a2l_document.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace A2L
{

class Object;

class Context
{
public:
    // Separators while writing.
    static constexpr std::int32_t kNewLine = 0;
    static constexpr std::int32_t kBlank = 1;
    static constexpr std::int32_t kNothing = 2;

    // A parse context: cursor at the head of the list, status 0.
    explicit Context(Document& document);
    // A write context: cursor at the head, a new line pending, the document's line break and an
    // indentation unit of two blanks.
    static Context forWriting(Document& document);

    // Parse side. Each operation first skips trivia at the cursor.
    void skipTrivia();
    // The kind at the cursor; the end of the list reads as end.
    Symbol cursorKind() const;
    // The ident at the cursor, or the ident after a "/begin" there; consumes nothing.
    std::string_view peekKeyword();
    Token* expect(Symbol kind);
    Token* expectKeyword(std::string_view text);
    Token* expectNumber();
    bool atIdent();
    bool atNumber();
    // The block's closing name after its "/end"; noted as checked when both were found, so that
    // writing passes it without reading it again. Only for names fixed by the block's kind: a
    // name that can change after parsing must be compared when written.
    Token* expectClosingName(const Token* endToken, std::string_view name);
    // Moves to the next "/end" followed by an ident with this text and returns it; null when none.
    Token* skipToEnd(std::string_view name);

    void reportUnexpected(std::int32_t code);
    void reportUnexpectedAt(const Token* token, std::int32_t code);
    void report(std::int32_t code, std::string message);

    // The first 63 characters as a signed 64-bit integer, saturating; base 0 means 16 after "0x".
    static std::int64_t parseInteger(std::string_view text, int base);
    static std::string formatInteger(std::int32_t value);

    // Write side.
    void writeKeyword(Object& object, std::string_view name);
    void writeBeginBlock(Object& object, std::string_view name);
    // Passes "/end" and the name: from the block's own end token when it has one, else when they
    // come next; inserts them otherwise.
    void writeEndBlock(std::string_view name, Token* endToken = nullptr);
    void indent() { indentation += indentUnit; }
    void dedent();
    void setSeparator(std::int32_t separator) { state = separator; }
    // Inserts at the cursor, after the pending separator unless white space stands before.
    Token* insertToken(Symbol kind, std::string_view text, std::int32_t separatorAfter);
    // Moves past the object's own token, or inserts one and links it to the object.
    void writeTerminal(Object& object, Symbol kind, std::string_view text, std::int32_t separatorAfter);
    void writeSymbol(Symbol kind, std::int32_t separatorAfter = kNewLine);
    void writeAmlHead(std::string_view keyword, std::string_view name);
    void writeCloseBrace();

    Document* document;
    Token* cursor;
    std::int32_t state = 0;
    std::string indentation;
    std::string indentUnit;

private:
    const Token* nextSignificant(const Token* from) const;
    // Passes the next significant token when it is an ident with this text; else inserts one.
    void passOrInsertIdent(std::string_view text, std::int32_t separatorAfter);
    void reportAt(const Token* token, std::int32_t code, std::string message);
    // Where the text read ends: the last byte of the last token read, so that a report at the
    // end of the list names the file and the line the text stopped in.
    Location endOfText() const;
};

} // namespace A2L
