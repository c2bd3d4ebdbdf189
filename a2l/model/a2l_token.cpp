#include "a2l_token.h"

namespace A2L
{

std::string_view Token::text() const
{
    if (m_text)
        return *m_text;
    const auto kind = static_cast<Symbol>(m_kind);
    if (!m_raw || kind == Symbol::block_comment || kind == Symbol::line_comment)
        return {};
    return std::string_view(first(), static_cast<std::size_t>(last() - first()));
}

void Token::setText(std::string_view text)
{
    if (m_text)
        m_text->assign(text);
    else
        m_text = std::make_unique<std::string>(text);
    m_edited = true;
}

} // namespace A2L
