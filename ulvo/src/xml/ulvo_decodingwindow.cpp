#include "ulvo_decodingwindow.h"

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
constexpr wchar_t kReplacementCharacter = 0xFFFD;

// Widens 16 ASCII bytes at once; false, writing nothing, when one of them is not ASCII. The bytes
// are copied first: output and input could otherwise overlap as far as the compiler knows, and it
// would widen them one at a time.
bool widenAsciiBlock(const unsigned char* bytes, wchar_t* out)
{
    unsigned char block[16];
    std::memcpy(block, bytes, 16);
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::memcpy(&first, block, 8);
    std::memcpy(&second, block + 8, 8);
    if (((first | second) & 0x8080808080808080u) != 0)
        return false;
    for (int k = 0; k < 16; ++k)
        out[k] = static_cast<wchar_t>(block[k]);
    return true;
}

// Decodes s[0, n) into `out`; answers the bytes used. A sequence cut by the end is left for the
// next piece unless this is the last one.
std::size_t decodeUtf8Piece(const unsigned char* s, std::size_t n, bool last, wchar_t* out,
                            std::size_t& written)
{
    wchar_t* w = out;
    std::size_t i = 0;
    while (i < n)
    {
        while (i + 16 <= n && widenAsciiBlock(s + i, w))
        {
            i += 16;
            w += 16;
        }
        if (i == n)
            break;
        const unsigned char b0 = s[i];
        if (b0 < 0x80)
        {
            *w++ = static_cast<wchar_t>(b0);
            ++i;
            continue;
        }
        int need = 0;
        char32_t cp = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF)
        {
            need = 1;
            cp = b0 & 0x1F;
        }
        else if (b0 >= 0xE0 && b0 <= 0xEF)
        {
            need = 2;
            cp = b0 & 0x0F;
            lo = b0 == 0xE0 ? 0xA0 : 0x80;
            hi = b0 == 0xED ? 0x9F : 0xBF;
        }
        else if (b0 >= 0xF0 && b0 <= 0xF4)
        {
            need = 3;
            cp = b0 & 0x07;
            lo = b0 == 0xF0 ? 0x90 : 0x80;
            hi = b0 == 0xF4 ? 0x8F : 0xBF;
        }
        else
        {
            *w++ = kReplacementCharacter;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j)
        {
            if (j >= n && !last)
            {
                written = static_cast<std::size_t>(w - out);
                return i;
            }
            if (j >= n || s[j] < (k == 0 ? lo : 0x80) || s[j] > (k == 0 ? hi : 0xBF))
            {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        *w++ = ok ? static_cast<wchar_t>(cp) : kReplacementCharacter;
        i = j;
    }
    written = static_cast<std::size_t>(w - out);
    return n;
}

} // namespace

bool DecodingWindow::decodes(int codePage)
{
    return codePage == kUtf8CodePage || codePage == kLatin1CodePage;
}

DecodingWindow::DecodingWindow(std::istream& in, int codePage, std::size_t pieceBytes)
    : m_in(in), m_utf8(codePage == kUtf8CodePage), m_bytes(std::max<std::size_t>(pieceBytes, 4))
{
}

bool DecodingWindow::next(std::size_t keep)
{
    if (m_ended)
        return false;
    const std::size_t dropped = keep == std::string::npos ? m_length : std::min(keep - m_position, m_length);
    std::copy(m_text.begin() + static_cast<std::ptrdiff_t>(dropped),
              m_text.begin() + static_cast<std::ptrdiff_t>(m_length), m_text.begin());
    m_length -= dropped;
    m_position += dropped;
    m_fresh = m_length;

    const auto wanted = static_cast<std::streamsize>(m_bytes.size() - m_carried);
    const std::streamsize got = m_in.rdbuf()->sgetn(m_bytes.data() + m_carried, wanted);
    const std::size_t count = m_carried + static_cast<std::size_t>(std::max<std::streamsize>(got, 0));
    m_ended = got < wanted;
    if (count == 0)
        return false;
    // A byte never gives more than one character.
    if (m_text.size() < m_length + count)
        m_text.resize(m_length + count);
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data());
    wchar_t* out = m_text.data() + m_length;
    std::size_t written = count;
    std::size_t used = count;
    if (m_utf8)
        used = decodeUtf8Piece(bytes, count, m_ended, out, written);
    else
        std::copy(bytes, bytes + count, out);
    m_carried = count - used;
    std::copy(m_bytes.begin() + static_cast<std::ptrdiff_t>(used),
              m_bytes.begin() + static_cast<std::ptrdiff_t>(count), m_bytes.begin());
    m_length += written;
    return true;
}

} // namespace ulvo
