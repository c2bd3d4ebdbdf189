#include "ulvocom_ecuehltransactions.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecucalxfer.h"
#include "ulvocom_ecuobject.h"
#include "ulvocom_enginehistorylog.h"
#include "ulvocom_objectlookup.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_query.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <fstream>

namespace ulvocom
{

namespace
{

const wchar_t* const kEditEnableItem = L"EHL Edit Enable";
constexpr std::uint8_t kEditLockFlag = 31;
constexpr std::uint32_t kEditLockMode = 2;

bool definitionHasEhl(const Ort& definition)
{
    return definition.systemConstant(L"HAS_EHL") != nullptr;
}

ulvo::String historyNotSupportedText()
{
    return ulvo::translate("ECU definition file does not report that EHL is supported.");
}

ulvo::String historySeconds(double seconds)
{
    return ulvo::String::Format(L"%g", seconds);
}

} // namespace

EcuDownloadEngineHistoryLog::EcuDownloadEngineHistoryLog(const ulvo::String& path)
    : EcuTransaction(ulvo::translate("Read Engine History Log")), m_path(path)
{
}

bool EcuDownloadEngineHistoryLog::start()
{
    if (needsSynchronizedCal())
        return runBefore(EcuTransactionPtr(new EcuSynchronizeCal(0)));
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return false;
    }
    if (!definitionHasEhl(*ecu()->definition()))
        return refuse(kNotSupported, historyNotSupportedText());
    read();
    return true;
}

void EcuDownloadEngineHistoryLog::read()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRead(code); }));
    restartClock();
    if (!post(ecu()->comms().readEngineHistoryLog(m_path)))
        finish(kNoRequest);
}

void EcuDownloadEngineHistoryLog::onRead(EcuError code)
{
    stopClock();
    if (code != 0)
    {
        finish(code);
        return;
    }
    message(ulvo::translate("Read engine history log in %1 seconds.").arg(historySeconds(elapsedSeconds())),
            CommsMsgInfo);
    std::vector<std::uint8_t> bytes;
    if (!readDownloaded(bytes))
    {
        // What the ECU sent is no log: no file may look like one.
        ulvo::fs::deleteFile(m_path);
        refuse(kInvalidResponse,
               ulvo::translate("The engine history log from the ECU is larger than 1 MiB."));
        return;
    }
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return;
    }
    const ICalibrationPtr current = ecu()->calibration();
    const EngineHistoryLogPtr log(new EngineHistoryLog);
    log->setCalibration(current.get() ? Calibration::makeCalibration(*current)
                                      : CalibrationPtr(new Calibration(OrtPtr(ecu()->definition()))));
    log->setData(bytes.data(), bytes.size());
    log->save(m_path);
    finish(0);
}

bool EcuDownloadEngineHistoryLog::readDownloaded(std::vector<std::uint8_t>& bytes) const
{
    std::ifstream in(m_path.utf8_string(), std::ios::binary);
    if (!in)
        throw ulvo::Exception(ulvo::translate("Cannot open file '%0'.").arg(m_path));
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || std::uint64_t(size) > kMaxDownloadBytes)
        return false;
    in.seekg(0);
    bytes.resize(std::size_t(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw ulvo::Exception(ulvo::translate("Cannot read file '%0'.").arg(m_path));
    return true;
}

EcuWriteEngineHistoryLog::EcuWriteEngineHistoryLog(const ulvo::String& path, std::uint16_t editEnableCode)
    : EcuTransaction(ulvo::translate("Write Engine History Log")), m_path(path),
      m_editEnableCode(editEnableCode)
{
}

EcuWriteEngineHistoryLog::~EcuWriteEngineHistoryLog()
{
    removeTempFile();
}

bool EcuWriteEngineHistoryLog::start()
{
    const Ecu* e = ecu();
    if (!isReady() || !e->calibration().get() || !e->calibrationSynchronized())
        return runBefore(EcuTransactionPtr(new EcuSynchronizeCal(0)));
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return false;
    }
    if (!definitionHasEhl(*e->definition()))
        return refuse(kNotSupported, historyNotSupportedText());
    if (EcuObject* item = editEnableItem())
        unlock(*item);
    else
        write();
    return true;
}

EcuObject* EcuWriteEngineHistoryLog::editEnableItem() const
{
    return hasDefinition() ? findObjectByName(*ecu()->definition(), ulvo::String(kEditEnableItem)) : nullptr;
}

bool EcuWriteEngineHistoryLog::postEditLock(EcuObject& item, std::uint16_t code,
                                            std::function<void(EcuError)> onDone)
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>(std::move(onDone)));
    const EcuRaw raw = item.extractRaw(Var::fromUnsigned(code, Var::kU16));
    return post(ecu()->createWriteRequest(item.dataRef(), raw, item.rawMask(), kEditLockFlag, kEditLockMode));
}

void EcuWriteEngineHistoryLog::unlock(EcuObject& item)
{
    const bool posted = postEditLock(item, m_editEnableCode,
                                     [this](EcuError code)
                                     {
                                         stopClock();
                                         if (code != 0)
                                             finish(code);
                                         else
                                             write();
                                     });
    if (!posted)
        finish(kNoRequest);
}

void EcuWriteEngineHistoryLog::write()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onWritten(code); }));
    try
    {
        removeTempFile();
        m_tempPath = ulvo::fs::makeTempFileName(ulvo::String("ehl"));
        EngineHistoryLog log;
        // Only the raw data goes to the ECU: the calibration part needs no installed definition.
        log.load(m_path, EngineHistoryLog::kImageOnly);
        ulvo::fs::writeFile(m_tempPath, log.image().data(), log.image().size());
    }
    catch (const ulvo::Exception& e)
    {
        abandonWrite(e.message());
        return;
    }
    catch (const std::exception& e)
    {
        abandonWrite(ulvo::fromUtf8(e.what()));
        return;
    }
    restartClock();
    if (!post(ecu()->comms().writeEngineHistoryLog(m_tempPath)))
        endWrite(kNoRequest);
}

void EcuWriteEngineHistoryLog::abandonWrite(const ulvo::String& text)
{
    message(text, CommsMsgError);
    endWrite(kException);
}

void EcuWriteEngineHistoryLog::onWritten(EcuError code)
{
    stopClock();
    if (code == 0)
        message(
            ulvo::translate("Wrote engine history log in %1 seconds.").arg(historySeconds(elapsedSeconds())),
            CommsMsgInfo);
    endWrite(code);
}

void EcuWriteEngineHistoryLog::endWrite(EcuError code)
{
    removeTempFile();
    m_writeResult = code;
    if (EcuObject* item = editEnableItem())
        relock(*item);
    else
        finish(m_writeResult);
}

void EcuWriteEngineHistoryLog::relock(EcuObject& item)
{
    const auto lockFailed = [this](EcuError code)
    {
        if (m_writeResult == 0)
            refuse(code, ulvo::translate("Engine history log edit lock could not be restored."));
        else
            finish(m_writeResult);
    };
    const bool posted = postEditLock(item, 0,
                                     [this, lockFailed](EcuError code)
                                     {
                                         if (code != 0)
                                             lockFailed(code);
                                         else
                                             finish(m_writeResult);
                                     });
    if (!posted)
        lockFailed(kNoRequest);
}

void EcuWriteEngineHistoryLog::removeTempFile()
{
    if (!m_tempPath.IsEmpty() && ulvo::fs::exists(m_tempPath))
        ulvo::fs::deleteFile(m_tempPath);
    m_tempPath = ulvo::String();
}

} // namespace ulvocom
