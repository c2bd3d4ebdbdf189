#include "ulvocom_ecuconnect.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_errortext.h"
#include "ulvocom_portkind.h"
#include "ulvocom_uethernetlistener.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <cctype>

namespace ulvocom
{

namespace
{

ulvo::String trimmedText(const std::string& text)
{
    const auto blank = [](char c) { return c == '\0' || std::isspace(static_cast<unsigned char>(c)); };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? ulvo::String(std::string(first, last)) : ulvo::String();
}

} // namespace

ulvo::String describeDetectedEcu(const DetectedEcu& detected)
{
    return ulvo::translate("%0 %1, #%2 on %3")
        .arg(trimmedText(detected.name))
        .arg(trimmedText(detected.version))
        .arg(detected.serialNumber)
        .arg(ulvo::String(detected.address));
}

EcuConnect::EcuConnect(int connectReason)
    : EcuTransaction(ulvo::translate("Connecting to ECU")), m_connectReason(connectReason)
{
    setCloseConnectionOnError(true);
}

EcuConnect::~EcuConnect() = default;

bool EcuConnect::passive() const
{
    return ecu() && ecu()->comms().layer() && ecu()->comms().isPassive();
}

bool EcuConnect::start()
{
    resetRequestSignals();
    m_retryCount = 0;
    m_ispAttempts = 0;
    m_progress &= ~std::uint32_t(Identified | Unlocked | IspDone);
    if (ecu() && ecu()->comms().layer() && ecu()->comms().isOpen())
    {
        ecu()->setCalibrationSynchronized(false);
        identify();
        return true;
    }
    if (!openLink())
        return false;
    ecu()->setCalibrationSynchronized(false);
    identify();
    return true;
}

bool EcuConnect::openLink()
{
    const std::shared_ptr<CommsFactory> port = mediator() ? mediator()->portInfo() : nullptr;
    if (!port)
        return refuse(2, ulvo::translate("Port could not be opened."));
    if (!mediator()->prepareConnect())
        return refuse(kFailed, ulvo::translate("Failed to prepare for connecting."));
    if (!port->name().IsEmpty())
        message(ulvo::translate("Opening Connection on %0...").arg(port->name()), CommsMsgInfo);
    else
        message(ulvo::translate("Opening Connection..."), CommsMsgInfo);
    Ecu* connected = mediator()->ecu();
    if (!connected)
        return refuse(kNoEcu, ulvo::translate("Port could not be opened."));
    connected->setSecured(0);
    auto information = std::make_shared<ConnectionDescription>(ConnectionDescription{
        port->name(), port->portKind(), port->value(), port->serialNumber(), port->baudRate()});
    const int code = connected->connect(mediator(), port, information);
    if (code != 0)
    {
        message(ulvo::translate("Failed to open the connection: %1").arg(errorText(EcuError(code))),
                CommsMsgError);
        return false;
    }
    m_targetSerial = port->serialNumber();
    if (port->portKind() == kPortKindEthernet && !m_listener)
    {
        m_listener = std::make_unique<UEthernetBroadcastListener>(port->announcementPort());
        m_listener->ecuAppeared.connect(this, [this](const UEthernetBroadcast& detected)
                                        { onEcuDetected(detected); });
    }
    return true;
}

void EcuConnect::onEcuDetected(const DetectedEcu& detected)
{
    if (detected.serialNumber == m_targetSerial)
        return;
    message(ulvo::translate("Note: Detected ECU with serial number %1, trying to connect to %2")
                .arg(detected.serialNumber)
                .arg(m_targetSerial),
            CommsMsgInfo);
    message(ulvo::translate("Note: %0").arg(describeDetectedEcu(detected)), CommsMsgInfo);
}

void EcuConnect::identify()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onIdentified(code); }));
    const int kind = ecu()->portKind();
    if (kind == kPortKindCom || kind == kPortKindPotBox || kind == kPortKindFtdi)
        (*requestSignals().guiMessage)(ulvo::String(), CommsMsgGuiNone, requestSignals().id);
    if (!post(ecu()->createIdentifyRequest()))
        finish(kNoRequest);
}

