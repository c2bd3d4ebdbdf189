#include "loggers_setuptables.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_exception.h"

namespace ryn
{

void LoggerSetupTables::load(BL5_Item loggerItem)
{
    *this = LoggerSetupTables();
    if (!loggerItem)
        throw ulvo::Exception(ulvo::translate("Logger root node not found in setup file"));
    const int count = BL5_getItemCount(loggerItem, vmf::kTidSource);
    for (int i = 0; i < count; ++i)
    {
        const auto index = static_cast<std::uint32_t>(i);
        switch (vmf::valueOr<std::uint16_t>(BL5_getItem(loggerItem, vmf::kTidSource, i), vmf::kVidKind, 0))
        {
        case 0:
            kind0.push_back(index);
            break;
        case 1:
            kind1.push_back(index);
            break;
        case 2:
            kind2.push_back(index);
            break;
        case 3:
            kind3.push_back(index);
            break;
        default:
            otherKinds.push_back(index);
        }
    }
    kinds0and2 = kind0;
    kinds0and2.insert(kinds0and2.end(), kind2.begin(), kind2.end());
}

SetupChannelLists readSetupChannelLists(BL5_Item loggerItem)
{
    LoggerSetupTables tables;
    tables.load(loggerItem);
    return {tables.kinds0and2, tables.kind1, tables.kind3};
}

} // namespace ryn
