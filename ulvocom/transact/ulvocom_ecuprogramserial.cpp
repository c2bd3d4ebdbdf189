#include "ulvocom_ecuprogramserial.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecuchecknotrunning.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_ecufirmwaresettings.h"
#include "ulvocom_ecuobject.h"
#include "ulvocom_ecustresstest.h"
#include "ulvocom_objectlookup.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

namespace
{

const wchar_t* const kRunTimeItem = L"Run Time";
const wchar_t* const kTestPinItem = L"Test Out Pin";
const wchar_t* const kTestCodeItem = L"TEST Out CODE";
constexpr double kTestRunTime = 33.0;
constexpr double kTestPin = -111.0;
constexpr std::uint32_t kCoProNoAddress = 0xFFFFFFFF;

} // namespace

EcuProgramSerial::EcuProgramSerial(int serialAddress, int stride, std::vector<std::uint8_t> serial)
    : EcuTransaction(ulvo::translate("Program Serial Number")), m_serialAddress(serialAddress),
      m_stride(std::max(stride, 1)), m_serial(std::move(serial))
{
}

std::uint32_t EcuProgramSerial::coProcessorNumber(const std::vector<std::uint8_t>& serial)
{
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(serial.size(), 4); ++i)
        number = (number << 8) | serial[i];
    return number;
}

bool EcuProgramSerial::start()
{
    if (!developerTestsAllowed(mediator()))
        return refuse(kNotSupported,
                      ulvo::translate("Serial number programming runs only on a simulated ECU or with the "
                                      "developer setting \"allow_ecu_stress_test\"."));
    if (!isReady())
        return runBefore(EcuTransactionPtr(new EcuConnect(0)));
    if (!m_notRunningChecked)
    {
        m_notRunningChecked = true;
        return runBefore(EcuTransactionPtr(new EcuCheckNotRunning));
    }
    m_index = 0;
    if (m_serialAddress < 0)
        programCoProcessor();
    else
        writeSerialByte();
    return true;
}

EcuDataRef EcuProgramSerial::serialByteRef(std::size_t index) const
{
    return {std::int32_t(std::uint32_t(m_serialAddress) + std::uint32_t(index) * std::uint32_t(m_stride)),
            std::uint32_t(m_stride), 0};
}

void EcuProgramSerial::writeSerialByte()
{
    if (m_index == m_serial.size())
    {
        m_index = 0;
        verifySerialByte();
        return;
    }
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            if (code != 0)
            {
                finish(code);
                return;
            }
            ++m_index;
            writeSerialByte();
        }));
    requestSignals().id = std::int32_t(m_index);
    Operation op;
    op.type = optype::kWrite;
    op.ref = serialByteRef(m_index);
    // The serial byte first, in the lowest address of its slot.
    op.data.assign(std::size_t(m_stride), 0);
    op.data[0] = m_serial[m_index];
    if (!post(ecu()->comms().readWrite(op, -1, -1)))
        finish(kNoRequest);
}

void EcuProgramSerial::verifySerialByte()
{
    if (m_index == m_serial.size())
    {
        startOutputTest();
        return;
    }
    resetRequestSignals();
    requestSignals().operation->connect(
        guarded<const EcuOperation&>([this](const EcuOperation& op) { onSerialByteRead(op); }));
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
    Operation op;
    op.type = optype::kRead;
    op.ref = serialByteRef(m_index);
    if (!post(ecu()->comms().readWrite(op, -1, -1)))
        finish(kNoRequest);
}

void EcuProgramSerial::onSerialByteRead(const EcuOperation& op)
{
    if (op.result != 0)
        return;
    if (op.answerData.empty() || op.answerData[0] != m_serial[m_index])
    {
        refuse(kSerialMismatch, ulvo::translate("Failed to verify serial number after programming"));
        return;
    }
    ++m_index;
    verifySerialByte();
}

void EcuProgramSerial::startOutputTest()
{
    const bool started = writeReal(
        kRunTimeItem, kTestRunTime,
        [this]
        {
            if (!writeReal(kTestPinItem, kTestPin,
                           [this]
                           {
                               // Set before the write lands: an abort from now on clears it.
                               m_testCodeSet = true;
                               if (!writeReal(kTestCodeItem, double(ecuFirmwareSettings().testOutputCode),
                                              [this] { onTestCodeWritten(); }))
                                   programCoProcessor();
                           }))
                programCoProcessor();
        });
    if (!started)
        programCoProcessor();
}