void EcuConnect::retryIdentify()
{
    if (m_retryCount > kMaxIdentifyRetries - 1)
    {
        finish(kNoEcu);
        return;
    }
    ++m_retryCount;
    if (!ecu() || !post(ecu()->createIdentifyRequest()))
        finish(kNoRequest);
}

void EcuConnect::onIdentified(EcuError code)
{
    if (code != 0)
    {
        finish(code);
        return;
    }
    EcuIdentity identity = ecu()->connectedIdentity();
    const bool noRetry = identity.has("IsXcpIdentityNotSupported");
    identity.setNumber("ConnectReason", m_connectReason);
    if (!m_expectedIdentity.empty() && !EcuIdentity::matches(identity, m_expectedIdentity))
    {
        refuse(kWrongDefinition, ulvo::translate("ECU identity mismatch."));
        return;
    }
    if (chooseDefinition(identity, noRetry))
        applyDefinition(identity);
}

bool EcuConnect::chooseDefinition(EcuIdentity& identity, bool noRetry)
{
    Ort* loaded = ecu()->definition();
    if ((m_options & kKeepDefinition) && loaded)
        return true;
    if (!(m_options & kLookUpByIdentity) && loaded && EcuIdentity::matches(loaded->identity(), identity))
    {
        if (refreshInstalledDefinition() && ecu() && ecu()->definition())
            identity = ecu()->definition()->identity();
        return true;
    }
    const EcuError e = loadDefinitionForReason();
    if (e == 0)
    {
        if (ecu() && ecu()->definition())
            identity = ecu()->definition()->identity();
        return true;
    }
    if (result() != kNothingDone || noRetry)
        return false;
    if (e == kInstallationInProgress)
    {
        m_retryCount = 0;
        stepAfter(kIdentifyRetryMs, [this] { retryIdentify(); });
    }
    else
        retryIdentify();
    return false;
}

void EcuConnect::applyDefinition(const EcuIdentity& identity)
{
    if (Comms* layer = ecu()->comms().layer())
        layer->onZorAzainitionLoaded(ecu()->definition());
    m_progress |= Identified;
    const Comms* layer = ecu()->comms().layer();
    mediator()->ecuIdentified(identity, ecu()->portInformation() ? ecu()->portKind() : -1,
                              layer ? layer->lastBaudRate() : 0);
    if (!hasDefinition())
    {
        if (!ecu() || ecu()->isDisconnected())
            refuse(kDisconnected, ulvo::translate("Disconnected"));
        else
            refuse(kNoEcu, ulvo::translate("ECU was reset due to identity mismatch."));
        return;
    }
    continueAfterIdentify();
}

EcuError EcuConnect::loadDefinitionForReason()
{
    EcuIdentity identity = ecu()->connectedIdentity();
    identity.setNumber("ConnectReason", m_connectReason);
    return loadDefinitionFor(identity);
}

EcuError EcuConnect::loadDefinitionFor(const EcuIdentity& identity)
{
    Ort* current = ecu()->definition();
    OrtPtr candidate;
    if (const EcuError lookup = mediator()->loadOrt(identity, candidate); lookup != 0)
        return lookup;
    if (!candidate.get())
    {
        finish(kNoEcu);
        return kNoEcu;
    }
    if (candidate.get() == current)
        return 0;
    if (current && !candidate->fileSha1().empty() && candidate->fileSha1() == current->fileSha1())
        return 0;
    if (!mediator()->unloadDefinition())
    {
        finish(kCancelled);
        return kCancelled;
    }
    mediator()->setOrt(candidate);
    return 0;
}

