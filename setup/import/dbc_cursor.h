#pragma once
// Token readers over the text of one DBC statement.
#include "sdb_error.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sdb::dbc
{

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class Cursor
{
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    std::size_t position() const { return m_position; }
    void setPosition(std::size_t position) { m_position = position; }
    bool atEnd() const { return m_position >= m_text.size(); }
    // The current character, or NUL at the end.
    char peek() const { return atEnd() ? '\0' : m_text[m_position]; }
    // Called before every token: kept inline, the position in a register.
    void skipBlanks()
    {
        std::size_t at = m_position;
        while (at < m_text.size() && isBlank(m_text[at]))
            ++at;
        m_position = at;
    }

    // The characters exactly, without skipping blanks; the position stays on failure.
    bool literal(std::string_view characters)
    {
        if (m_text.substr(std::min(m_position, m_text.size()), characters.size()) != characters)
            return false;
        m_position += characters.size();
        return true;
    }
    // A literal after optional blanks; the position stays on failure.
    bool literalAfterBlanks(char character);
    bool identifier(std::string& out);
    // The name's bytes as they stand in the text, not repaired; `highBytes` tells whether any is
    // above 0x7F.
    bool identifier(std::string_view& out, bool& highBytes);
    // Identifiers separated by commas, or also by blanks alone when `blankSeparated`.
    std::vector<std::string> identifierList(bool blankSeparated = false);
    bool quoted(std::string& out);
    bool unsignedValue(std::uint32_t& out);
    // Throws narrow_cast_error above 65535.
    bool unsigned16(std::uint16_t& out);
    bool signedValue(std::int64_t& out);
    bool real(double& out);
    bool bareWord(std::string& out);

private:
    static void unescape(std::string& text);

    std::string_view m_text;
    std::size_t m_position = 0;
};

} // namespace sdb::dbc
