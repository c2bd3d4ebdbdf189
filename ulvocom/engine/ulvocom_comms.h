#pragma once
// The interface of an ECU communications layer. Request-creating operations answer a request id;
// 0 means nothing was queued.
#include "ulvocom_ecudataref.h"
#include "ulvocom_ecuidentity.h"
#include "ulvocom_ecuoperationsignals.h"
#include "ulvocom_operation.h"
#include "ulvocom_ort.h"
#include "ulvocom_protocol.h"

#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ulvo
{
class TStream;
}

namespace ulvocom
{

class ICalibration;

using RequestId = std::uint32_t;

// Status bits the engine publishes.
namespace commsstatus
{
constexpr std::uint32_t kOpen = 0x1;
constexpr std::uint32_t kReady = 0x2;
constexpr std::uint32_t kSecured = 0x4;
constexpr std::uint32_t kErrors = 0x8;
constexpr std::uint32_t kLost = 0x10;
} // namespace commsstatus

class Comms : public ulvo::GuardedObject
{
public:
    ~Comms() override;

    virtual int connect() = 0;
    // Mode 1 stops and joins the worker; any other only asks it to stop.
    virtual void disconnect(int mode) = 0;
    virtual void onZorAzainitionLoaded(Ort* definition) = 0;
    virtual ProtocolDescriptor protocol() const = 0;
    virtual void setAutoBaud(std::uint8_t enabled) = 0;
    virtual void changeBaudRate(std::uint32_t rate) = 0;
    virtual std::uint32_t lastBaudRate() const = 0;
    virtual std::uint32_t definitionBaudRate() const = 0;
    virtual void resetThrottle() = 0;
    virtual double operationRate() const = 0;
    virtual void cancelRequest(RequestId id) = 0;
    virtual void setRequestSignals(RequestId id, const EcuOperationSignals& signals) = 0;
    virtual RequestId identify() = 0;
    virtual RequestId checkSecurity() = 0;
    virtual RequestId setPassword(const std::string& password) = 0;
    virtual RequestId clearPassword() = 0;
    virtual RequestId destroySecureCalibration() = 0;
    virtual RequestId readCalibration(ICalibration* calibration) = 0;
    virtual RequestId writeCalibration(ICalibration* calibration, bool clearFirst) = 0;
    virtual RequestId clearCalibration(ICalibration* calibration) = 0;
    virtual RequestId writeFirmware(const ulvo::String& fileName) = 0;
    virtual RequestId writeCoprocessorFirmware(const ulvo::String& fileName) = 0;
    virtual RequestId readLog(const ulvo::String& fileName, bool option) = 0;
    virtual RequestId eraseLog() = 0;
    virtual RequestId switchTransferRate(std::uint32_t rate) = 0;
    virtual RequestId readBootloaderCode(const ulvo::String& fileName) = 0;
    virtual RequestId readApplicationCode(const ulvo::String& fileName) = 0;
    virtual RequestId readCoprocessorBootloader(const ulvo::String& fileName) = 0;
    virtual RequestId readCoprocessorApplication(const ulvo::String& fileName) = 0;
    virtual RequestId programChecksums() = 0;
    virtual RequestId writeEngineHistoryLog(const ulvo::String& fileName) = 0;
    virtual RequestId readEngineHistoryLog(const ulvo::String& fileName) = 0;
    virtual RequestId writeEcuFile(int fileType, const ulvo::String& fileName) = 0;
    virtual RequestId readEcuFile(int fileType, const ulvo::String& fileName) = 0;
    virtual RequestId readEcuFilePart(int fileType, const ulvo::String& fileName, std::uint64_t offset,
                                      std::uint64_t length) = 0;
    virtual RequestId eraseEcuFile(int fileType) = 0;
    // Reads what a locked ECU still gives into the calibration.
    virtual RequestId downloadUnsecureData(ICalibration* calibration) = 0;
    // The blob's first number is its id, the second its size limit.
    virtual RequestId readBlob(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> sink) = 0;
    virtual RequestId writeBlob(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> source) = 0;
    virtual RequestId readWritePriority(const Operation& operationTemplate, int setting) = 0;
    virtual RequestId readWrite(const Operation& operationTemplate, int setting, int option) = 0;
    virtual void cacheWrite(const EcuDataRef& range, const std::vector<std::uint8_t>& data) = 0;
    virtual void closeWriteGroup() = 0;
    virtual void refreshDataListeners() = 0;
    virtual bool isRangeCached(const EcuDataRef& range) const = 0;
    virtual bool isWriteCacheEmpty() const = 0;
    // The handler runs on the GUI thread whenever a cached write is given up.
    virtual void setWriteDroppedHandler(std::function<void()> handler) = 0;
    virtual void serviceOnGuiThread() = 0;
    virtual void setDataListenerOption(int value) = 0;
    virtual void setWriteGrouping(int value) = 0;
    virtual void setBatching(int allowed) = 0;
    virtual bool isPassive() const = 0;
    virtual void setDataListenerRate(double rate) = 0;

    // The published status bits.
    virtual std::uint32_t status() const = 0;

    // What the last identify found; the first is the ECU identity.
    const EcuIdentity& identity() const { return m_identity; }
    const EcuIdentity& extendedIdentity() const { return m_extendedIdentity; }

protected:
    EcuIdentity m_identity;
    EcuIdentity m_extendedIdentity;
};

} // namespace ulvocom
