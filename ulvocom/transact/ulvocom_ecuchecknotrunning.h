#pragma once
// Refuses to let a calibration transfer begin while the ECU reports its system running.
#include "ulvocom_ecutransaction.h"

namespace ulvocom
{

class EcuCheckNotRunning : public EcuTransaction
{
public:
    EcuCheckNotRunning();

protected:
    bool start() override;
};

} // namespace ulvocom
