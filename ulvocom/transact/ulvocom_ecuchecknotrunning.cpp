#include "ulvocom_ecuchecknotrunning.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

EcuCheckNotRunning::EcuCheckNotRunning() : EcuTransaction(ulvo::translate("Check Not Running Flag")) {}

bool EcuCheckNotRunning::start()
{
    return refuse(kNotSupported, ulvo::translate("Operation not supported"));
}

} // namespace ulvocom
