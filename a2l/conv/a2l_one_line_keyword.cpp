/*
 * Writes a keyword and then its members in index order, until member() returns null, before
 * dropping the indentation.
 */
#include "a2l_one_line_keyword.h"

namespace A2L
{

void writeKeywordOnOneLine(Object& owner, Context& context)
{
    context.writeKeyword(owner, keywordText(owner.type));
    for (std::uint32_t index = 0; Object* value = owner.member(index); ++index)
    {
        context.setSeparator(Context::kBlank);
        value->write(context);
    }
    context.dedent();
}

} // namespace A2L
