#pragma once
// The document of one A2L load: the sources, the token list read from them, the reporter the
// model reports to, and the enumerations known by name.
#include "a2l_diagnostic.h"
#include "a2l_enum_table.h"
#include "a2l_source.h"
#include "a2l_token.h"
#include "a2l_token_arena.h"
#include "ulvo_parser_sourceview.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace A2L
{

using SourceView = ulvo::parsers::SourceView;

class Document
{
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    Token* head() const { return m_head; }
    Token* tail() const { return m_tail; }
    std::size_t count() const { return m_count; }

    // Deletes every token.
    void clear();
    // A token read from a source: `raw` holds every byte it was read from, `view` its text and
    // `value` the decoded value of strings and include paths.
    Token* appendRead(Symbol kind, const SourceView& raw, const SourceView& view, const std::string& value);
    // A token made by the writer, before `before` (at the tail when null).
    Token* insertBefore(Token* before, Symbol kind, std::string_view text);
    // Unlinks and deletes the token; returns its successor.
    Token* remove(Token* token);

    Reporter* reporter() const { return m_reporter; }
    // Null reports nowhere. The caller keeps an outside reporter alive while the document uses it.
    void setReporter(Reporter* reporter) { m_reporter = reporter; }

    SourceSet& sources() { return m_sources; }
    const SourceSet& sources() const { return m_sources; }
    // Deletes every token and source and opens the root file: 0, 3000 or 3001.
    std::int32_t loadRoot(const std::string& path);

    // Takes the line break of the first white space that holds one.
    void detectNewline();
    const std::string& newline() const { return m_newline; }
    void setNewline(std::string newline) { m_newline = std::move(newline); }

    // Told now and then while a load reads the root file into tokens and parses them how far it
    // has got, from 0 to 1; it may throw, which ends the load. Unset, nothing is told.
    void setProgress(std::function<void(double)> progress) { m_progress = std::move(progress); }
    // Called for every token read and every member parsed; every few thousand calls tells the
    // progress `from` plus `span` times the share of the root file that lies before `reached`.
    void noteProgress(const Token* reached, double from, double span)
    {
        if (m_progress && (++m_progressCalls & kProgressStride) == 0)
            tellProgress(reached, from, span);
    }

    bool interpretAml() const { return m_interpretAml; }
    void setInterpretAml(bool interpret) { m_interpretAml = interpret; }

    // The registry of enumerations by exact name; nothing adds to it yet, so look-ups find none.
    EnumTable* findEnumClass(std::string_view name) const;

    // The root file's text: tokens read from it as their source bytes, tokens made or changed by
    // the writer by their kind. Included files are not inlined: their directives stay.
    std::string render() const;

private:
    struct EnumClass
    {
        std::string name;
        EnumTable* table;
    };

    static constexpr std::uint32_t kProgressStride = 0xFFF;

    void tellProgress(const Token* reached, double from, double span) const;
    // Links a token just made before `before` (at the tail when null).
    void link(Token* token, Token* before);
    // Links run in the order tokens were made unless the side table says otherwise.
    void setNext(Token* token, Token* next);
    void setPrev(Token* token, Token* prev);

    Token* m_head = nullptr;
    Token* m_tail = nullptr;
    std::size_t m_count = 0;
    TokenArena m_tokens;

    ThrowingReporter m_throwingReporter;
    Reporter* m_reporter = &m_throwingReporter;
    std::vector<EnumClass> m_enumClasses;
    SourceSet m_sources;
    bool m_interpretAml = false;
    std::string m_newline = "\n";
    std::function<void(double)> m_progress;
    std::uint32_t m_progressCalls = 0;
};

} // namespace A2L
