#include "ulvo_textfit.h"

#include <algorithm>

namespace ulvo
{
namespace
{

const wchar_t ellipsis = L'\u2026';
const wchar_t ellipsisText[] = L"\u2026";

// A path split into a head of leading folders kept whole, a middle that gives way, and a tail of
// the file name with its separator. Widths of head, tail and ellipsis are measured once.
class PathFitter
{
public:
    PathFitter(const String& path, int width, const TextWidth& measure)
        : m_measure(measure), m_width(width), m_middle(path), m_ellipsisWidth(measure(ellipsisText))
    {
    }

    String fit(TrimSide side)
    {
        splitTail();
        splitHead();
        shortenMiddle(side);
        if (!m_removed)
            return m_head + m_middle + m_tail;
        if (side == TrimSide::End)
            return m_head + m_middle + ellipsis + m_tail;
        return m_head + ellipsis + m_middle + m_tail;
    }

private:
    int fixedWidth() const { return m_headWidth + m_ellipsisWidth + m_tailWidth; }

    // Width of the part, or -1 when it does not fit beside head, ellipsis and tail.
    int widthIfFits(const String& part) const
    {
        const int partWidth = m_measure(part);
        return fixedWidth() + partWidth <= m_width ? partWidth : -1;
    }

    void splitTail()
    {
        const size_t at = m_middle.find_last_of(L"\\/");
        if (at == String::npos)
            return;
        const String tail = m_middle.mid(at);
        const int tailWidth = widthIfFits(tail);
        if (tailWidth < 0)
            return;
        m_tail = tail;
        m_tailWidth = tailWidth;
        m_middle.erase(at);
    }

    void splitHead()
    {
        const size_t at = m_middle.find_first_of(L"\\/");
        if (at == String::npos)
            return;
        const String head = m_middle.mid(0, at + 1);
        const int headWidth = widthIfFits(head);
        if (headWidth < 0)
            return;
        m_head = head;
        m_headWidth = headWidth;
        m_middle.erase(0, at + 1);
    }

    void removeFrom(TrimSide side, size_t count)
    {
        if (side == TrimSide::End)
            m_middle.erase(m_middle.length() - count);
        else
            m_middle.erase(0, count);
        m_removed = true;
    }

    void shortenMiddle(TrimSide side)
    {
        if (fixedWidth() > m_width)
        {
            m_removed = !m_middle.empty();
            m_middle.clear();
            return;
        }
        if (m_middle.length() > static_cast<size_t>(m_width))
            removeFrom(side, m_middle.length() - m_width);
        while (m_middle.length() >= 2 && fixedWidth() + m_measure(m_middle) > m_width)
            removeFrom(side, 1);
    }

    const TextWidth& m_measure;
    int m_width;
    String m_head;
    String m_middle;
    String m_tail;
    int m_headWidth = 0;
    int m_tailWidth = 0;
    int m_ellipsisWidth;
    bool m_removed = false;
};

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

String appendEllipsis(const String& text)
{
    return text + ellipsis;
}

String fittingHeadWithEllipsis(const String& text, size_t maxKeep, int width, const TextWidth& measure)
{
    // Widths grow with the kept length, so halving finds the longest head that fits in a few
    // measures; one character stays even when nothing fits.
    size_t low = 1;
    size_t high = std::max<size_t>(maxKeep, 1);
    while (low < high)
    {
        const size_t keep = low + (high - low + 1) / 2;
        if (measure(appendEllipsis(text.mid(0, keep))) <= width)
            low = keep;
        else
            high = keep - 1;
    }
    return appendEllipsis(text.mid(0, low));
}

void fitTextToWidth(String& text, int width, const TextWidth& measure)
{
    if (width < 0)
    {
        text.clear();
        return;
    }
    // No character is narrower than one pixel.
    if (text.length() > static_cast<size_t>(width))
        text.erase(width);
    if (text.length() <= 1 || measure(text) <= width)
        return;
    text = fittingHeadWithEllipsis(text, text.length() - 2, width, measure);
}

void fitTextToWidth(String& text, int width, const TextWidth& measure, const TextHeadWidths& headWidths)
{
    if (width < 0)
    {
        text.clear();
        return;
    }
    if (text.length() > static_cast<size_t>(width))
        text.erase(width);
    const size_t length = text.length();
    if (length <= 1)
        return;
    // A prefix is measured first, as few fonts draw characters under 4 pixels wide; a prefix that
    // fits asks for one twice as long. Its heads followed by the ellipsis give the ellipsis's width.
    size_t prefix = std::min(length, std::max<size_t>(static_cast<size_t>(width) / 4, 8));
    std::vector<int> heads;
    for (;;)
    {
        heads = headWidths(appendEllipsis(text.mid(0, prefix)));
        if (heads.size() != prefix + 1)
        {
            fitTextToWidth(text, width, measure);
            return;
        }
        if (heads[prefix - 1] > width)
            break;
        if (prefix == length)
            return;
        prefix = std::min(length, prefix * 2);
    }
    const int ellipsisWidth = heads[prefix] - heads[prefix - 1];
    const size_t longest = std::min(std::max<size_t>(length - 2, 1), prefix);
    const auto fitting =
        std::upper_bound(heads.begin(), heads.begin() + longest, width - ellipsisWidth) - heads.begin();
    size_t keep = std::max<size_t>(fitting, 1);
    // Kerning against the ellipsis can widen the cut by a pixel.
    while (keep > 1 && measure(appendEllipsis(text.mid(0, keep))) > width)
        --keep;
    text = appendEllipsis(text.mid(0, keep));
}

String fitTextToWidth(const String& text, int width, const TextWidth& measure)
{
    String fitted = text;
    fitTextToWidth(fitted, width, measure);
    return fitted;
}

std::vector<String> wrapTextToWidth(const String& text, int width, const TextWidth& measure)
{
    std::vector<String> lines;
    if (width < 0)
        return lines;
    std::vector<String> paragraphs;
    String::split(paragraphs, text, L'\n', true);
    for (const String& paragraph : paragraphs)
    {
        std::vector<String> words;
        String::split(words, paragraph, L' ');
        String line;
        for (const String& word : words)
        {
            const String joined = line.empty() ? word : line + L' ' + word;
            if (measure(joined) <= width)
            {
                line = joined;
                continue;
            }
            if (!line.empty())
                lines.push_back(line);
            line = word.length() <= 1 || measure(word) <= width
                       ? word
                       : fittingHeadWithEllipsis(word, word.length() - 1, width, measure);
        }
        lines.push_back(line);
    }
    return lines;
}

String fitPathToWidth(const String& path, int width, const TextWidth& measure, TrimSide side)
{
    if (width < 0)
        return {};
    if (measure(path) <= width)
        return path;
    return PathFitter(path, width, measure).fit(side);
}

std::string percentEncode(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte))
            encoded += c;
        else
        {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

String urlEncode(const String& text)
{
    return String(percentEncode(toUtf8(text)));
}

} // namespace ulvo
