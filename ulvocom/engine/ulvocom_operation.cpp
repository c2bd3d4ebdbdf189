#include "ulvocom_operation.h"

#include <utility>

namespace ulvocom
{

void Operation::assignHeader(Operation&& header)
{
    ref = header.ref;
    type = header.type;
    checksum = header.checksum;
    forceExtended = header.forceExtended;
    batchable = header.batchable;
    forceShort = header.forceShort;
    extra.swap(header.extra);
    header.extra.reset();
    data = std::move(header.data);
}

} // namespace ulvocom
