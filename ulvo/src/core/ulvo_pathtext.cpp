/*
 * Shortens a path to a pixel width and reads numbers out of a text one after another. ShortenPath
 * hands the path to a PathShortener, which moves the last and then the first component out of the
 * middle and cuts what is left from its start. nextNumber keeps no state of its own: the caller
 * passes the updated position back in until it becomes -1.
 */
#include "ulvo_pathtext.h"

#include <charconv>
#include <string>

namespace ulvo::gui::wx
{

namespace
{

constexpr wchar_t kPathSeparators[] = L"\\/";
constexpr wchar_t kNumberCharacters[] = L"0123456789.";

// The state of one ShortenPath call; the fixed parts are measured once.
class PathShortener
{
public:
    PathShortener(const std::wstring& path, int maxWidth, const TextWidth& measure)
        : m_measure(measure), m_maxWidth(maxWidth), m_middle(path)
    {
    }

    String shorten()
    {
        // The tail claims its width first, so a tight width gives up the first component before
        // the last. With enough room "a/b/c.txt" is split into "a/", "b" and "/c.txt".
        takeTail();
        takeHead();
        preTrim();
        trimMiddle();
        return String(m_trimmed ? m_head + m_ellipsis + m_middle + m_tail : m_head + m_middle + m_tail);
    }

private:
    int width(const std::wstring& text) const { return m_measure(String(text)); }

    void takeTail()
    {
        const auto at = m_middle.find_last_of(kPathSeparators);
        if (at == std::wstring::npos)
            return;
        const std::wstring part = m_middle.substr(at);
        if (width(m_head + m_ellipsis + part + m_tail) > m_maxWidth)
            return;
        m_tail = part + m_tail;
        m_middle.erase(at);
    }

    void takeHead()
    {
        const auto at = m_middle.find_first_of(kPathSeparators);
        if (at == std::wstring::npos)
            return;
        const std::wstring part = m_middle.substr(0, at + 1);
        if (width(m_head + part + m_ellipsis + m_tail) > m_maxWidth)
            return;
        m_head += part;
        m_middle.erase(0, at + 1);
    }

    // Every character is at least one pixel wide, so more characters than pixels never fit.
    void preTrim()
    {
        // Spares trimMiddle one measurement per dropped character: at width 200 a middle of 1000
        // characters loses its first 800 here at once.
        const auto limit = static_cast<std::size_t>(m_maxWidth);
        if (m_middle.size() <= limit)
            return;
        m_trimmed = true;
        m_middle.erase(0, m_middle.size() - limit);
    }

    void trimMiddle()
    {
        const int fixed = width(m_head) + width(m_tail) + width(m_ellipsis);
        if (m_maxWidth < fixed)
            m_middle.clear();
        // Stops at one character, so this loop never empties the middle, even when it is still too
        // wide.
        while (fixed + width(m_middle) > m_maxWidth && m_middle.size() >= 2)
        {
            m_trimmed = true;
            m_middle.erase(0, 1);
        }
    }

    const TextWidth& m_measure;
    const int m_maxWidth;
    bool m_trimmed = false;
    std::wstring m_head;
    std::wstring m_middle;
    std::wstring m_tail;
    const std::wstring m_ellipsis = L"\u2026";
};

} // namespace

String ShortenPath(const String& path, int width, const TextWidth& measure)
{
    // preTrim casts the width to an unsigned size, where a negative one would turn into a huge
    // limit.
    if (width < 0)
        return String();
    return PathShortener(path.ToStdWstring(), width, measure).shorten();
}

double nextNumber(const String& text, int& position)
{
    const std::wstring wide = text.ToStdWstring();
    const auto noNumber = [&position]
    {
        position = -1;
        return 0.0;
    };
    if (position < 0 || static_cast<std::size_t>(position) >= wide.size())
        return noNumber();
    const auto start = wide.find_first_of(kNumberCharacters, static_cast<std::size_t>(position));
    if (start == std::wstring::npos)
        return noNumber();
    const auto stop = wide.find_first_not_of(kNumberCharacters, start);
    // The run holds only digits and points, so narrowing each character loses nothing.
    const std::string run(wide.begin() + static_cast<std::ptrdiff_t>(start),
                          stop == std::wstring::npos ? wide.end()
                                                     : wide.begin() + static_cast<std::ptrdiff_t>(stop));
    // The classic reading whatever the desktop's locale; a second point simply ends the number.
    double value = 0;
    if (std::from_chars(run.data(), run.data() + run.size(), value, std::chars_format::fixed).ec !=
        std::errc())
        return noNumber();
    // "12.5 30" read from 0 gives 12.5 and position 4, then 30 and position 8, past the 7
    // characters, so a third call finds no number.
    position = stop == std::wstring::npos ? static_cast<int>(wide.size()) + 1 : static_cast<int>(stop);
    return value;
}

} // namespace ulvo::gui::wx