bool EcuProgramSerial::writeReal(const wchar_t* itemName, double value, std::function<void()> next)
{
    EcuObject* item =
        hasDefinition() ? findObjectByName(*ecu()->definition(), ulvo::String(itemName)) : nullptr;
    if (!item)
        return false;
    return writeValue(*item, item->toRaw(Var::fromDouble(value), Dimensions()), std::move(next));
}

bool EcuProgramSerial::writeValue(EcuObject& item, const Var& value, std::function<void()> next)
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>(
        [this, next](EcuError code)
        {
            if (code != 0)
                finish(code);
            else
                next();
        }));
    const EcuRaw raw = item.extractRaw(value);
    Operation op;
    op.type = optype::kWrite;
    op.ref = item.dataRef();
    op.ref.byteCount = raw.count;
    op.data.assign(raw.bytes.begin(), raw.bytes.begin() + raw.count);
    if (!post(ecu()->comms().readWrite(op, -1, -1)))
        finish(kNoRequest);
    return true;
}

void EcuProgramSerial::onTestCodeWritten()
{
    timers().singleShot(kOutputTestMs, guarded<>([this] { clearTestCode(); }));
}

bool EcuProgramSerial::abort()
{
    if (m_testCodeSet.exchange(false))
        sendTestCodeClear();
    return EcuTransaction::abort();
}

// Outside the transaction's own requests, which an abort cancels.
void EcuProgramSerial::sendTestCodeClear()
{
    EcuObject* item =
        hasDefinition() ? findObjectByName(*ecu()->definition(), ulvo::String(kTestCodeItem)) : nullptr;
    if (!item)
        return;
    const EcuRaw raw = item->extractRaw(item->toRaw(Var::fromDouble(0.0), Dimensions()));
    Operation op;
    op.type = optype::kWrite;
    op.ref = item->dataRef();
    op.ref.byteCount = raw.count;
    op.data.assign(raw.bytes.begin(), raw.bytes.begin() + raw.count);
    if (const RequestId id = ecu()->comms().readWrite(op, -1, -1))
        ecu()->comms().setRequestSignals(id, EcuOperationSignals());
}

void EcuProgramSerial::clearTestCode()
{
    m_testCodeSet = false;
    if (!writeReal(kTestCodeItem, 0.0, [this] { programCoProcessor(); }))
        programCoProcessor();
}

void EcuProgramSerial::programCoProcessor()
{
    const Ort* definition = hasDefinition() ? ecu()->definition() : nullptr;
    const bool hasCoProcessor = definition && (definition->identity().name().StartsWith(L"QZ80") ||
                                               definition->systemConstant(L"HAS_COPROCESSOR_ISP") != nullptr);
    if (!hasCoProcessor)
    {
        if (m_serialAddress < 0)
        {
            refuse(kNotSupported, ulvo::translate("This ECU has no serial number to program."));
            return;
        }
        ecu()->setSerialNumber(m_serial);
        finish(0);
        return;
    }
    resetRequestSignals();
    requestSignals().completed->connect(
        guarded<EcuError>([this](EcuError code) { onCoProcessorProgrammed(code); }));
    Operation op;
    op.type = kCoProSerialOperation;
    op.ref = {std::int32_t(kCoProNoAddress), 1, 0};
    const std::uint32_t number = coProcessorNumber(m_serial);
    op.data = {std::uint8_t(number >> 24), std::uint8_t(number >> 16), std::uint8_t(number >> 8),
               std::uint8_t(number)};
    if (!post(ecu()->comms().readWrite(op, 0, -1)))
        finish(kNoRequest);
}

void EcuProgramSerial::onCoProcessorProgrammed(EcuError code)
{
    if (code == kCoProSerialAlreadySet)
    {
        message(ulvo::translate("Co-processor serial number already set to the requested value."),
                CommsMsgInfo);
        code = 0;
    }
    // The ECU's own serial area was verified already; without one only success proves the number.
    if (Ecu* e = ecu(); e && (code == 0 || m_serialAddress >= 0))
        e->setSerialNumber(m_serial);
    finish(code);
}

} // namespace ulvocom
