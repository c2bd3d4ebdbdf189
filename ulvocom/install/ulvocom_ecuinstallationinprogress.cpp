#include "ulvocom_ecuinstallationinprogress.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

EcuInstallationInProgress::EcuInstallationInProgress()
    : ulvo::Exception(ulvo::translate(L"Another ECU Install is currently in progress"))
{
}

} // namespace ulvocom
