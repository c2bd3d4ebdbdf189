#pragma once
// Converting a KVT setup to another logger type: RK1 and RK2 convert fully into each other,
// every KVT type generically, where what the target type can hold is copied and every row it
// cannot hold is named in a warning. The source is never changed.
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
inline KvtConversion convertKvtSetupGeneric(LoggerSetupKvt& source, std::uint16_t targetType)
{
    return convertSetupGeneric(source, targetType);
}

// An exact copy with the other type code.
std::unique_ptr<LoggerSetupKvt> convertKvtSetupToRk1(const LoggerSetupKvt& source);
std::unique_ptr<LoggerSetupKvt> convertKvtSetupToRk2(const LoggerSetupKvt& source);

struct KvtConversionEntry
{
    // 0 ends a table.
    std::uint16_t targetType;
    std::unique_ptr<LoggerSetupKvt> (*convert)(LoggerSetupKvt& source);
};

// The full conversions of a source type, or null when it has none.
const KvtConversionEntry* fullKvtConversions(std::uint16_t sourceType);
// Twelve KVT types, the same for every source.
const KvtConversionEntry* genericKvtConversions();

} // namespace ryn
