#pragma once
// What the ECU engine's benchmarks share: a port in the same process that answers the moment a
// command is written (no line, no latency), and a mediator that only counts and, when a request
// completes, ends the wait of the event loop at once.
#include "ulvocom_ecumediator.h"
#include "ulvocom_ulvocomms.h"

#include <wx/evtloop.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ryn::bench
{

// What is the same for every instant port; a benchmark's port reads and writes its own way.
class InstantPort : public ulvocom::comms::Port
{
public:
    ulvocom::EcuError open() override { return 0; }
    ulvocom::EcuError reopen() override { return 0; }
    void close() override {}
    ulvocom::EcuError write(const std::uint8_t* data, std::uint32_t count, std::uint32_t*) override
    {
        return writeVector(std::vector<std::uint8_t>(data, data + count));
    }
    void attachMonitor(std::shared_ptr<ulvo::PortTrafficListener>) override {}
    bool isPresent() override { return true; }
    void setReadTimeout(std::uint32_t ms) override { m_timeout = ms; }
    std::uint32_t readTimeout() override { return m_timeout; }
    bool hasBlockLink() const override { return false; }
    bool canBatch() const override { return true; }
    bool canStream() const override { return false; }
    std::uint32_t streamWindow() const override { return 0; }
    std::uint32_t baudRate() const override { return 0; }
    void setBaudRate(std::uint32_t) override {}
    std::string typeName() const override { return "COM"; }
    int kind() const override { return 0; }
    std::uint32_t maxPacketLength() const override { return 0; }
    void setMonitorSource(std::uint16_t) override {}

private:
    std::uint32_t m_timeout = 0;
};

class CountingMediator : public ulvocom::IEcuMediator
{
public:
    std::shared_ptr<ulvo::PortTrafficListener> commsMonitor() override { return nullptr; }
    void requestData(std::uint32_t, const ulvocom::Operation&) override {}
    void progress(std::uint32_t, double) override {}
    void requestCompleted(std::uint32_t id, ulvocom::EcuError result) override
    {
        completedId = id;
        lastResult = result;
        // The waiting pass ends at once instead of at its next look.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->Exit();
    }
    void message(std::uint32_t, const ulvo::String&, int) override {}
    void requestFailed(std::uint32_t, ulvocom::EcuError) override { ++failures; }
    void statusChanged(std::uint32_t) override {}
    std::uint32_t nextRequestId() override { return ++lastId; }
    std::shared_ptr<ulvo::logging::Logger> logger() override { return nullptr; }
    void setOrt(const ulvocom::OrtPtr&) override {}
    void transactionComplete(void*, bool) override {}
    void removeTransaction(void*) override {}
    void changeBaudRate(std::int32_t) override {}
    void showMessage(void*, const ulvo::String&, int) override {}

    std::uint32_t lastId = 0;
    std::uint32_t completedId = 0;
    ulvocom::EcuError lastResult = 0;
    std::uint32_t failures = 0;
};

} // namespace ryn::bench
