#pragma once
// What the ECU transactions ask of the mediator that hosts the connection: its ECU, running
// and counting transactions, the user's answers and the timers of delayed steps.
#include "ulvocom_ecumediator.h"
#include "ulvocom_ecuoperationsignals.h"
#include "ulvocom_transactiontimers.h"

#include "ulvo_guarded.h"

namespace ulvocom
{

class Ecu;
class EcuTransaction;

class ITransactionMediator : public IEcuMediator
{
public:
    virtual Ecu* ecu() = 0;
    // Runs the transaction; when it does not get under way the caller hears 17, unless the
    // transaction has already finished.
    virtual bool runTransaction(const ulvo::RefCountedGuardedPtr<EcuTransaction>& transaction,
                                const EcuOperationSignals& callerSignals) = 0;
    virtual void transactionFinished(EcuTransaction* transaction, EcuError result) = 0;
    virtual void requestMessage(std::uint32_t id, const ulvo::String& text, int level) = 0;
    // Asked each time the ECU reports its system running; false ends the wait with 11.
    virtual bool recheckNotRunning() { return true; }
    virtual TransactionTimers& timers() = 0;
};

} // namespace ulvocom
