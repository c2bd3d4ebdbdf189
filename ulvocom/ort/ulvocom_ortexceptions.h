#pragma once
// The failures of definition files that callers tell apart: a version without reader or writer,
// a file that is none, the retired storage form, and a signature that does not match.
#include "ulvo_storageerror.h"

#include <cstddef>
#include <cstdint>

namespace ulvocom
{

class OrtArchiveVersionNotSupportedException : public ulvo::ArchiveException
{
public:
    // "ORT file version not supported (%1)" with the version or header text.
    explicit OrtArchiveVersionNotSupportedException(const ulvo::String& versionText);
    OrtArchiveVersionNotSupportedException(const OrtArchiveVersionNotSupportedException&) = default;
};

class OrtArchiveBrindleNotSupportedException : public ulvo::ArchiveException
{
public:
    OrtArchiveBrindleNotSupportedException();
    OrtArchiveBrindleNotSupportedException(const OrtArchiveBrindleNotSupportedException&) = default;
};

// A header that is no definition file's, with the file when it is known.
class OrtArchiveNotDefinitionException : public ulvo::ArchiveException
{
public:
    explicit OrtArchiveNotDefinitionException(const ulvo::String& path);
    OrtArchiveNotDefinitionException(const OrtArchiveNotDefinitionException&) = default;
};

class OrtArchiveSignatureException : public ulvo::ArchiveException
{
public:
    // "ORT verification failed", naming the file when it is known.
    explicit OrtArchiveSignatureException(const ulvo::String& path = {});
    OrtArchiveSignatureException(const OrtArchiveSignatureException&) = default;
};

// "Archive appears to be corrupted": a count or length that the bytes left cannot hold.
class OrtArchiveCorruptedException : public ulvo::ArchiveException
{
public:
    OrtArchiveCorruptedException();
    OrtArchiveCorruptedException(const OrtArchiveCorruptedException&) = default;
};

// An unrecognised header as the version message quotes it: every byte that is not printable
// ASCII becomes a blank, then blanks are trimmed at both ends.
ulvo::String cleanedHeaderText(const std::uint8_t* header, std::size_t size);

} // namespace ulvocom
