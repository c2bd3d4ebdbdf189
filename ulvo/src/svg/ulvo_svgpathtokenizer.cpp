/*
 * Splits SVG path data into command letters and numbers. A call to next() skips separators, takes
 * a command letter if one stands there and then the number after it; without a letter the previous
 * command stays in force, so repeated coordinates need none. next(char) builds on that for callers
 * that expect a further parameter of the same command.
 */
#include "ulvo_svgpathtokenizer.h"

#include "ulvo_svgexception.h"
#include "ulvo_svgnumber.h"

#include <cstring>

namespace agg::svg
{

namespace
{

void fillSvgCharacterSet(std::bitset<256>& set, const char* members)
{
    for (; *members; ++members)
    {
        set.set(static_cast<unsigned char>(*members));
    }
}

} // namespace

path_tokenizer::path_tokenizer()
{
    // Signs count as commands here, so next() and readNumber() single them out as starts of a
    // number.
    fillSvgCharacterSet(m_commands, "+-MmZzLlHhVvCcSsQqTtAaFfPp");
    fillSvgCharacterSet(m_numeric, ".Ee0123456789");
    fillSvgCharacterSet(m_separators, " ,\t\n\r");
}

void path_tokenizer::set_path_str(const char* text)
{
    m_path = text;
    m_end = text ? text + std::strlen(text) : nullptr;
    m_lastCommand = 0;
    m_lastNumber = 0;
}

bool path_tokenizer::next()
{
    if (!m_path)
    {
        return false;
    }
    for (; m_path != m_end; ++m_path)
    {
        const auto c = static_cast<unsigned char>(*m_path);
        if (m_commands[c] || m_numeric[c])
        {
            break;
        }
        if (!m_separators[c])
        {
            throw exception("path_tokenizer::next : Invalid Character %c", *m_path);
        }
    }
    if (m_path == m_end)
    {
        return false;
    }
    // In "M10-5" the first call yields M with 10; the second finds the sign, keeps M and yields
    // -5.
    if (m_commands[static_cast<unsigned char>(*m_path)] && *m_path != '+' && *m_path != '-')
    {
        m_lastCommand = *m_path++;
        while (m_path != m_end && m_separators[static_cast<unsigned char>(*m_path)])
        {
            ++m_path;
        }
        // A closing "Z" at the end of the text is a full token without a number.
        if (m_path == m_end)
        {
            return true;
        }
    }
    return readNumber();
}

bool path_tokenizer::readNumber()
{
    const char* stop = m_path;
    if (read_number(m_path, m_end, m_lastNumber, stop))
    {
        m_path = stop;
        return true;
    }
    const auto c = static_cast<unsigned char>(*m_path);
    if (!m_commands[c] || c == '+' || c == '-')
    {
        // A lone ".", "e" or sign: staying here would read it again forever.
        throw exception("path_tokenizer::next : Invalid Character %c", *m_path);
    }
    // The next command follows at once; it is read by the next call.
    m_lastNumber = 0;
    return true;
}

double path_tokenizer::next(char command)
{
    if (!next())
    {
        throw exception("parse_path: Unexpected end of path");
    }
    if (m_lastCommand != command)
    {
        throw exception("parse_path: Command %c: bad or missing parameters", command);
    }
    return m_lastNumber;
}

} // namespace agg::svg
