#include "ulvocom_errortext.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{
namespace
{
// Texts of the error numbers in the low byte; a number without a text has an empty one.
const char* const kNumberTexts[] = {
    "",
    "No command executed",
    "Invalid port",
    "Port settings error",
    "Port in use",
    "ECU definition file error",
    "Incorrect ECU type",
    "Aborted by ECU",
    "Aborted by user",
    "ECU is secured",
    "Already in progress",
    "'Not Running Flag' is set",
    "Nothing to download",
    "Failed writing file",
    "An exception occurred",
    "Request could not be created",
    "Operation not supported",
    "Operation failed",
    "Write failed",
    "Calibration verification failed",
    "Calibration checksum verification failed",
    "Disconnected",
    "ECU pointer error",
    "Read Failed",
    "ECU is ISP restricted",
    "Invalid response from ECU",
    "File read",
    "Erase failed",
    "Busy",
    "Serial number already set to the same value.",
    "Serial number has been programmed too many times.  The processor must be replaced.",
    "Port changed.",
    "Command processor synchronization",
    "Command rejected because DAQ is running",
    "Command rejected because PGM is running",
    "Command syntax invalid",
    "Command syntax valid but command parameter(s) out of range",
    "The memory location is write protected",
    "The memory location is not accessible",
    "Selected page not available",
    "Selected page mode not available",
    "Selected segment not valid",
    "Sequence error",
    "DAQ configuration not valid",
    "Memory overflow error",
    "Generic error",
    "The slave internal program verify routine detected an error",
    "Access to the requested resource is temporarily not possible",
    "Unknown sub command or not implemented optional sub command",
    ("There was a change of the synchronization status inbetween the last upload of clock information and "
     "start of measurement"),
    "Debugger",
    "EPK verification failed",
    "Base ECU version mismatch",
    "Unit Not Commissioned",
    "Failed to verify serial number after programming",
    "Closed connection",
    "Requested write exceeds transport layer limits",
    "Unsupported file type",
    "File access",
};

struct Word
{
    EcuError bit;
    const char* text;
};

const Word kMarkers[] = {{0x1000000, "Aborted"}, {0x2000000, "TX"}, {0x4000000, "RX"}, {0x8000000, "Verify"}};
constexpr EcuError kUnspecified = 0x10000000;
const Word kPortErrors[] = {
    {0x100, "Parity"},   {0x200, "Framing"},  {0x400, "Break"},         {0x800, "IO"},
    {0x1000, "Overrun"}, {0x2000, "Timeout"}, {0x4000, "Partial read"}, {0x8000, "Mode"}};

ulvo::String joinWords(EcuError error, const auto& words, const char* separator)
{
    ulvo::String text;
    for (const Word& w : words)
        if (error & w.bit)
        {
            if (!text.empty())
                text += separator;
            text += ulvo::translate(w.text);
        }
    return text;
}
} // namespace

ulvo::String errorText(EcuError error)
{
    if (error == 0)
        return ulvo::translate("Successful");
    const std::uint32_t number = error & 0xFF;
    ulvo::String markers = joinWords(error, kMarkers, " ");
    // "Unspecified" only stands for a failure no other marker describes.
    if (markers.empty() && (error & kUnspecified))
        markers = ulvo::translate("Unspecified");
    const ulvo::String parts[] = {markers, joinWords(error, kPortErrors, ", "),
                                  number < std::size(kNumberTexts) && *kNumberTexts[number]
                                      ? ulvo::translate(kNumberTexts[number])
                                      : ulvo::String()};
    ulvo::String text;
    for (const auto& part : parts)
        if (!part.empty())
        {
            if (!text.empty())
                text += ": ";
            text += part;
        }
    return text;
}

ulvo::String ecuErrorText(EcuError error)
{
    return errorText(error);
}

} // namespace ulvocom
