#pragma once
// Calibration files: a calibration as one storage document (usually ".cal"), in a file, in a
// byte buffer or enciphered with the caller's key; opening a file or buffer, reading its
// identity, and matching its regions to those of the definition it is loaded for.
#include "ulvocom_calibration.h"
#include "ulvocom_ecuidentity.h"

#include "brindle5/brindle5.h"
#include "ulvo_exception.h"
#include "ulvo_string.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ulvocom
{

using CalibrationMessages = std::vector<ulvo::String>;

// What makes a file unreadable as a calibration; each carries its message.
class CalibrationException : public ulvo::Exception
{
public:
    using ulvo::Exception::Exception;
};
class BadCalibration : public CalibrationException
{
public:
    using CalibrationException::CalibrationException;
};
class IncorrectCalibration : public CalibrationException
{
public:
    using CalibrationException::CalibrationException;
};

// Saving updates the checksums first. Log-map problems become messages. The old file stays as it
// was on any failure: the document goes to a temporary file beside it that replaces it only when
// complete and synced.
int saveCalibration(Calibration& calibration, const ulvo::String& path, CalibrationMessages& messages);
int saveCalibrationToBuffer(Calibration& calibration, std::vector<std::uint8_t>& bytes,
                            CalibrationMessages& messages);
// The saved document padded with zeros to a multiple of 8, enciphered with Blowfish under the key.
bool saveEnciphered(Calibration& calibration, const ulvo::String& path, const std::vector<std::uint8_t>& key,
                    CalibrationMessages& messages);

// One file or buffer while it is opened.
class CalibrationFile
{
public:
    static constexpr std::size_t kHeaderSize = 256;

    // Throw BadCalibration for what cannot be opened or holds no identity.
    static CalibrationFile open(const ulvo::String& path);
    static CalibrationFile openMemory(const std::uint8_t* bytes, std::size_t count);
    // Starts as a storage document does.
    static bool isDocumentImage(const std::vector<std::uint8_t>& bytes);
    CalibrationFile(CalibrationFile&& other) noexcept;
    CalibrationFile& operator=(CalibrationFile&&) = delete;
    ~CalibrationFile();

    bool isDocument() const { return m_isDocument; }
    const EcuIdentity& identity() const { return m_identity; }
    const ulvo::String& sourceName() const { return m_sourceName; }
    // "aspect", "cal" or empty.
    ulvo::String kind() const;
    // Into a calibration made for the definition; region and log-map problems become messages.
    void loadInto(Calibration& calibration, CalibrationMessages& messages) const;

private:
    CalibrationFile() = default;
    void readHeader(const std::vector<std::uint8_t>& header);
    void openSession(const BL5_Location& location);
    void readIdentity();
    // Notes, properties, settings and extension sources, without notifications.
    static void loadTexts(Calibration& calibration, BL5_Item root);

    BL5_Session m_session = nullptr;
    bool m_isDocument = false;
    EcuIdentity m_identity;
    ulvo::String m_sourceName;
};

// Null when no definition is found for the file's identity; the definition reference is
// replaced by the one found when it was empty, dead or for another identity.
CalibrationPtr loadCalibrationFile(const ulvo::String& path, OrtPtr& definition,
                                   CalibrationMessages& messages);
// Also binds the definition found to the calibration.
CalibrationPtr loadCalibrationFileAndBind(const ulvo::String& path, CalibrationMessages& messages);
// IncorrectCalibration when the bytes are for another definition.
CalibrationPtr loadCalibrationFromMemory(const std::uint8_t* bytes, std::size_t count,
                                         const OrtPtr& definition, CalibrationMessages& messages);
// Looks the definition up; null when none is found.
CalibrationPtr loadCalibrationFromMemory(const std::uint8_t* bytes, std::size_t count,
                                         CalibrationMessages& messages);

} // namespace ulvocom
