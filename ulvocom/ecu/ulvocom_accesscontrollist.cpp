#include "ulvocom_accesscontrollist.h"

#include "ulvo_storageerror.h"
#include "ulvo_stringarg.h"

namespace ulvocom
{

void AccessControlList::resizeForReading(std::uint32_t count)
{
    if (count > kMaxRecords)
        throw ulvo::ArchiveException(ulvo::translate("Corrupted access control list"));
    m_records.assign(count, {});
}

} // namespace ulvocom
