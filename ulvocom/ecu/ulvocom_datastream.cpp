/*
 * Offers the stream to the visitor, otherwise accepts as a ComType.
 */
#include "ulvocom_datastream.h"

namespace ulvocom
{

void DataStream::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<DataStream>(visitor, *this))
        ComType::accept(visitor);
}

} // namespace ulvocom
