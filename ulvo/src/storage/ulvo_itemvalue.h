#pragma once
// One value of a storage item in and out of a Variant, in the binary form its value id's type
// asks for.
#include "brindle5/brindle5.h"
#include "ulvo_variant.h"

#include <cstdint>

namespace Brindle5
{

enum class Signedness
{
    Unsigned,
    Signed
};

// The empty Variant when the item has no such value. Texts of the version value (1003) are
// refused with std::domain_error.
ulvo::Variant itemValue(BL5_Item item, std::uint16_t vid, Signedness signedness = Signedness::Unsigned);
// An empty or null Variant deletes the value. Library results are not checked.
void setItemValue(BL5_Item item, std::uint16_t vid, const ulvo::Variant& value);

} // namespace Brindle5
