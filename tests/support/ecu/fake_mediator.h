#pragma once
// A mediator for the ECU transactions: it owns the connected ECU over a fake engine, runs and
// counts transactions, records what they say and fires their timers from a manual clock.
#include "fake_engine.h"
#include "ulvocom_calibration.h"
#include "ulvocom_calibrationconverter.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_ecutransaction.h"
#include "ulvocom_transactionmediator.h"

#include <map>
#include <mutex>

namespace ryn::ecutest
{

// Timers that fire only when the test moves the clock on.
class ManualTimers : public ulvocom::TransactionTimers
{
public:
    void singleShot(std::uint32_t ms, std::function<void()> callback) override
    {
        const std::lock_guard lock(m_mutex);
        m_pending.emplace(m_now + ms, std::move(callback));
    }
    std::uint64_t now() override
    {
        const std::lock_guard lock(m_mutex);
        return m_now;
    }
    // Moves the clock on, firing what falls due on the way, in due order.
    void advance(std::uint64_t ms)
    {
        std::unique_lock lock(m_mutex);
        const std::uint64_t end = m_now + ms;
        while (!m_pending.empty() && m_pending.begin()->first <= end)
        {
            auto node = m_pending.extract(m_pending.begin());
            m_now = std::max(m_now, node.key());
            lock.unlock();
            node.mapped()();
            lock.lock();
        }
        m_now = end;
    }
    std::size_t pendingCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_pending.size();
    }

private:
    mutable std::mutex m_mutex;
    std::uint64_t m_now = 0;
    std::multimap<std::uint64_t, std::function<void()>> m_pending;
};

struct HeardMessage
{
    ulvo::String text;
    int level = 0;
};

class FakeMediator : public ulvocom::ITransactionMediator
{
public:
    FakeMediator() { ecuObject->comms().createProtocol(this, factory); }
    ~FakeMediator() override
    {
        if (FakeEngine* e = engine())
        {
            e->stopThread();
            e->dropOpen();
        }
    }

    // The engine of the current link: a connect makes a new one.
    FakeEngine* engine() const { return factory->engine; }

    ulvocom::Ecu* ecu() override { return ecuObject.get(); }
    bool runTransaction(const ulvocom::EcuTransactionPtr& transaction,
                        const ulvocom::EcuOperationSignals& callerSignals) override
    {
        ++runs;
        const bool running = transaction->run(*this, callerSignals);
        if (!running && !transaction->callerHeard())
            (*callerSignals.completed)(ulvocom::EcuTransaction::kFailed, callerSignals.id);
        return running;
    }
    void transactionStarted(void*) override { ++started; }
    void transactionFinished(ulvocom::EcuTransaction*, ulvocom::EcuError result) override
    {
        const std::lock_guard lock(m_mutex);
        finished.push_back(result);
    }
    void requestMessage(std::uint32_t, const ulvo::String& text, int level) override
    {
        const std::lock_guard lock(m_mutex);
        messages.push_back({text, level});
    }
    bool recheckNotRunning() override { return recheck; }
    ulvocom::TransactionTimers& timers() override { return manualTimers; }
    std::shared_ptr<ulvocom::CommsFactory> portInfo() override { return port; }
    bool prepareConnect() override { return prepare; }
    void closeConnection() override
    {
        ++closed;
        ecuObject->comms().disconnect();
    }
    void ecuIdentified(const ulvocom::EcuIdentity&, int portKind, std::uint32_t) override
    {
        identifiedPortKinds.push_back(portKind);
        if (whenIdentified)
            whenIdentified();
    }
    ulvocom::EcuError loadOrt(const ulvocom::EcuIdentity& identity, ulvocom::OrtPtr& definition) override
    {
        lookedUp.push_back(identity);
        if (!lookupCodes.empty())
        {
            const ulvocom::EcuError code = lookupCodes.front();
            lookupCodes.erase(lookupCodes.begin());
            if (code != 0)
                return code;
        }
        definition = definitionToLoad;
        return 0;
    }
    bool unloadDefinition() override { return allowUnload; }
    bool installDefinitionFor(const ulvocom::EcuIdentity&, std::string& sha1) override
    {
        sha1 = installedSha1;
        return installs;
    }
    ulvo::String storedPassword() override { return remembered; }
    ulvo::String defaultPassword() override { return preset; }
    // The project's rule: the read-back image against the ECU's own, 0 or 19.
    ulvocom::EcuError verifyCalibration(ulvocom::ICalibration& readBack) override
    {
        ++verified;
        ulvocom::Calibration* own = ecuObject->calibrationData();
        ulvocom::Calibration* read = readBack.calibrationData();
        return own && read && own->sameRegionData(*read) ? 0 : 19;
    }
    bool convertCalibration(ulvocom::ICalibration& target, ulvocom::ICalibration& source) override
    {
        ++conversions;
        if (!allowConversion)
            return false;
        ulvocom::CalibrationConverter converter;
        converter.convert(target, source);
        return true;
    }
    bool promptEcuReset() override
    {
        ++resetPrompts;
        return confirmReset;
    }
    bool isInternalLoggingSetupValid() override { return loggingSetupValid; }
    int askPassword(ulvo::String& text, int) override
    {
        ++asked;
        if (answers.empty())
            return 1;
        const auto [choice, entered] = answers.front();
        answers.erase(answers.begin());
        text = entered;
        return choice;
    }

