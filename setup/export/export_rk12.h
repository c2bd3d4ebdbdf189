#pragma once
// The binary setup files of the RK1 and RK2 loggers: offsets, CAN identifiers, serial word, rate
// table, the narrow 100-tick schedule, option byte, input block and the compressed setup.
#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

namespace ryn
{

// 0 written, 15 written with narrowed rates, 17 no logger item (type 25 or 28) under the root.
int exportRk1Setup(Brindle5::LegacySession& session, const ulvo::String& path);
int exportRk2Setup(Brindle5::LegacySession& session, const ulvo::String& path);

} // namespace ryn
