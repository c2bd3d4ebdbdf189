#pragma once
// The character input of the definition-file lexers: a stack of cursors over the sources of one
// collection, the innermost include on top.
#include "ulvo_parser_sourcefile.h"
#include "ulvo_parser_utf8.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ulvo::parsers
{

// Includes nested deeper than this are refused.
inline constexpr std::size_t kMaxIncludeDepth = 32;
// Delivered once at the end of every included source that has text after it in its includer.
inline constexpr char32_t kEndOfInclude = 3;

// The folder part of a source name: up to the last slash or backslash; empty without one.
std::string sourceFolder(const std::string& name);
// `name` taken relative to `folder`. A name beginning with "/" or "\\", or with a colon before
// its first separator, is kept as it is; otherwise its parts are applied to the folder's parts and
// joined with "/": "." is skipped, ".." climbs one folder as the file system does (never above the
// root or a drive; above a relative folder it stays in the name).
std::string resolveSourceName(const std::string& folder, const std::string& name);

// Decodes one source's UTF-8 text one code point at a time.
class SourceCursor
{
public:
    // Positioned on the first character.
    explicit SourceCursor(const SourceFile& source);

    // Moves to the next character; false once the text is exhausted (the character is then 0).
    bool advance()
    {
        start_ = position_;
        if (position_ == end_)
            current_ = 0;
        else if (static_cast<unsigned char>(*position_) < 0x80)
            current_ = static_cast<unsigned char>(*position_++);
        else
            current_ = decodeUtf8(position_, end_);
        return position_ != end_ || current_ != 0;
    }
    // Moves to a position of the text, up to its end, without checking it.
    void moveTo(const char* position)
    {
        position_ = position;
        advance();
    }
    // Moves to a position inside the text; false, changing nothing, for any other position.
    bool seekIfInside(const char* position);
    // Back to the current character's start, with U+0003 standing in for it until the next
    // advance decodes it again.
    void resumeAfterInclude();
    void moveToEnd();

    bool atEnd() const { return position_ == end_ && current_ == 0; }
    char32_t current() const { return current_; }
    const char* currentStart() const { return start_; }
    // Where the current character ends: the next byte to decode.
    const char* position() const { return position_; }
    const char* end() const { return end_; }
    const SourceFile& source() const { return *source_; }

private:
    const SourceFile* source_;
    const char* end_;
    const char* position_;
    const char* start_;
    char32_t current_ = 0;
};

class SourceStack
{
public:
    // Over a new, empty collection.
    SourceStack();
    // Opens a cursor on the collection's first source when it holds any.
    explicit SourceStack(std::shared_ptr<SourceFiles> files);

    const std::shared_ptr<SourceFiles>& files() const { return files_; }

    // Whether the name, resolved against the current source's folder, is in the collection.
    bool isLoaded(const std::string& name) const;
    // Resolves the name against the current source's folder, loads the file (or reuses the one
    // already held) and pushes a cursor on it. Returns 0, or the code of the failure with nothing
    // pushed: kFailedToOpenFile also for a file already being read below (an include cycle) and
    // beyond kMaxIncludeDepth includes.
    std::int32_t include(const std::string& name);
    std::int32_t includeRelative(const std::string& name);

    // Adds a source to the collection without searching it first and pushes a cursor on it.
    // Without a name the source is called "source" and the number of sources held before it.
    std::shared_ptr<SourceFile> pushSource(std::vector<char>&& bytes, std::string name);
    std::shared_ptr<SourceFile> pushSource(std::vector<char>&& bytes);
    std::shared_ptr<SourceFile> pushSource(const char* first, const char* last, std::string name);
    std::shared_ptr<SourceFile> pushSource(const char* first, const char* last);
    // The same over text read in place, which must outlive every use of the collection.
    std::shared_ptr<SourceFile> pushSourceInPlace(const char* first, const char* last, std::string name);
    // An empty name here means a generated one.
    std::shared_ptr<SourceFile> addSource(std::vector<char> bytes, const std::string& name = {});

    SourceLocation location(const char* position) const;
    SourceLocation location(const SourceView& view) const;

    // Moves the lowest cursor whose source holds the position there; false when none does.
    bool seek(const char* position);
    // Moves to the next character. At the end of an included source its cursor is popped and
    // U+0003 becomes current, unless the includer has nothing left. False at the end of input.
    bool advance();
    // Whether the current cursor's text is exhausted; true without a cursor.
    bool atEnd() const { return cursors_.empty() || cursors_.back().atEnd(); }
    // Drops every include and moves the outermost cursor to its end.
    void reset();
    // Drops every include and leaves the outermost cursor where it is, so that reading resumes
    // after the outermost open include.
    void dropIncludes();
    // Moves the current cursor to a position of its own text, up to its end; for lexers that
    // scan runs of bytes.
    void moveWithinSource(const char* position) { cursors_.back().moveTo(position); }

    const SourceFile* currentSource() const { return cursors_.empty() ? nullptr : &cursors_.back().source(); }
    char32_t currentCharacter() const { return cursors_.empty() ? 0 : cursors_.back().current(); }
    const char* currentCharacterStart() const
    {
        return cursors_.empty() ? nullptr : cursors_.back().currentStart();
    }
    const char* currentCharacterEnd() const
    {
        return cursors_.empty() ? nullptr : cursors_.back().position();
    }
    // Where the current cursor's text ends; null without a cursor.
    const char* currentSourceEnd() const { return cursors_.empty() ? nullptr : cursors_.back().end(); }
    std::size_t depth() const { return cursors_.size(); }

private:
    std::string resolve(const std::string& name) const;
    bool isOpen(const SourceFile& source) const;
    std::string generatedName() const;
    std::shared_ptr<SourceFile> push(std::shared_ptr<SourceFile> source);

    std::shared_ptr<SourceFiles> files_;
    std::vector<SourceCursor> cursors_;
};

// The name under which the definition-file parsers know the source stack.
using SourceReader = SourceStack;

} // namespace ulvo::parsers
