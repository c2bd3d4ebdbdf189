#include "ulvocom_identifyrequest.h"

#include "ulvocom_blockxfer.h"
#include "ulvocom_ecumediator.h"
#include "ulvocom_ulvocomms.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <string>

namespace ulvocom::comms
{

namespace
{

constexpr EcuError kIdentityFailed = 0x1000000E;
constexpr EcuError kNoExtendedIdentity = 12;
constexpr std::uint16_t kFileRead = 35;
constexpr std::uint64_t kQuietFailureMs = 5000;
constexpr std::uint32_t kAllTried = (1u << IdentifyRequest::kRates.size()) - 1;

int rateBit(std::uint32_t rate)
{
    const auto it = std::find(IdentifyRequest::kRates.begin(), IdentifyRequest::kRates.end(), rate);
    return it == IdentifyRequest::kRates.end() ? -1 : int(it - IdentifyRequest::kRates.begin());
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

} // namespace

IdentifyRequest::IdentifyRequest(UlvoComms& engine, Sink sink)
    : UlvoCommsRequest(engine), m_sink(std::move(sink)), m_clock([&engine] { return engine.elapsedMs(); })
{
}

IdentifyRequest::~IdentifyRequest() = default;

void IdentifyRequest::cancel()
{
    m_aborted = true;
    if (inExtendedPhase())
        m_handler->abort();
    else
        UlvoCommsRequest::cancel();
}

bool IdentifyRequest::hasOperationToSend()
{
    if (isDone())
        return false;
    if (m_handler)
        return !m_extendedFailed.load() && m_handler->isRunning();
    return m_requested < kIdentityBytes;
}

bool IdentifyRequest::fillOperation(Operation& op)
{
    if (m_aborted || m_extendedFailed.load() || isDone())
        return false;
    if (m_requested == 0 && m_outstanding == 0 && m_started == 0)
    {
        message(ulvo::String("Identifying ECU"), 0);
        m_started = m_clock();
        engine().restartDataListeners();
        if (m_lastRate == 0)
            m_lastRate = engine().currentRate();
    }
    if (const std::uint32_t fixed = engine().fixedIdentifyRate())
        m_nextRate = fixed;
    if (m_handler)
        return m_handler->nextRequest(op, engine(), *this);
    // The first three bytes go one at a time: the rate search works on them.
    if (m_requested <= 2 && m_outstanding == 1)
        return false;
    if (m_requested >= kIdentityBytes)
        return false;
    op.type = optype::kRead;
    op.ref = EcuDataRef{std::int32_t(kIdentityAddress + m_requested), 1, 0};
    op.batchable = true;
    op.timeoutMs = 20;
    op.block = std::int32_t(m_requested);
    op.baudRate = m_nextRate;
    ++m_requested;
    ++m_outstanding;
    return true;
}

void IdentifyRequest::chooseRate(Operation& op)
{
    op.retries = 0;
    if (m_nextRate == 0)
        m_nextRate = m_lastRate;
    if (m_firstRate == 0)
        m_firstRate = m_nextRate;
    if (m_nextRate == m_lastRate)
    {
        if (const int bit = rateBit(m_nextRate); bit >= 0)
            m_triedRates |= 1u << bit;
        std::uint32_t chosen = 0;
        for (std::size_t i = 0; i < kRates.size(); ++i)
            if (!(m_triedRates & (1u << i)))
            {
                chosen = kRates[i];
                break;
            }
        if (chosen == 0 || m_triedRates == kAllTried)
        {
            chosen = m_firstRate;
            m_triedRates = 0;
        }
        m_nextRate = chosen;
    }
}

void IdentifyRequest::legacyDone(Operation& op, bool& resend)
{
    if (op.baudRate != 0 && op.baudRate != m_lastRate)
    {
        const ulvo::String text = ulvo::translate("Baud rate set at %0").arg(op.baudRate);
        message(text, 0);
        message(text, 1);
        engine().mediator().showMessage(nullptr, text, 0);
        m_lastRate = op.baudRate;
    }
    if (const std::uint32_t fixed = engine().fixedIdentifyRate())
        m_nextRate = fixed;
    if (op.result != 0)
    {
        // A silent ECU, a wrong port or a wrong cable cannot hold the connect for ever.
        if (m_clock() - m_started >= kSearchLimitMs)
        {
            complete(kNoAnswer);
            return;
        }
        resend = true;
        if (!engine().fixedIdentifyRate() && engine().searchesRate() && (m_nextRate == 0 || op.retries > 2))
            chooseRate(op);
        if (m_nextRate != 0)
            op.baudRate = m_nextRate;
        if ((op.result & ecuerror::kTimeout) && m_clock() - m_started < kQuietFailureMs)
            op.result = 0;
        return;
    }
    --m_outstanding;
    if (op.block >= 0 && op.block < std::int32_t(kIdentityBytes) && !op.answerData.empty())
        m_result.raw[std::size_t(op.block)] = op.answerData[0];
    progress(double(m_requested - m_outstanding) / kIdentityBytes);
    if (m_outstanding == 0 && m_requested > 20)
        finishLegacy();
}

ulvo::String IdentifyRequest::nameText() const
{
    return ulvo::String(std::string(m_result.raw.begin(), m_result.raw.begin() + 8));
}

void IdentifyRequest::finishLegacy()
{
    const std::string name = trimmed(std::string(m_result.raw.begin(), m_result.raw.begin() + 8));
    const auto endsWith = [&name](const std::string& tail)
    { return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0; };
    if (engine().canReadFile(kExtendedFileType) && !endsWith("CPB") && !endsWith("BOOT"))
    {
        message(ulvo::String("Read extended identity..."), 0);
        m_handler = makeBlockXferHandler(kFileRead, 0, &m_extendedStream, engine(), kExtendedFileType, 0, 0);
        m_extendedActive = true;
        return;
    }
    message(ulvo::String("Identified ECU: ") +
                ulvo::String(std::string(m_result.raw.begin(), m_result.raw.begin() + 13)),
            0);
    complete(0);
}

void IdentifyRequest::onResponse(Operation& op, bool& resend)
{
    if (!m_handler)
    {
        legacyDone(op, resend);
        return;
    }
    if (m_extendedFailed.load())
        return;
    if (op.result != 0 && op.retries > 16)
    {
        m_extendedFailed = true;
        message(ulvo::String("Extended identity not available."), 0);
        complete(kNoExtendedIdentity);
        return;
    }
    m_handler->complete(op, engine(), resend, *this);
}

bool IdentifyRequest::fillOperationOnCommsThread(Operation& op)
{
    return inExtendedPhase() && m_handler->nextDataRequest(op);
}

void IdentifyRequest::afterSend(Operation& op, bool& resend, bool& dropRest)
{
    if (inExtendedPhase())
        m_handler->threadNotify(op, engine(), resend, dropRest);
}

bool IdentifyRequest::hasCommsThreadWork()
{
    return inExtendedPhase() && m_handler->isDataPhase();
}

bool IdentifyRequest::blocksKeepAlive(int)
{
    return inExtendedPhase() && m_handler->isDataPhase();
}

bool IdentifyRequest::allowsIdlePoll()
{
    return m_requested > 7 && !blocksKeepAlive(0);
}

EcuError IdentifyRequest::transactCustom(Operation& op)
{
    return inExtendedPhase() ? m_handler->executeCustom(op, engine()) : 16;
}

EcuError IdentifyRequest::buildIdentity()
{
    EcuIdentity base;
    base.setUtf8("Name", std::string(m_result.raw.begin(), m_result.raw.begin() + 8));
    base.setUtf8("Version", std::string(m_result.raw.begin() + 8, m_result.raw.begin() + 13));
    base.setBool("LegacyIdentity", true);
    const auto& file = m_extendedStream.bytes();
    if (!file.empty() && !m_extendedFailed.load() && file.size() <= kExtendedLimit)
    {
        EcuIdentity extended;
        if (extended.parse(std::string(file.begin(), file.end())))
        {
            m_result.extension = extended;
            if (extended.trimmedName() == base.trimmedName() &&
                trimmed(ulvo::toUtf8(extended.versionField())) == trimmed(ulvo::toUtf8(base.versionField())))
                base = extended;
            else
                message(
                    ulvo::translate("Multi-Processor firmware mismatch: Extended identity ECU name \"%0\" "
                                    "does not match base ECU \"%1\".")
                        .arg(ulvo::String(extended.toJson()))
                        .arg(ulvo::String(base.toJson())),
                    2);
        }
    }
    message(ulvo::translate("Identified ECU: %0").arg(ulvo::String(base.toJson())), 0);
    if (base.has("ModelBuildID"))
        message(ulvo::translate("Build ID: %0").arg(base.getString("ModelBuildID")), 0);
    base.setUtf8("DefinitionType", "ort");
    const std::uint8_t capability = m_result.raw[20];
    base.setHasCalBlockTransfer((capability >> 4) == 9 && (capability & 1));
    m_result.base = base;
    engine().storeIdentity(m_result.base, m_result.extension, m_result.raw);
    if (m_sink)
        m_sink(m_result);
    return 0;
}

void IdentifyRequest::complete(EcuError result)
{
    if (isDone())
        return;
    if (result == 0 || result == kNoExtendedIdentity)
    {
        try
        {
            result = buildIdentity();
        }
        catch (const std::exception& e)
        {
            message(ulvo::String(e.what()), 3);
            result = kIdentityFailed;
        }
    }
    m_extendedActive = false;
    UlvoCommsRequest::complete(result);
}

} // namespace ulvocom::comms