bool EcuConnect::refreshInstalledDefinition()
{
    const EcuIdentity identity = ecu()->identity();
    std::string installedSha1;
    if (mediator()->installDefinitionFor(identity, installedSha1))
        return loadDefinitionFor(identity) == 0;
    const std::string loadedSha1 = ecu()->definition() ? ecu()->definition()->fileSha1() : std::string();
    if (!loadedSha1.empty() && !installedSha1.empty() && loadedSha1 != installedSha1)
        return loadDefinitionFor(identity) == 0;
    return false;
}

bool EcuConnect::needsIspEnable() const
{
    return !passive() && !(m_progress & IspDone) && (m_options & kRunIspEnable);
}

bool EcuConnect::needsUnlock() const
{
    return !passive() && ecu() && ecu()->secured() != 1 && !(m_progress & Unlocked) &&
           (m_options & kRunSecurity);
}

void EcuConnect::continueAfterIdentify()
{
    if (passive())
    {
        finish(0);
        return;
    }
    if (needsIspEnable())
        enableIsp();
    else
        afterIsp();
}

void EcuConnect::afterIsp()
{
    if (needsUnlock())
        checkSecurity();
    else
        afterSecurity();
}

void EcuConnect::afterSecurity()
{
    if (needsIspEnable())
        enableIsp();
    else
        readSerialNumber(0);
}

void EcuConnect::enableIsp()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onIspEnabled(code); }));
    if (post(ecu()->createIspEnableRequest(1)))
    {
        ++m_ispAttempts;
        return;
    }
    m_progress |= IspDone;
    afterIsp();
}

void EcuConnect::onIspEnabled(EcuError code)
{
    const bool locked = ecu() && ecu()->secured() == 1;
    if (((code & ecuerror::kAborted) && locked) || !hasDefinition())
    {
        finish(ecuerror::kAborted);
        return;
    }
    // A write that keeps failing would send the ISP and security steps round for ever.
    if (code != 0 && !locked && m_ispAttempts >= kMaxIspAttempts)
    {
        finish(code);
        return;
    }
    if (code == 0 || locked)
        m_progress |= IspDone;
    else
        m_progress &= ~std::uint32_t(IspDone);
    if ((m_progress & Unlocked) && !needsUnlock())
        afterSecurity();
    else
        checkSecurity();
}

void EcuConnect::checkSecurity()
{
    resetRequestSignals();
    requestSignals().completed->connect(
        guarded<EcuError>([this](EcuError code) { onSecurityChecked(code); }));
    if (post(ecu()->createSecurityCheckRequest()))
        return;
    m_progress |= Unlocked;
    afterSecurity();
}

void EcuConnect::onSecurityChecked(EcuError code)
{
    if (code == 0)
    {
        const bool ispWasDone = m_progress & IspDone;
        m_progress |= Unlocked;
        if (!ispWasDone && needsIspEnable())
            enableIsp();
        else
            afterSecurity();
        return;
    }
    if (code == kSecured)
    {
        m_progress &= ~std::uint32_t(Unlocked);
        tryPasswords();
        return;
    }
    finish(code);
}

bool EcuConnect::sendPassword(const ulvo::String& password)
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError) { checkSecurity(); }));
    return post(ecu()->createSetPasswordRequest(ulvo::toUtf8(password)));
}

