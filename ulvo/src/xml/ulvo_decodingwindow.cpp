/*
 * Turns a byte stream or a wide text into a sliding window of UTF-8, one piece for each call of
 * next. A call first moves the text still needed to the front of m_text, then lets the routine for
 * the source append a piece behind it. For UTF-8 input, a sequence cut by the end of a piece waits
 * just after m_length, counted by m_carried, until the following read completes it. Moving and
 * growing the buffer invalidates pointers into the window, so callers fetch data(), fresh() and
 * end() again after next.
 */
#include "ulvo_decodingwindow.h"

#include "ulvo_xmlscan.h"
#include "ulvo_xmlutf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>

namespace ulvo
{
namespace
{

constexpr int kUtf8CodePage = 65001;
constexpr int kLatin1CodePage = 28591;
constexpr char8_t kReplacementCharacter[] = {0xEF, 0xBF, 0xBD};

// True when the 16 bytes are all ASCII.
bool isAsciiBlock(const unsigned char* bytes)
{
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    // Copied into integers because the bytes need not be aligned for a 64-bit read.
    std::memcpy(&first, bytes, 8);
    std::memcpy(&second, bytes + 8, 8);
    return ((first | second) & 0x8080808080808080u) == 0;
}

// Writes the characters at `out`; answers the end of what was written.
char8_t* encodeWideXmlText(const wchar_t* text, std::size_t length, char8_t* out)
{
    for (std::size_t k = 0; k < length; ++k)
    {
        // Each wchar_t is encoded alone, so a piece of wide text may end anywhere without a carry.
        const auto code = static_cast<std::uint32_t>(text[k]);
        if (code < 0x80)
            *out++ = static_cast<char8_t>(code);
        else
            out += encodeXmlUtf8(code, out);
    }
    return out;
}

// The sequence at s[0], a byte of 128 or more, as the code-page conversions see it: its length
// when it is valid, 0 when the end of the n bytes cuts it, and minus the bytes that become one
// U+FFFD when it is invalid.
int utf8SequenceAt(const unsigned char* s, std::size_t n)
{
    const unsigned char lead = s[0];
    int need = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // The narrowed range applies to the second byte only. It shuts out overlong forms (E0 80, F0
    // 80), surrogates (ED A0) and values above U+10FFFF (F4 90). C0, C1, F5 and above, and stray
    // continuation bytes cannot start a sequence and answer -1.
    if (lead >= 0xC2 && lead <= 0xDF)
        need = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        need = 2;
        lo = lead == 0xE0 ? 0xA0 : 0x80;
        hi = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        need = 3;
        lo = lead == 0xF0 ? 0x90 : 0x80;
        hi = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return -1;
    for (int k = 1; k <= need; ++k)
    {
        // Bytes are checked in order, so a bad byte is reported before a cut: E2 82 at the end
        // gives 0, while E2 82 41 gives -2 and leaves 41 to be read as a character.
        if (static_cast<std::size_t>(k) >= n)
            return 0;
        if (s[k] < (k == 1 ? lo : 0x80) || s[k] > (k == 1 ? hi : 0xBF))
            return -k;
    }
    return need + 1;
}

} // namespace

bool DecodingWindow::decodes(int codePage)
{
    return codePage == kUtf8CodePage || codePage == kLatin1CodePage;
}

// Any page but UTF-8 is read as Latin-1 here, so callers ask decodes first. The minimum of 4
// leaves room to read at least one byte beside a carry of up to 3.
DecodingWindow::DecodingWindow(std::istream& in, int codePage, std::size_t pieceBytes)
    : m_source(codePage == kUtf8CodePage ? Source::Utf8 : Source::Latin1), m_in(&in),
      m_piece(std::max<std::size_t>(pieceBytes, 4))
{
}

DecodingWindow::DecodingWindow(const wchar_t* text, std::size_t length, std::size_t pieceCharacters)
    : m_source(Source::Wide), m_wide(text), m_wideLeft(length),
      m_piece(std::max<std::size_t>(pieceCharacters, 1))
{
}

bool DecodingWindow::next(std::size_t keep)
{
    if (m_ended)
        return false;
    // `keep` must not lie before m_position, as the difference is unsigned; beyond the window's
    // end it drops everything.
    const std::size_t dropped = keep == std::string::npos ? m_length : std::min(keep - m_position, m_length);
    // The carried bytes lie behind m_length and move along, or the next read would not join up
    // with them.
    if (const std::size_t kept = m_length - dropped + m_carried; kept != 0)
        std::memmove(m_text.data(), m_text.data() + dropped, kept);
    m_length -= dropped;
    m_position += dropped;
    m_fresh = m_length;
    switch (m_source)
    {
    case Source::Utf8:
        return nextUtf8();
    case Source::Latin1:
        return nextLatin1();
    default:
        return nextWide();
    }
}

char8_t* DecodingWindow::reserve(std::size_t more)
{
    // The carried bytes count as used, though the returned pointer is at m_length, in front of
    // them.
    const std::size_t needed = m_length + m_carried + more;
    if (m_text.size() < needed)
        m_text.resize(std::max(needed, m_text.size() * 2));
    return m_text.data() + m_length;
}

bool DecodingWindow::nextUtf8()
{
    // Read straight behind what is kept and checked there: valid text is never copied.
    const std::size_t wanted = m_piece - m_carried;
    char* out = reinterpret_cast<char*>(reserve(wanted)) + m_carried;
    const auto got =
        std::max<std::streamsize>(m_in->rdbuf()->sgetn(out, static_cast<std::streamsize>(wanted)), 0);
    // A short read is taken as the end of the stream, which lets checkUtf8 tell a cut that may
    // still be completed from a final one.
    m_ended = static_cast<std::size_t>(got) < wanted;
    const std::size_t count = m_carried + static_cast<std::size_t>(got);
    if (count == 0)
        return false;
    m_carried = 0;
    checkUtf8(count);
    return true;
}

void DecodingWindow::checkUtf8(std::size_t count)
{
    const auto* s = reinterpret_cast<const unsigned char*>(m_text.data() + m_length);
    std::size_t i = 0;
    while (i < count)
    {
        i += xmlAsciiPrefix(m_text.data() + m_length + i, count - i);
        if (i == count)
            break;
        const int sequence = utf8SequenceAt(s + i, count - i);
        if (sequence > 0)
        {
            i += static_cast<std::size_t>(sequence);
            continue;
        }
        // A cut sequence before the end is left for the next piece; the code after the loop counts
        // it as carried.
        if (sequence == 0 && !m_ended)
            break;
        // From the first invalid sequence on, the text is written again with replacements.
        m_bytes.assign(s + i, s + count);
        m_length += i;
        const auto* raw = reinterpret_cast<const unsigned char*>(m_bytes.data());
        const std::size_t n = m_bytes.size();
        // The rest was saved in m_bytes first, as replacements can overtake the bytes being read.
        // At worst each invalid byte becomes the three bytes of U+FFFD, hence 3 * n.
        char8_t* w = reserve(3 * n);
        std::size_t j = 0;
        while (j < n)
        {
            const int next = raw[j] < 0x80 ? 1 : utf8SequenceAt(raw + j, n - j);
            if (next > 0)
            {
                std::memcpy(w, raw + j, static_cast<std::size_t>(next));
                w += next;
                j += static_cast<std::size_t>(next);
                continue;
            }
            if (next == 0 && !m_ended)
                break;
            std::memcpy(w, kReplacementCharacter, 3);
            w += 3;
            // At the end of the stream the whole cut tail becomes one U+FFFD: a final E2 82 gives
            // one, not two.
            j += next == 0 ? n - j : static_cast<std::size_t>(-next);
        }
        m_length = static_cast<std::size_t>(w - m_text.data());
        m_carried = n - j;
        std::memcpy(w, raw + j, m_carried);
        return;
    }
    m_length += i;
    m_carried = count - i;
}

bool DecodingWindow::nextLatin1()
{
    m_bytes.resize(m_piece);
    const auto got = std::max<std::streamsize>(
        m_in->rdbuf()->sgetn(m_bytes.data(), static_cast<std::streamsize>(m_piece)), 0);
    const auto count = static_cast<std::size_t>(got);
    m_ended = count < m_piece;
    if (count == 0)
        return false;
    const auto* s = reinterpret_cast<const unsigned char*>(m_bytes.data());
    // Latin-1 codes from 128 to 255 take two bytes in UTF-8, the others one.
    char8_t* w = reserve(2 * count);
    for (std::size_t i = 0; i < count;)
    {
        if (i + 16 <= count && isAsciiBlock(s + i))
        {
            std::memcpy(w, s + i, 16);
            w += 16;
            i += 16;
            continue;
        }
        w += encodeXmlUtf8(s[i++], w);
    }
    m_length = static_cast<std::size_t>(w - m_text.data());
    return true;
}

bool DecodingWindow::nextWide()
{
    const std::size_t count = std::min(m_piece, m_wideLeft);
    // The remaining length is known, so the last piece already sets m_ended and no empty piece
    // follows.
    m_ended = count == m_wideLeft;
    if (count == 0)
        return false;
    const wchar_t* s = m_wide;
    m_wide += count;
    m_wideLeft -= count;
    char8_t* w = reserve(7 * count);
    std::size_t i = 0;
    // Sixteen characters at a time are narrowed while they are checked, in vector code; a block
    // that is not all ASCII is written again character by character.
    for (; i + 16 <= count; i += 16)
    {
        std::uint32_t bits = 0;
        for (int k = 0; k < 16; ++k)
        {
            bits |= static_cast<std::uint32_t>(s[i + k]);
            w[k] = static_cast<char8_t>(s[i + k]);
        }
        // w moves on only for an ASCII block; otherwise the sixteen narrowed bytes are overwritten
        // from the same place.
        if (bits < 0x80)
            w += 16;
        else
            w = encodeWideXmlText(s + i, 16, w);
    }
    w = encodeWideXmlText(s + i, count - i, w);
    m_length = static_cast<std::size_t>(w - m_text.data());
    return true;
}

} // namespace ulvo
