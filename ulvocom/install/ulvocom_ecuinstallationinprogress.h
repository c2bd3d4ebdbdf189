#pragma once
// Refuses a second definition search while one is still open.
#include "ulvo_exception.h"

namespace ulvocom
{

class EcuInstallationInProgress : public ulvo::Exception
{
public:
    // "Another ECU Install is currently in progress".
    EcuInstallationInProgress();
};

} // namespace ulvocom
