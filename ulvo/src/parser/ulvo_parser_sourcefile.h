#pragma once
// Source files of the definition-file parsers: texts held in memory as UTF-8 whatever their
// encoding on disk, and the collection a parse reads them from. Positions are pointers into a
// file's content and stay valid while the file lives.
#include "ulvo_parser_diagnostic.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace ulvo::parsers
{

class SourceView;

// Files larger than this are refused as unreadable.
inline constexpr std::int64_t kMaxSourceFileSize = std::int64_t(256) << 20;

class SourceFile
{
public:
    // How the bytes of a stream become UTF-8: taken as they are, one byte per character, or one
    // UTF-16 or UTF-32 code point per step.
    enum class Decoder
    {
        PassThrough,
        Latin1,
        Utf16LE,
        Utf16BE,
        Utf32LE,
        Utf32BE,
    };

    explicit SourceFile(std::string name, std::vector<char> content = {});
    // Over a non-empty text that the caller keeps alive and unchanged while the file is used,
    // without copying it; or that `keeper` keeps so as long as the file lives.
    SourceFile(std::string name, const char* first, const char* last,
               std::shared_ptr<const void> keeper = {});

    const std::string& name() const { return name_; }
    // The bytes the file holds; empty for a text it reads in place.
    const std::vector<char>& content() const { return content_; }
    const char* begin() const { return begin_; }
    const char* end() const { return end_; }
    // Whether the position lies in the content or right after its last byte.
    bool contains(const char* position) const;

    // An empty location when the position lies outside the file.
    SourceLocation location(const char* position) const;
    SourceLocation location(const SourceView& view) const;

    Decoder decoder() const { return decoder_; }
    void setDecoder(Decoder decoder) { decoder_ = decoder; }
    // Chooses the decoder from the byte order mark at the stream's position and leaves the stream
    // right after the mark; without a mark each byte is one character.
    void detectDecoder(std::istream& in);
    // Reads the rest of the stream into `out` as UTF-8 through the decoder. False on a read error.
    bool load(std::istream& in, std::vector<char>& out) const;

    // Reads the regular file named like the source into the content: 0, kFailedToOpenFile, or
    // kFailedToReadFile (also for a file larger than kMaxSourceFileSize).
    std::int32_t open();

private:
    void ensureData();
    const std::vector<std::size_t>& lineStarts() const;

    std::string name_;
    std::vector<char> content_;
    std::shared_ptr<const void> keeper_;
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
    Decoder decoder_ = Decoder::PassThrough;
    mutable std::vector<std::size_t> lineStarts_;
};

class SourceFiles
{
public:
    struct Loaded
    {
        std::shared_ptr<SourceFile> file;
        std::int32_t code = kNoError;
    };

    // The file of exactly that name when already held; otherwise opens the file, appends it and
    // returns it, or returns only the code of the failure.
    Loaded load(const std::string& name);
    // Appends a source whose content is `bytes`, taken as UTF-8.
    std::shared_ptr<SourceFile> add(std::vector<char> bytes, std::string name);
    // Appends a source that reads the caller's text in place (copied when empty); the text must
    // outlive every use of the collection, unless `keeper` keeps it for the source.
    std::shared_ptr<SourceFile> addInPlace(const char* first, const char* last, std::string name,
                                           std::shared_ptr<const void> keeper = {});
    std::shared_ptr<SourceFile> find(const std::string& name) const;
    std::shared_ptr<SourceFile> fileAt(const char* position) const;

    // Empty when no file holds the position.
    SourceLocation location(const char* position) const;
    SourceLocation location(const SourceView& view) const;

    std::size_t size() const { return files_.size(); }
    const std::shared_ptr<SourceFile>& operator[](std::size_t index) const { return files_[index]; }

private:
    std::vector<std::shared_ptr<SourceFile>> files_;
};

} // namespace ulvo::parsers
