// The engine's creating operations: each builds its request and queues it.
#include "ulvocom_blobrequest.h"
#include "ulvocom_blockxferrequest.h"
#include "ulvocom_datalistenerhandler.h"
#include "ulvocom_downloadunsecuredatarequest.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_pctlrequest.h"
#include "ulvocom_rwrequest.h"
#include "ulvocom_securityrequest.h"
#include "ulvocom_transferrateswitchrequest.h"
#include "ulvocom_ulvocomms.h"
#include "ulvocom_writepasswordrequest.h"
#include "ulvocom_xfercalrequest.h"

namespace ulvocom::comms
{

namespace
{

std::unique_ptr<RwRequest> makeRwRequest(UlvoComms& engine, const Operation& operationTemplate, int retries,
                                         int chunkLimit)
{
    auto request = std::make_unique<RwRequest>(engine, operationTemplate, chunkLimit);
    request->setMaxRetries(retries);
    return request;
}

RequestId queueTransfer(UlvoComms& engine, const ulvo::String& path, int type, std::uint32_t options = 0,
                        std::int32_t fileType = -1)
{
    return engine.enqueue(std::make_unique<BlockXferRequest>(engine, path, type, options, fileType),
                          UlvoComms::Queue::Normal);
}

} // namespace

RequestId UlvoComms::readCalibration(ICalibration* calibration)
{
    return enqueue(std::make_unique<XferCalRequest>(*this, calibration, XferCalRequest::Read), Queue::Normal);
}

RequestId UlvoComms::writeCalibration(ICalibration* calibration, bool clearFirst)
{
    return enqueue(
        std::make_unique<XferCalRequest>(*this, calibration,
                                         clearFirst ? XferCalRequest::ClearByWriting : XferCalRequest::Write),
        Queue::Normal);
}

RequestId UlvoComms::clearCalibration(ICalibration* calibration)
{
    return enqueue(std::make_unique<XferCalRequest>(*this, calibration, XferCalRequest::Clear),
                   Queue::Normal);
}

RequestId UlvoComms::downloadUnsecureData(ICalibration* calibration)
{
    return enqueue(std::make_unique<DownloadUnsecureDataRequest>(*this, calibration), Queue::Normal);
}

RequestId UlvoComms::readBlob(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> sink)
{
    if (m_passive || !sink)
        return 0;
    return enqueue(std::make_unique<BlobRequest>(*this, blob.name, blob.first, blob.second, std::move(sink),
                                                 BlobRequest::Read),
                   Queue::Normal);
}

RequestId UlvoComms::writeBlob(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> source)
{
    if (m_passive || !source)
        return 0;
    return enqueue(std::make_unique<BlobRequest>(*this, blob.name, blob.first, blob.second, std::move(source),
                                                 BlobRequest::Write),
                   Queue::Normal);
}

RequestId UlvoComms::switchTransferRate(std::uint32_t rate)
{
    const Parameter* item = m_definition.get() ? m_definition->findParameter("TQBaudEx") : nullptr;
    if (!item)
        return 0;
    const LogFieldCodec codec = RawFieldCodec::fromItem(*item);
    if (codec.type == 0)
        return 0;
    const EcuRaw encoded = codec.encode(rate);
    const auto stored = std::uint32_t(codec.decodeBytes(encoded.bytes.data(), encoded.count).payload());
    return enqueue(std::make_unique<TransferRateSwitchRequest>(*this, codec.ref, encoded, rate, stored),
                   Queue::Normal);
}

void UlvoComms::switchPortRate(std::uint32_t rate)
{
    m_gateway.changeBaudRate(rate);
    m_lastBaud = rate;
}

RequestId UlvoComms::writeFirmware(const ulvo::String& fileName)
{
    return queueTransfer(*this, fileName, 0);
}

RequestId UlvoComms::readLog(const ulvo::String& fileName, bool option)
{
    return queueTransfer(*this, fileName, 1, option ? 1 : 0);
}

RequestId UlvoComms::readBootloaderCode(const ulvo::String& fileName)
{
    return queueTransfer(*this, fileName, 2);
}

RequestId UlvoComms::readApplicationCode(const ulvo::String& fileName)
{
    return queueTransfer(*this, fileName, 3);
}

RequestId UlvoComms::readCoprocessorBootloader(const ulvo::String& fileName)
{
    return queueTransfer(*this, fileName, 4);
}

RequestId UlvoComms::readCoprocessorApplication(const ulvo::String& fileName)
{
    return queueTransfer(*this, fileName, 5);
}

RequestId UlvoComms::writeCoprocessorFirmware(const ulvo::String& fileName)
{
    return queueTransfer(*this, fileName, 6);
}

RequestId UlvoComms::eraseLog()
{
    return queueTransfer(*this, ulvo::String(), 7, 1);
}

RequestId UlvoComms::readEngineHistoryLog(const ulvo::String& fileName)
{
    return queueTransfer(*this, fileName, 8);
}

RequestId UlvoComms::writeEngineHistoryLog(const ulvo::String& fileName)
{
    return queueTransfer(*this, fileName, 9);
}

RequestId UlvoComms::writeEcuFile(int fileType, const ulvo::String& fileName)
{
    return queueTransfer(*this, fileName, 10, 0, fileType);
}

RequestId UlvoComms::readEcuFile(int fileType, const ulvo::String& fileName)
{
    return queueTransfer(*this, fileName, 11, 0, fileType);
}

RequestId UlvoComms::readEcuFilePart(int fileType, const ulvo::String& fileName, std::uint64_t offset,
                                     std::uint64_t length)
{
    return enqueue(std::make_unique<BlockXferRequest>(*this, fileName, offset, length, 0, fileType),
                   Queue::Normal);
}

RequestId UlvoComms::eraseEcuFile(int fileType)
{
    return queueTransfer(*this, ulvo::String(), 12, 0, fileType);
}

RequestId UlvoComms::identify()
{
    return enqueue(std::make_unique<IdentifyRequest>(*this, nullptr), Queue::Identify);
}

RequestId UlvoComms::checkSecurity()
{
    return enqueue(std::make_unique<SecurityRequest>(*this, m_security), Queue::Normal);
}

void UlvoComms::restartDataListeners()
{
    if (m_dataListenerHandler)
        m_dataListenerHandler->restart();
}

void UlvoComms::storeIdentity(const EcuIdentity& base, const EcuIdentity& extension,
                              const std::array<std::uint8_t, 24>& raw)
{
    m_identity = base;
    m_extendedIdentity = extension;
    m_capabilityByte = raw[20];
    const std::lock_guard lock(m_mutex);
    m_identityBytes = raw;
    m_identityKnown = true;
}

RequestId UlvoComms::readWritePriority(const Operation& operationTemplate, int retries)
{
    return enqueue(makeRwRequest(*this, operationTemplate, retries, -1), Queue::Priority);
}

RequestId UlvoComms::readWrite(const Operation& operationTemplate, int retries, int chunkLimit)
{
    return enqueue(makeRwRequest(*this, operationTemplate, retries, chunkLimit), Queue::Normal);
}

RequestId UlvoComms::programChecksums()
{
    return enqueue(std::make_unique<PctlRequest>(*this), Queue::Normal);
}

RequestId UlvoComms::setPassword(const std::string& password)
{
    return enqueue(std::make_unique<WritePasswordRequest>(*this, m_definition.get(),
                                                          WritePasswordRequest::Mode::Set, password),
                   Queue::Normal);
}

RequestId UlvoComms::clearPassword()
{
    if (m_security.secured.load() != 0)
        return 0;
    return enqueue(std::make_unique<WritePasswordRequest>(*this, m_definition.get(),
                                                          WritePasswordRequest::Mode::Clear, std::string()),
                   Queue::Normal);
}

RequestId UlvoComms::destroySecureCalibration()
{
    if (m_security.secured.load() == 0)
        return 0;
    return enqueue(std::make_unique<WritePasswordRequest>(*this, m_definition.get(),
                                                          WritePasswordRequest::Mode::Destroy, std::string()),
                   Queue::Normal);
}

} // namespace ulvocom::comms
