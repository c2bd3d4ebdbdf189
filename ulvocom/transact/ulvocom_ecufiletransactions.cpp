#include "ulvocom_ecufiletransactions.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecucalxfer.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

EcuFileTransfer::EcuFileTransfer(const ulvo::String& title, const char* doneText)
    : EcuTransaction(title), m_doneText(doneText)
{
}

bool EcuFileTransfer::start()
{
    if (needsSynchronizedCal())
        return runBefore(EcuTransactionPtr(new EcuSynchronizeCal(0)));
    return transfer();
}

bool EcuFileTransfer::transfer()
{
    Ecu* connected = ecu();
    if (!connected)
    {
        finish(kNoEcu);
        return false;
    }
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onTransferred(code); }));
    restartClock();
    if (!post(createRequest(connected->comms())))
    {
        finish(kNoRequest);
        return false;
    }
    return true;
}

void EcuFileTransfer::onTransferred(EcuError code)
{
    stopClock();
    // A failure has been told by the request itself.
    if (code == 0)
        message(ulvo::translate(m_doneText).arg(ulvo::String::Format(L"%g", elapsedSeconds())), CommsMsgInfo);
    finish(code);
}

EcuEraseEcuFile::EcuEraseEcuFile(int fileType)
    : EcuFileTransfer(ulvo::translate("Erase ECU File"), "Erased file in %1 seconds."), m_fileType(fileType)
{
}

RequestId EcuEraseEcuFile::createRequest(CommsApi& comms)
{
    return comms.eraseEcuFile(m_fileType);
}

EcuReadEcuFile::EcuReadEcuFile(int fileType, const ulvo::String& path)
    : EcuFileTransfer(ulvo::translate("Read ECU File"), "Read file in %1 seconds."), m_fileType(fileType),
      m_path(path)
{
}

RequestId EcuReadEcuFile::createRequest(CommsApi& comms)
{
    return comms.readEcuFile(m_fileType, m_path);
}

EcuWriteEcuFile::EcuWriteEcuFile(int fileType, const ulvo::String& path)
    : EcuFileTransfer(ulvo::translate("Write ECU File"), "Wrote file in %1 seconds."), m_fileType(fileType),
      m_path(path)
{
}

RequestId EcuWriteEcuFile::createRequest(CommsApi& comms)
{
    return comms.writeEcuFile(m_fileType, m_path);
}

EcuReadEcuFilePartial::EcuReadEcuFilePartial(const ulvo::String& path, std::uint64_t offset,
                                             std::uint64_t length)
    : EcuFileTransfer(ulvo::translate("Read ECU File (Partial)"), "Read file in %1 seconds."), m_path(path),
      m_offset(offset), m_length(length)
{
}

RequestId EcuReadEcuFilePartial::createRequest(CommsApi& comms)
{
    return comms.readEcuFilePart(kFileType, m_path, m_offset, m_length);
}

} // namespace ulvocom
