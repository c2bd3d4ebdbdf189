#include "ulvocom_logdocumentwriter.h"

#include "ulvocom_processlogerrors.h"

namespace ulvocom
{

void DocumentWriter::check(int result) const
{
    if (result != BL5_OK)
        throw ProcessLogException(ulvo::String("Failed to write brindle file [%0]").arg(result));
}

} // namespace ulvocom
