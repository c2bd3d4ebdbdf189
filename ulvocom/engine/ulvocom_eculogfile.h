#pragma once
// Turning a downloaded ECU log file into a log of the program: the file is identified by its
// leading text and handed, behind that text, to the ECU log processor of its type.
#include "ulvocom_processlogdelegate.h"
#include "ulvocom_processlogerrors.h"

#include "ulvo_string.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>

namespace ulvocom
{

class ICalibration;

struct EcuLogFile
{
    std::uint64_t size = 0;
    // 1 to 8 by the leading text.
    std::uint32_t type = 0;
    // Positioned just behind the leading text.
    std::unique_ptr<std::ifstream> stream;
};

// Throws BadLogFile "Log file too small" for 256 bytes or fewer, "Unrecognised file type" when no
// leading text matches, and ulvo::Exception when the file cannot be read.
EcuLogFile openEcuLogFile(const ulvo::String& path);

// The processor of one ECU log: reads the side file at the log's path followed by ".corrupt"
// when it exists, then the log, and writes the processed log. Failures are exceptions.
class ILogProcessor
{
public:
    virtual ~ILogProcessor() = default;
    virtual void process(std::istream& stream, const ulvo::String& logPath,
                         const ulvo::String& outputPath) = 0;
};

// Builds the processor of a type; set by the start-up code of the log conversion.
using LogProcessorFactory = std::function<std::unique_ptr<ILogProcessor>(
    std::uint32_t type, std::uint64_t fileSize, ICalibration* calibration, IProcessLogDelegate* progress)>;

void setLogProcessorFactory(LogProcessorFactory factory);

// Nothing is caught: the open's and the processor's exceptions reach the caller; the
// processor and the file are released on every path. Throws ulvo::Exception when no
// processor factory is set.
void processEcuLogFile(const ulvo::String& logPath, const ulvo::String& outputPath, ICalibration* calibration,
                       IProcessLogDelegate* progress);

} // namespace ulvocom
