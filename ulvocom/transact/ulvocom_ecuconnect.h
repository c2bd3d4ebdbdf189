#pragma once
// Brings an ECU from no connection to identified, with its definition loaded, unlocked as far
// as possible and its serial number and co-processor version known. Other transactions chain
// it in front of themselves when the ECU is not ready.
#include "ulvocom_ecutransaction.h"

namespace ulvocom
{

class EcuConnect : public EcuTransaction
{
public:
    explicit EcuConnect(int connectReason);

    void finish(EcuError code) override;

protected:
    bool start() override;

private:
    int m_connectReason;
};

} // namespace ulvocom
