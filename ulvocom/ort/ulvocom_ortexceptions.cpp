#include "ulvocom_ortexceptions.h"

#include "ulvo_stringarg.h"

#include <string>

namespace ulvocom
{

OrtArchiveVersionNotSupportedException::OrtArchiveVersionNotSupportedException(
    const ulvo::String& versionText)
    : ArchiveException(ulvo::translate("ORT file version not supported (%1)").arg(versionText))
{
}

OrtArchiveBrindleNotSupportedException::OrtArchiveBrindleNotSupportedException()
    : ArchiveException(
          ulvo::translate("Brindle based *.ULVO definition files are no longer supported.  If you "
                          "do not have a ORT file, contact your supplier."))
{
}

OrtArchiveNotDefinitionException::OrtArchiveNotDefinitionException(const ulvo::String& path)
    : ArchiveException(path.empty() ? ulvo::translate("Not an ECU definition file.")
                                    : ulvo::translate("\"%0\" is not an ECU definition file.").arg(path))
{
}

OrtArchiveSignatureException::OrtArchiveSignatureException(const ulvo::String& path)
    : ArchiveException(path.empty() ? ulvo::translate("ORT verification failed")
                                    : ulvo::translate("ORT verification failed: the signature of \"%0\" does "
                                                      "not match its contents.")
                                          .arg(path))
{
}

OrtArchiveCorruptedException::OrtArchiveCorruptedException()
    : ArchiveException(ulvo::translate("Archive appears to be corrupted"))
{
}

ulvo::String cleanedHeaderText(const std::uint8_t* header, std::size_t size)
{
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
        if (header[i] >= 0x20 && header[i] < 0x7F)
            text[i] = static_cast<char>(header[i]);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return ulvo::fromUtf8(text.substr(first, last - first + 1).c_str());
}

} // namespace ulvocom
