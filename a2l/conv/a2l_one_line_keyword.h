#pragma once
// The write of simple keywords that keep all their values on the keyword's line.
#include "a2l_context.h"
#include "a2l_object.h"

namespace A2L
{

// The keyword, then every fixed parameter after a blank, then back to the outer indentation.
void writeKeywordOnOneLine(Object& owner, Context& context);

} // namespace A2L