void EcuConnect::tryPasswords()
{
    while (m_nextPassword < m_passwords.size())
    {
        const ulvo::String& candidate = m_passwords[m_nextPassword++];
        if (!candidate.IsEmpty() && sendPassword(candidate))
            return;
    }
    if (!(m_progress & StoredPasswordTried))
    {
        m_progress |= StoredPasswordTried;
        if (const ulvo::String stored = mediator()->storedPassword();
            !stored.IsEmpty() && sendPassword(stored))
            return;
    }
    if (!(m_progress & DefaultPasswordTried))
    {
        m_progress |= DefaultPasswordTried;
        if (const ulvo::String preset = mediator()->defaultPassword();
            !preset.IsEmpty() && sendPassword(preset))
            return;
    }
    ulvo::String entered;
    const int choice = mediator()->askPassword(entered, m_connectReason);
    if (choice == 2)
    {
        resetRequestSignals();
        requestSignals().completed->connect(guarded<EcuError>([this](EcuError) { checkSecurity(); }));
        if (!post(ecu()->createDestroySecureCalibrationRequest()))
            finish(kNoRequest);
        return;
    }
    if (choice == 3)
    {
        ecu()->setSecured(1);
        afterSecurity();
        return;
    }
    if (choice == 1 || entered.IsEmpty() || !sendPassword(entered))
        finish(kCancelled);
}

void EcuConnect::readSerialNumber(std::uint32_t index)
{
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return;
    }
    const EcuString& item = ecu()->definition()->serialNumberItem();
    const EcuDataRef ref = item.storedDataRef();
    if (!ref.hasAddress())
    {
        if (!readCoProVersion())
            finishConnect();
        return;
    }
    const std::uint32_t size = std::max<std::uint32_t>(item.charWidth(), 1);
    if (index >= item.length())
    {
        ecu()->setSerialNumber(m_serialBytes);
        message(ulvo::translate("Read serial number successfully."), CommsMsgInfo);
        if (!readCoProVersion())
            finishConnect();
        return;
    }
    if (index == 0)
    {
        m_serialBytes.clear();
        m_serialBytes.reserve(std::size_t(item.length()) * size);
        message(ulvo::translate("Reading serial number..."), CommsMsgInfo);
    }
    resetRequestSignals();
    requestSignals().operation->connect(guarded<const EcuOperation&, std::int32_t>(
        [this](const EcuOperation& op, std::int32_t i) { onSerialWordRead(op, i); }));
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
    requestSignals().id = std::int32_t(index);
    Operation op;
    op.type = optype::kRead;
    op.ref = {std::int32_t(ref.start() + size * index), size, ref.page};
    post(ecu()->comms().readWrite(op, -1, -1));
}

void EcuConnect::onSerialWordRead(const EcuOperation& op, std::int32_t index)
{
    if (op.result != 0)
    {
        refuse(op.result, ulvo::translate("Failed to read serial number."));
        return;
    }
    m_serialBytes.insert(m_serialBytes.end(), op.answerData.begin(), op.answerData.end());
    readSerialNumber(std::uint32_t(index) + 1);
}

bool EcuConnect::readCoProVersion()
{
    const EcuString* item =
        hasDefinition() ? ecu()->definition()->findString(ulvo::String("copro version")) : nullptr;
    if (!item)
        return false;
    resetRequestSignals();
    requestSignals().operation->connect(
        guarded<const EcuOperation&>([this](const EcuOperation& op) { onCoProVersionRead(op); }));
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
    message(ulvo::translate("Reading CoPro version..."), CommsMsgInfo);
    EcuDataRef ref = item->storedDataRef();
    ref.byteCount = item->byteSize();
    if (!post(ecu()->createReadRequest(ref, 1)))
        refuse(kNoRequest, ulvo::translate("Cannot create CoPro version read request."));
    return true;
}

void EcuConnect::onCoProVersionRead(const EcuOperation& op)
{
    if (op.result != 0)
        return;
    const std::string text(op.answerData.begin(), op.answerData.end());
    message(ulvo::translate("CoPro version: ") + ulvo::String(text), CommsMsgInfo);
    ecu()->setCoProVersion(text);
    finishConnect();
}

void EcuConnect::finishConnect()
{
    checkCoProOutdated();
    configureCommsOptimizations();
    finish(0);
}

void EcuConnect::finish(EcuError code)
{
    EcuTransaction::finish(code);
    if (code != 0)
        if (ITransactionMediator* host = mediator())
            host->closeConnection();
}

} // namespace ulvocom
