#include "ulvocom_ecustresstest.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecuchecknotrunning.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_ecufirmwaresettings.h"
#include "ulvocom_ecuobject.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_portkind.h"
#include "ulvocom_region.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ulvocom
{

namespace
{

constexpr std::uint8_t kWrittenFlag = 0x1F;
constexpr std::uint32_t kRawWriteMode = 1;
constexpr std::uint32_t kPasswordChars = 6;

void writeImageByte(Calibration& image, std::int32_t address, std::uint16_t page, std::uint8_t value)
{
    EcuRaw raw(1);
    raw.bytes[0] = value;
    image.writeRawMasked({address, 1, page}, raw, EcuRaw(), kWrittenFlag, kRawWriteMode);
}

void fillRegionWithNoise(Calibration& image, const Region& region, CalibrationNoise& noise)
{
    const EcuDataRef& base = region.start();
    const std::uint32_t stride = std::max<std::uint32_t>(base.byteCount, 1);
    const std::uint32_t elements = region.size() / stride;
    // The checksum at the region's end is worked out afterwards.
    const std::uint32_t reserved = std::max<std::uint32_t>((region.end().byteCount + stride - 1) / stride, 1);
    for (std::uint32_t j = 0; j + reserved < elements; ++j)
        writeImageByte(image, std::int32_t(std::uint32_t(base.address) + j * stride), base.page,
                       std::uint8_t(noise.next() % 255));
}

} // namespace

CalibrationPtr makeStressImage(const OrtPtr& definition, std::uint32_t seed)
{
    const CalibrationPtr image(new Calibration(definition));
    CalibrationNoise noise(seed);
    for (std::uint32_t i = 0; i < definition->regionCount(); ++i)
        fillRegionWithNoise(*image, *definition->region(std::int32_t(i)), noise);
    // A random password would arm the ECU's security.
    for (std::uint32_t i = 0; i < kPasswordChars; ++i)
        if (const SecurityChar* c = definition->securityChar(i); c && c->storedDataRef().hasAddress())
            writeImageByte(*image, c->storedDataRef().address, c->storedDataRef().page, 0);
    definition->forEachItem(
        [&image](OrtItem& item)
        {
            EcuObject* object = item.asEcuObject();
            if (object && object->hasAttribute(L"stress_test_override") && !object->defaultBytes().empty())
                object->writeDefaults(image.get());
        });
    image->updateChecksums();
    return image;
}

bool developerTestsAllowed(ITransactionMediator* mediator)
{
    if (ecuFirmwareSettings().allowStressTest)
        return true;
    const std::shared_ptr<CommsFactory> port = mediator ? mediator->portInfo() : nullptr;
    return port && port->portKind() == kPortKindSimulator;
}

EcuWriteStressTest::EcuWriteStressTest(std::uint64_t iterationCount, std::vector<std::uint32_t> seeds)
    : EcuTransaction(ulvo::translate("Calibration Stress Test")), m_iterationCount(iterationCount),
      m_seeds(std::move(seeds))
{
}

bool EcuWriteStressTest::start()
{
    if (m_iterationCount == 0)
    {
        message(ulvo::translate("Iteration count is 0."), CommsMsgInfo);
        finish(0);
        return false;
    }
    if (m_seeds.size() < m_iterationCount)
        return refuse(kFailed, ulvo::translate("The stress test has fewer seeds than iterations."));
    if (!developerTestsAllowed(mediator()))
        return refuse(kNotSupported,
                      ulvo::translate("The stress test runs only on a simulated ECU or with the developer "
                                      "setting \"allow_ecu_stress_test\"."));
    if (!isReady())
        return runBefore(EcuTransactionPtr(new EcuConnect(0)));
    if (!m_notRunningChecked)
    {
        m_notRunningChecked = true;
        return runBefore(EcuTransactionPtr(new EcuCheckNotRunning));
    }
    runIteration();
    return true;
}

ulvo::String EcuWriteStressTest::numbered(const char* text) const
{
    return ulvo::translate(text).arg(
        ulvo::String::Format(L"%llu", static_cast<unsigned long long>(m_iteration)));
}

void EcuWriteStressTest::runIteration()
{
    resetRequestSignals();
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return;
    }
    message(numbered("[%0] Generating Random Calibration..."), CommsMsgInfo);
    m_uploaded = makeStressImage(OrtPtr(ecu()->definition()), m_seeds[m_iteration]);
    message(numbered("[%0] Writing Calibration..."), CommsMsgInfo);
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onWritten(code); }));
    if (!post(ecu()->createCalibrationWriteRequest(ICalibrationPtr(m_uploaded.get()), false)))
        finish(kNoRequest);
}

void EcuWriteStressTest::onWritten(EcuError code)
{
    if (code != 0)
    {
        finish(code);
        return;
    }
    message(numbered("[%0] Programming checksums..."), CommsMsgInfo);
    resetRequestSignals();
    requestSignals().completed->connect(
        guarded<EcuError>([this](EcuError programmed) { onChecksumsProgrammed(programmed); }));
    if (!post(ecu()->comms().programChecksums()))
        finish(kNoRequest);
}

void EcuWriteStressTest::onChecksumsProgrammed(EcuError code)
{
    if (code != 0)
    {
        finish(code);
        return;
    }
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return;
    }
    message(numbered("[%0] Reading Calibration..."), CommsMsgInfo);
    m_downloaded = CalibrationPtr(new Calibration(OrtPtr(ecu()->definition())));
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError read) { onReadBack(read); }));
    if (!post(ecu()->createCalibrationReadRequest(m_downloaded.get())))
        finish(kNoRequest);
}

void EcuWriteStressTest::onReadBack(EcuError code)
{
    if (code != 0)
    {
        finish(code);
        return;
    }
    message(numbered("[%0] Verifying calibration..."), CommsMsgInfo);
    m_uploaded->setName(ulvo::String("uploaded.cal"));
    m_downloaded->setName(ulvo::String("downloaded.cal"));
    ITransactionMediator* host = mediator();
    const EcuError compared = host ? host->compareCalibrations(*m_uploaded, *m_downloaded) : kNoEcu;
    if (compared != 0)
    {
        finish(compared);
        return;
    }
    if (++m_iteration == m_iterationCount)
        finish(0);
    else
        runIteration();
}

} // namespace ulvocom
