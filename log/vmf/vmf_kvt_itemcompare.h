#pragma once
// Whether two storage item subtrees hold the same values and children, recursively.
#include "brindle5/brindle5.h"

namespace ryn
{

bool compareItemSubtrees(BL5_Item item, BL5_Item other);

} // namespace ryn
