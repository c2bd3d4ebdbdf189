/*
 * Switches a token between pointing at its source bytes and owning a text, keeping the source
 * pointer either way.
 */
#include "a2l_token.h"

namespace A2L
{

void Token::assignText(std::string_view text)
{
    if (m_hasText)
    {
        m_owned->text.assign(text);
        return;
    }
    // m_raw and m_owned share storage, so the old pointer is saved before it is overwritten.
    m_owned = new OwnedText{m_raw, std::string(text)};
    m_hasText = true;
}

void Token::dropText()
{
    if (!m_hasText)
        return;
    const char* raw = m_owned->raw;
    delete m_owned;
    m_raw = raw;
    m_hasText = false;
}

} // namespace A2L
