#include "ulvocom_ecucalxfer.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

EcuDownloadCal::EcuDownloadCal(int&) : EcuCalXfer(ulvo::translate("Read Calibration")) {}

EcuDownloadCal::EcuDownloadCal(const ulvo::String& title) : EcuCalXfer(title) {}

bool EcuDownloadCal::start()
{
    return refuse(kNotSupported, ulvo::translate("Operation not supported"));
}

EcuSynchronizeCal::EcuSynchronizeCal(int connectReason)
    : EcuDownloadCal(ulvo::translate("Synchronize Calibration")), m_connectReason(connectReason)
{
}

EcuReadChecksums::EcuReadChecksums() : EcuTransaction(ulvo::translate("Read Checksums")) {}

bool EcuReadChecksums::start()
{
    return refuse(kNotSupported, ulvo::translate("Operation not supported"));
}

} // namespace ulvocom