    std::shared_ptr<ulvo::PortTrafficListener> commsMonitor() override { return nullptr; }
    void requestData(std::uint32_t, const ulvocom::Operation&) override {}
    void progress(std::uint32_t, double) override {}
    void requestCompleted(std::uint32_t, ulvocom::EcuError) override {}
    void message(std::uint32_t, const ulvo::String&, int) override {}
    void requestFailed(std::uint32_t, ulvocom::EcuError) override {}
    void statusChanged(std::uint32_t) override {}
    std::uint32_t nextRequestId() override { return ++lastId; }
    std::shared_ptr<ulvo::logging::Logger> logger() override { return nullptr; }
    void setOrt(const ulvocom::OrtPtr& definition) override { ecuObject->setOrt(definition); }
    void transactionComplete(void*, bool) override {}
    void removeTransaction(void*) override { ++removed; }
    void changeBaudRate(std::int32_t) override {}
    void showMessage(void*, const ulvo::String&, int) override {}

    bool said(const ulvo::String& text, int level) const
    {
        const std::lock_guard lock(m_mutex);
        return std::any_of(messages.begin(), messages.end(),
                           [&](const HeardMessage& m) { return m.text == text && m.level == level; });
    }

    std::shared_ptr<FakeEngineFactory> factory = std::make_shared<FakeEngineFactory>(
        ulvocom::ConnectionDescription{ulvo::String("fake"), 3, 0, 1234, 115200});
    ulvo::RefCountedGuardedPtr<ulvocom::Ecu> ecuObject{new ulvocom::Ecu};
    ManualTimers manualTimers;
    bool recheck = true;
    std::shared_ptr<ulvocom::CommsFactory> port = factory;
    bool prepare = true;
    int closed = 0;
    std::vector<int> identifiedPortKinds;
    std::function<void()> whenIdentified;
    std::vector<ulvocom::EcuIdentity> lookedUp;
    std::vector<ulvocom::EcuError> lookupCodes;
    ulvocom::OrtPtr definitionToLoad;
    bool allowUnload = true;
    bool installs = false;
    std::string installedSha1;
    ulvo::String remembered;
    ulvo::String preset;
    std::vector<std::pair<int, ulvo::String>> answers;
    int asked = 0;
    int verified = 0;
    int conversions = 0;
    bool allowConversion = true;
    int resetPrompts = 0;
    bool confirmReset = true;
    bool loggingSetupValid = true;
    int runs = 0;
    int started = 0;
    int removed = 0;
    std::vector<ulvocom::EcuError> finished;
    std::vector<HeardMessage> messages;
    std::uint32_t lastId = 0;

private:
    mutable std::mutex m_mutex;
};

// What a caller of a transaction hears.
struct CallerRecord
{
    explicit CallerRecord(std::int32_t id = 7)
    {
        signals.id = id;
        signals.completed->connect(
            [this](ulvocom::EcuError code, std::int32_t)
            {
                completed.push_back(code);
                ++outcomes;
            });
        signals.failed->connect([this](ulvocom::EcuError code, std::int32_t) { failed.push_back(code); });
        signals.message->connect(
            [this](const ulvo::String& text, int level, std::int32_t) {
                messages.push_back({text, level});
            });
    }
    ulvocom::EcuOperationSignals signals;
    std::vector<ulvocom::EcuError> completed;
    // Read this while another thread may still report; the lists once that thread is joined.
    std::atomic<int> outcomes{0};
    std::vector<ulvocom::EcuError> failed;
    std::vector<HeardMessage> messages;
};

} // namespace ryn::ecutest
