#pragma once
// Typed values as com codes and back. The value type sits below the com code class, so the
// two conversions live here beside it.
#include "ulvocom_ecucomcode.h"
#include "ulvocom_var.h"

#include <cstdint>

namespace ulvocom
{

// The value's word unpacked by its own size: 2 as the 16-bit code, 3 as the 24-bit packing,
// any other size as the 32-bit one.
EcuComCode toComCode(const Var& value);
// Type 34, 35 or 36 for size 2, 3 or anything else; flag bits the form cannot hold are dropped,
// so toComCode gives back every code the form can carry.
Var fromComCode(const EcuComCode& code, std::uint32_t size);

} // namespace ulvocom
