#pragma once
// The files of one A2L load held in memory as UTF-8, and the reader that walks them with their
// includes. The texts and their positions stay valid while the set lives.
#include "a2l_diagnostic.h"
#include "ulvo_parser_sourcefile.h"
#include "ulvo_parser_sourcestack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace A2L
{

using Source = ulvo::parsers::SourceFile;

// Files larger than this are refused unless the caller sets another cap.
inline constexpr std::int64_t kDefaultMaxFileSize = std::int64_t(256) << 20;

// The file's bytes as UTF-8, chosen by byte order mark; without one, valid UTF-8 that holds a
// multi-byte sequence is taken as UTF-8, anything else as Latin-1. Throws EncodingError for a
// surrogate or a code point above U+10FFFF in UTF-16 or UTF-32 input.
std::vector<char> decodeA2lBytes(std::string_view bytes);

class SourceSet
{
public:
    struct Opened
    {
        const Source* source = nullptr;
        std::int32_t code = 0;
    };

    explicit SourceSet(std::int64_t maxFileSize = kDefaultMaxFileSize);

    // The held source of exactly that name, else the file read, decoded and appended: 3000 when it
    // cannot be opened (also when it is no regular file), 3001 when reading fails or it is too large.
    // Only when the name does not exist, a unique case-insensitive match of each missing
    // component is taken instead.
    Opened open(const std::string& name);
    // A source named "string" over a copy of the UTF-8 text.
    const Source& addText(std::string_view text);
    void clear();

    // Empty for a position outside every source.
    Location locate(const char* position) const { return m_files->location(position); }

    std::size_t size() const { return m_files->size(); }
    const Source& operator[](std::size_t index) const { return *(*m_files)[index]; }
    const std::shared_ptr<ulvo::parsers::SourceFiles>& files() const { return m_files; }

    // Counts a source about to be read once more. False once a load has read more than four times
    // the bytes of its distinct sources (at least 64 MiB): includes that fan out are refused.
    bool chargeReading(const Source& source);

private:
    std::shared_ptr<ulvo::parsers::SourceFiles> m_files;
    std::int64_t m_maxFileSize;
    std::uint64_t m_distinctBytes = 0;
    std::uint64_t m_readBytes = 0;
};

// The character input of the lexer: a stack of cursors, the innermost include on top.
class SourceReader
{
public:
    // One cursor at the start of the set's first source, when it holds one.
    explicit SourceReader(SourceSet& sources);

    SourceSet& sources() const { return m_sources; }
    ulvo::parsers::SourceStack& stack() { return m_stack; }
    const ulvo::parsers::SourceStack& stack() const { return m_stack; }

    // Resolves the path against the current source's folder, opens it and pushes a cursor on it;
    // 0, or the code of the failure (3000 also for an include cycle) with nothing pushed.
    std::int32_t include(const std::string& path);

private:
    SourceSet& m_sources;
    ulvo::parsers::SourceStack m_stack;
};

} // namespace A2L
