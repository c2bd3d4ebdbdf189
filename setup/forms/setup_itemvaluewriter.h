#pragma once
// How forms write a value into a setup item: only a changed value is written, and the item's
// setup hears of the change.
#include "ulvo_brindleitem.h"
#include "ulvo_variant.h"

#include <cstdint>

namespace ryn::kps
{

// True when the value was written; an equal value or a detached item writes nothing.
bool writeItemValue(Brindle5::Item item, std::uint16_t vid, const ulvo::Variant& value);

} // namespace ryn::kps
