#pragma once
// A byte stream or a wide text turned piece by piece into a window of the XML reader's UTF-8 text
// (ulvo_xmlutf8.h), for readers that go over a document once: the text is converted once, and
// only what the reader still needs is kept.
#include <cstddef>
#include <iosfwd>
#include <vector>

namespace ulvo
{

class DecodingWindow
{
public:
    // UTF-8 (invalid and cut-off sequences become U+FFFD, as the code-page conversions make
    // them) and ISO-8859-1; other code pages are decoded whole by the caller.
    static bool decodes(int codePage);

    // Reads the stream `pieceBytes` (at least 4) at a time.
    DecodingWindow(std::istream& in, int codePage, std::size_t pieceBytes = 64 * 1024);
    // Converts the text, which the caller keeps, `pieceCharacters` at a time.
    DecodingWindow(const wchar_t* text, std::size_t length, std::size_t pieceCharacters = 16 * 1024);

    // Drops the text before the document position `keep` (npos: all of it) and converts the next
    // piece after what is left. False when there is nothing more.
    bool next(std::size_t keep);

    const char8_t* data() const { return m_text.data(); }
    // The document position of data()[0].
    std::size_t position() const { return m_position; }
    // The latest piece.
    const char8_t* fresh() const { return m_text.data() + m_fresh; }
    const char8_t* end() const { return m_text.data() + m_length; }

private:
    enum class Source
    {
        Utf8,
        Latin1,
        Wide,
    };

    // Each appends the next piece after m_length and answers false when there was none.
    bool nextUtf8();
    bool nextLatin1();
    bool nextWide();
    // Checks the `count` bytes after m_length, moves m_length past every complete sequence and
    // writes U+FFFD for invalid ones.
    void checkUtf8(std::size_t count);
    // Room for `more` bytes after what is kept.
    char8_t* reserve(std::size_t more);

    Source m_source;
    std::istream* m_in = nullptr;
    const wchar_t* m_wide = nullptr;
    std::size_t m_wideLeft = 0;
    std::size_t m_piece;
    std::vector<char> m_bytes;
    // Bytes of a sequence cut by the end of the last piece, just after m_length.
    std::size_t m_carried = 0;
    bool m_ended = false;
    std::vector<char8_t> m_text;
    std::size_t m_length = 0;
    std::size_t m_fresh = 0;
    std::size_t m_position = 0;
};

} // namespace ulvo
