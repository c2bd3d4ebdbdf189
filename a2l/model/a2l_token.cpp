#include "a2l_token.h"

namespace A2L
{

void Token::setText(std::string_view text)
{
    if (m_text)
        m_text->assign(text);
    else
        m_text = std::make_unique<std::string>(text);
    m_edited = true;
}

} // namespace A2L
