#pragma once
// What the ECU core asks of the application: request ids and outcomes, status changes, user
// messages, the definition for an identified ECU and the logger for status messages.
#include "ulvocom_operation.h"
#include "ulvocom_ort.h"

#include "ulvo_guarded.h"
#include "ulvo_logging.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ulvo
{
class PortTrafficListener;
}

namespace ulvocom
{

class IEcuMediator : public ulvo::GuardedObject
{
public:
    ~IEcuMediator() override;

    // The comms monitor every opened port reports to; may be none.
    virtual std::shared_ptr<ulvo::PortTrafficListener> commsMonitor() = 0;
    virtual void requestData(std::uint32_t id, const Operation& operation) = 0;
    virtual void progress(std::uint32_t id, double fraction) = 0;
    virtual void requestCompleted(std::uint32_t id, EcuError result) = 0;
    virtual void message(std::uint32_t id, const ulvo::String& text, int level) = 0;
    virtual void requestFailed(std::uint32_t id, EcuError result) = 0;
    virtual void statusChanged(std::uint32_t status) = 0;
    virtual std::uint32_t nextRequestId() = 0;
    // 1 accepts corrupt log blocks; every other answer aborts. The program's mediators never
    // accept them.
    virtual int corruptBlocksDecision() { return 0; }

    // The logger for status messages, or none.
    virtual std::shared_ptr<ulvo::logging::Logger> logger() = 0;
    virtual void setOrt(const OrtPtr& definition) = 0;
    virtual void transactionStarted(void*) {}
    virtual void transactionComplete(void* transaction, bool flag) = 0;
    virtual void removeTransaction(void* transaction) = 0;
    virtual ulvo::String text() { return {}; }
    virtual void changeBaudRate(std::int32_t rate) = 0;
    // A status message for the user; source may be null.
    virtual void showMessage(void* source, const ulvo::String& text, int level) = 0;
    // The definition that fits an identified ECU: the registered loader's answer.
    virtual OrtPtr findOrt(const EcuIdentity& identity);
    virtual void* query() { return nullptr; }

    // Logs a status message: level 0 as Info, 2 and 3 as Debug (the
    // program log's level 5 is its Debug); level 1 and others are
    // not logged.
    void logMessage(const ulvo::String& text, int level);
};

// Writes the text to the mediator's comms monitor, when it has one.
void mediatorLog(IEcuMediator* mediator, const ulvo::String& text, int level);

} // namespace ulvocom
