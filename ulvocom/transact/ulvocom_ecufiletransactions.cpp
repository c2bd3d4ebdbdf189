#include "ulvocom_ecufiletransactions.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

bool EcuUnsupportedTransaction::start()
{
    return refuse(kNotSupported, ulvo::translate("Operation not supported"));
}

EcuEraseEcuFile::EcuEraseEcuFile(int fileType)
    : EcuUnsupportedTransaction(ulvo::translate("Erase ECU File")), m_fileType(fileType)
{
}

EcuReadEcuFile::EcuReadEcuFile(int fileType, const ulvo::String& path)
    : EcuUnsupportedTransaction(ulvo::translate("Read ECU File")), m_fileType(fileType), m_path(path)
{
}

EcuWriteEcuFile::EcuWriteEcuFile(int fileType, const ulvo::String& path)
    : EcuUnsupportedTransaction(ulvo::translate("Write ECU File")), m_fileType(fileType), m_path(path)
{
}

EcuReadEcuFilePartial::EcuReadEcuFilePartial(const ulvo::String& path, std::uint64_t offset,
                                             std::uint64_t length)
    : EcuUnsupportedTransaction(ulvo::translate("Read ECU File (Partial)")), m_path(path), m_offset(offset),
      m_length(length)
{
}

EcuEraseLog::EcuEraseLog() : EcuUnsupportedTransaction(ulvo::translate("Erase Log")) {}

EcuDownloadLog::EcuDownloadLog(const ulvo::String& outputPath, int downloadFlag)
    : EcuUnsupportedTransaction(ulvo::translate("Read Log")), m_outputPath(outputPath),
      m_downloadFlag(downloadFlag)
{
}

} // namespace ulvocom
