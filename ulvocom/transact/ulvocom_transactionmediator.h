#pragma once
// What the ECU transactions ask of the mediator that hosts the connection: its ECU, running
// and counting transactions, the user's answers and the timers of delayed steps.
#include "ulvocom_commsfactory.h"
#include "ulvocom_ecumediator.h"
#include "ulvocom_ecuoperationsignals.h"
#include "ulvocom_transactiontimers.h"

#include "ulvo_guarded.h"

namespace ulvocom
{

class Ecu;
class EcuTransaction;
class ICalibration;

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

    // The port of the connection; none when no port was chosen.
    virtual std::shared_ptr<CommsFactory> portInfo() = 0;
    virtual bool prepareConnect() { return true; }
    virtual void closeConnection() = 0;
    virtual void ecuIdentified(const EcuIdentity&, int /*portKind*/, std::uint32_t /*rate*/) {}
    // 0 with the definition for the identity (or none), 28 while an installation is under way,
    // 14 when the lookup failed.
    virtual EcuError loadOrt(const EcuIdentity& identity, OrtPtr& definition) = 0;
    // False when the user keeps the definition that is loaded.
    virtual bool unloadDefinition() { return true; }
    // True when it installed or updated a definition for the identity; `installedSha1` receives
    // the SHA-1 of the installed definition file, empty when none is installed.
    virtual bool installDefinitionFor(const EcuIdentity& identity, std::string& installedSha1) = 0;
    // The password remembered for this ECU, and the connection's default one; may be empty.
    virtual ulvo::String storedPassword() = 0;
    virtual ulvo::String defaultPassword() = 0;
    // Asks the user for the password: 1 cancels, 2 destroys the secure calibration (confirmed by
    // the mediator itself), 3 goes on with the ECU locked; otherwise `text` is tried.
    virtual int askPassword(ulvo::String& text, int connectReason) = 0;
    // Compares a calibration read back from the ECU with the ECU's own image: 0 when they agree,
    // 19 when they differ.
    virtual EcuError verifyCalibration(ICalibration& readBack) = 0;
    // Converts `source` into `target`, a copy of the ECU's calibration; false when refused.
    virtual bool convertCalibration(ICalibration& target, ICalibration& source) = 0;
    // The stress test's image against the one read back: 0 when their region data agree, 19
    // when they differ.
    virtual EcuError compareCalibrations(ICalibration& uploaded, ICalibration& downloaded);
    // Asks the user to reset the ECU; false when the user declines.
    virtual bool promptEcuReset() { return true; }
    virtual void calibrationSynchronized(EcuError) {}

    // False when the ECU's internal logging is set up so that its log cannot be read.
    virtual bool isInternalLoggingSetupValid() { return true; }
};

} // namespace ulvocom
