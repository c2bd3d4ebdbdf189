#include "a2l_a2ml.h"

#include "a2l_aml_parser.h"
#include "a2l_context.h"

namespace A2L
{

void A2ML::parse(Context& context)
{
    Token* begin = context.expect(Symbol::begin);
    if (!begin)
        return;
    setFirstToken(begin);
    context.expectKeyword("A2ML");
    keptAsText = !context.document->interpretAml();
    if (keptAsText)
        context.skipToEnd("A2ML");
    else
        readDeclarations(context);
    endToken = context.expect(Symbol::end);
    context.expectClosingName(endToken, "A2ML");
}

void A2ML::readDeclarations(Context& context)
{
    AmlParser parser(context, root);
    if (!parser.parseDeclarations())
    {
        context.state = 2002;
        context.reportUnexpected(2002);
        context.skipToEnd("A2ML");
        return;
    }
    context.skipTrivia();
    if (context.cursorKind() != Symbol::end)
    {
        context.expect(Symbol::end);
        // The rest stays as read, so that writing gives it back.
        context.skipToEnd("A2ML");
        return;
    }
    AmlClass* candidate = root.findChildByTag("IF_DATA");
    ifDataBlock = candidate && candidate->kind == AmlKind::Block ? candidate : nullptr;
}

void A2ML::write(Context& context)
{
    context.writeBeginBlock(*this, "A2ML");
    if (keptAsText)
        context.skipToEnd("A2ML");
    else
        root.write(context);
    context.writeEndBlock("A2ML", endToken);
}

} // namespace A2L
