/*
 * Holds the parts of the model nodes that need no template type: flags that are a lone keyword,
 * and the shared work of optional and fixed-count holders.
 */
#include "a2l_object.h"

#include "a2l_context.h"

namespace A2L
{

void Object::setFirstToken(Token* token)
{
    firstToken = token;
}

void Flag::parse(Context& context)
{
    setFirstToken(context.expectKeyword(keywordText(type)));
}

void Flag::write(Context& context)
{
    context.writeKeyword(*this, keywordText(type));
    context.dedent();
}

std::string_view GenericPtr::keyword(std::uint32_t type)
{
    // A holder has 6 in bits 12 to 15 and its element's code in the upper half: 0x00126003 looks
    // up 0x12.
    const bool holder = (type & 0xF000) == 0x6000;
    return keywordText(holder ? type >> 16 : type);
}

void GenericPtr::write(Context& context)
{
    if (m_held)
        m_held->write(context);
}

void GenericPtr::dropIfUnread()
{
    if (m_held && !m_held->firstToken)
        m_held.reset();
}

void GenericPtr::reportDuplicate(Context& context)
{
    // Parsing goes on afterwards: Ptr::parse reads the duplicate into a temporary holder and
    // discards it.
    context.state = 3009;
    context.reportUnexpected(3009);
}

void GenericPtr::throwAlreadyCreated() const
{
    throw ObjectAlreadyCreatedError(std::string(keyword(type)));
}

void GenericArray::writeElements(Context& context, Object* const* elements, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        elements[i]->write(context);
        context.setSeparator(Context::kBlank);
    }
    context.setSeparator(Context::kNewLine);
}

} // namespace A2L
