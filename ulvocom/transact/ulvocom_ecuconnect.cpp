#include "ulvocom_ecuconnect.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

EcuConnect::EcuConnect(int connectReason)
    : EcuTransaction(ulvo::translate("Connecting to ECU")), m_connectReason(connectReason)
{
    setCloseConnectionOnError(true);
}

bool EcuConnect::start()
{
    return refuse(kNotSupported, ulvo::translate("Operation not supported"));
}

void EcuConnect::finish(EcuError code)
{
    EcuTransaction::finish(code);
}

} // namespace ulvocom
