#pragma once
// The generic conversion of a KVT setup to another logger type: what the target type can hold
// is copied, and every row it cannot hold is named in a warning.
#include "vmf_loggersetupkvt.h"

#include "setup_issuelist.h"

#include <memory>

namespace ryn
{

struct KvtConversion
{
    std::unique_ptr<LoggerSetupKvt> setup;
    // A Warning "%0 '%1' is not supported by %2 and was not converted" per dropped row, in order.
    kps::IssueList issues;
};

KvtConversion convertSetupGeneric(LoggerSetupKvt& source, std::uint16_t targetType);

} // namespace ryn
