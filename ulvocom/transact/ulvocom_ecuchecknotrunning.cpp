#include "ulvocom_ecuchecknotrunning.h"

#include "ulvocom_blockxfer.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_memoryitems.h"

#include "ulvo_firmware.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ulvocom
{

namespace
{

const ulvo::String kQz80Name("QZ80_M");

std::string trimmedVersion(const std::string& text)
{
    const auto blank = [](char c) { return c == '\0' || std::isspace(static_cast<unsigned char>(c)); };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

} // namespace

EcuCheckNotRunning::EcuCheckNotRunning() : EcuTransaction(ulvo::translate("Check Not Running Flag")) {}

bool EcuCheckNotRunning::start()
{
    return startWhenReady(0, [this] { checkNotRunning(); });
}

void EcuCheckNotRunning::checkNotRunning()
{
    resetRequestSignals();
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return;
    }
    if (!ecu()->definition()->ecuRegister(Ecu::kStat1Register).dataRef().hasAddress())
    {
        finish(0);
        return;
    }
    if (!m_reading)
        message(ulvo::translate("Checking not running flag..."), CommsMsgInfo);
    m_reading = true;
    requestSignals().operation->connect(
        guarded<const EcuOperation&>([this](const EcuOperation& op) { onStat1Read(op); }));
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            if (comms::isSilence(code))
                message(comms::ecuSilenceText(), CommsMsgError);
            onRequestError(code);
        }));
    if (!post(ecu()->createStat1ReadRequest()))
        refuse(kNoRequest, ulvo::translate("Cannot create STAT1 request."));
}

void EcuCheckNotRunning::onStat1Read(const EcuOperation& op)
{
    if (op.result != 0)
        return;
    std::uint64_t value = 0;
    if (hasDefinition())
    {
        EcuRaw raw(EcuRaw::checkedCount(std::uint32_t(op.answerData.size())));
        std::copy(op.answerData.begin(), op.answerData.end(), raw.bytes.begin());
        const Var v = ecu()->definition()->ecuRegister(Ecu::kStat1Register).valueFromRaw(raw);
        value = v.isFloating() ? std::uint64_t(std::trunc(v.toDouble())) : v.payload();
    }
    if (value & kRunningBit)
    {
        onRunning();
        return;
    }
    message(ulvo::translate("System is not running."), CommsMsgInfo);
    finish(0);
}

void EcuCheckNotRunning::onRunning()
{
    const std::uint64_t now = timers().now();
    if (!m_reported)
        m_firstRead = now;
    if (!m_reported || now - m_lastRunningMessage >= kMessageGapMs)
    {
        message(ulvo::translate("System is running."), CommsMsgError);
        m_lastRunningMessage = now;
        m_reported = true;
    }
    if (now - m_firstRead >= kGiveUpMs || !mediator() || !mediator()->recheckNotRunning())
    {
        finish(kNotRunningFlag);
        return;
    }
    stepAfter(kRereadMs, [this] { checkNotRunning(); });
}

CommsOptimizations chooseCommsOptimizations(int readOptimize, const ulvo::String& name,
                                            const std::string& coProVersion, std::vector<ulvo::String>& notes)
{
    CommsOptimizations chosen;
    chosen.read = chosen.write = readOptimize != 2;
    if (readOptimize != 0)
        return chosen;
    const bool qz80 = name == kQz80Name;
    if (coProVersion.empty() && !qz80)
    {
        chosen.read = false;
        return chosen;
    }
    const ulvo::FirmwareVersion version(coProVersion);
    if (!version.isValid())
        return chosen;
    if (version < ulvo::FirmwareVersion(qz80 ? "02S12" : "03x00"))
    {
        chosen.read = chosen.write = false;
        notes.push_back(
            ulvo::translate("Disabling comms read/write optimizations due to legacy CoPro firmware.  "
                            "This will result in less efficient bandwidth usage."));
    }
    if (version < ulvo::FirmwareVersion(qz80 ? "04S01" : "01x07"))
    {
        chosen.multiplePackets = false;
        notes.push_back(
            ulvo::translate(qz80 ? "Disabling multiple command packets due to legacy CoPro firmware "
                                   "(< 04S01).  This will result in less efficient bandwidth usage."
                                 : "Disabling multiple command packets due to legacy CoPro firmware "
                                   "(< 01x07).  This will result in less efficient bandwidth usage."));
    }
    return chosen;
}

void EcuTransaction::checkCoProOutdated()
{
    if (!hasDefinition())
        return;
    const std::string text = trimmedVersion(ecu()->coProVersion());
    if (text.empty())
        return;
    const ulvo::FirmwareVersion version(text);
    if (!version.isValid())
    {
        message(ulvo::translate("CoPro version parse failed"), CommsMsgWarning);
        return;
    }
    const ulvo::String minimumText = ecu()->definition()->minCoProVersion();
    const ulvo::FirmwareVersion minimum(ulvo::toUtf8(minimumText));
    if (minimum.isValid() && version < minimum)
        message(ulvo::translate("CoPro version %0 is outdated and may have compatibility issues with %1.  "
                                "Upgrading to at least CoPro version %2 is recommended.")
                    .arg(ulvo::String(text))
                    .arg(ecu()->definitionIdentity().toString())
                    .arg(minimumText),
                CommsMsgWarning);
}

void EcuTransaction::configureCommsOptimizations()
{
    if (!hasDefinition() || !ecu()->definitionIdentity().isOrt())
        return;
    std::vector<ulvo::String> notes;
    const CommsOptimizations chosen =
        chooseCommsOptimizations(ecu()->definition()->commsReadOptimize(),
                                 ecu()->definitionIdentity().trimmedName(), ecu()->coProVersion(), notes);
    for (const ulvo::String& note : notes)
        message(note, CommsMsgInfo);
    // Read merging in the live-data reads, write grouping in the write cache, several commands
    // to a packet in the gateway.
    if (Comms* layer = ecu()->comms().layer())
    {
        layer->setDataListenerOption(chosen.read ? 1 : 0);
        layer->setWriteGrouping(chosen.write ? 1 : 0);
        layer->setBatching(chosen.multiplePackets ? 1 : 0);
    }
}

} // namespace ulvocom
