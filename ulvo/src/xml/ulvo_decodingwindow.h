#pragma once
// A byte stream decoded piece by piece into a window of text, for readers that go over a
// document once: the text is decoded once, and only what the reader still needs is kept.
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

    // Drops the text before the document position `keep` (npos: all of it) and decodes the next
    // piece of the stream after what is left. False when the stream has nothing more.
    bool next(std::size_t keep);

    const wchar_t* data() const { return m_text.data(); }
    // The document position of data()[0].
    std::size_t position() const { return m_position; }
    // The latest piece.
    const wchar_t* fresh() const { return m_text.data() + m_fresh; }
    const wchar_t* end() const { return m_text.data() + m_length; }

private:
    std::istream& m_in;
    bool m_utf8;
    std::vector<char> m_bytes;
    // Bytes of a sequence cut by the end of the last piece, at the start of m_bytes.
    std::size_t m_carried = 0;
    bool m_ended = false;
    std::vector<wchar_t> m_text;
    std::size_t m_length = 0;
    std::size_t m_fresh = 0;
    std::size_t m_position = 0;
};

} // namespace ulvo
