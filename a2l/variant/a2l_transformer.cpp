/*
 * Maps the TRANSFORMER block to its members in text order.
 */
#include "a2l_transformer.h"

namespace A2L
{

const Layout& TRANSFORMER::layout()
{
    // Seven positional parameters come first; the two object lists are optional blocks after them.
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&TRANSFORMER::name>(), param<&TRANSFORMER::version>(), param<&TRANSFORMER::executable32>(),
         param<&TRANSFORMER::executable64>(), param<&TRANSFORMER::timeout>(), param<&TRANSFORMER::trigger>(),
         param<&TRANSFORMER::inverseTransformer>()},
        {A2L::member<&TRANSFORMER::inObjects>(), A2L::member<&TRANSFORMER::outObjects>()});
    return layout;
}

} // namespace A2L
