#pragma once
// A log made from a schema-based setup without a logger: the card files a KPD or Orin logger
// leaves, one minute of simulated logging, and the KPD processing of the result on a worker
// under a progress dialog.
#include "kpd_processor.h"
#include "log_runzones.h"
#include "sim_fakelogger.h"

#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class wxWindow;

namespace ryn
{

class LoggerSetupKps;

struct SetupTestCardFiles
{
    ulvo::String info;
    ulvo::String setup;
    ulvo::String descriptor;
    ulvo::String runList;
    ulvo::String logData;

    // The Orin names for the vendor "orin" in any case, else the KPD names.
    static SetupTestCardFiles inFolder(const ulvo::String& folder, const ulvo::String& vendor);
    // The existing ones, each followed by a line end, in the order above.
    ulvo::String existing() const;
};

// The zone names of the logger item: value 2033 names the zone of the logger's clock, value 2032
// the zone the log's times are shown in.
struct SetupTestZoneNames
{
    std::string source;
    std::string target;
};

// Reports a simulator step that failed: the translated message and the logger core's code.
using SetupTestKpdErrorSink = std::function<void(const ulvo::String& message, std::uint32_t code)>;

class SetupTestKpdLog
{
public:
    // Absent or 0: 4096 bytes; the log memory holds 256 blocks.
    static kps::LoggerMemoryConfig memoryConfig(std::optional<std::uint32_t> blockSize);
    // One minute of ticks at the descriptor's resolution: absent counts 1 a second, 0 counts 1000.
    static std::uint64_t simulationTicks(std::optional<std::uint64_t> ticksPerSecond);
    // The counter's bytes from (offset mod 8), least significant first, wrapping after byte 7.
    static void fillSamples(ulvo::BufferRef buffer, std::uint16_t offset, std::uint64_t counter);
    static std::string infoText(const std::string& name, const std::string& version);
    static ulvo::String errorText(const ulvo::String& message, std::uint32_t code);

    // The setup, descriptor and info files; false with `error` set when the setup cannot be saved.
    static bool writeCardFiles(LoggerSetupKps& setup, const SetupTestCardFiles& files, ulvo::String& error);
    // Starts, runs and stops a run of the simulator and saves its run list; a full log memory
    // while running or stopping ends the log there. False after the first other failure.
    static bool simulate(kps::FakeLogger& logger, std::uint64_t ticks, const SetupTestCardFiles& files,
                         const SetupTestKpdErrorSink& error);

    static SetupTestZoneNames zoneNames(BL5_Item loggerItem);
    // An empty name, one the zone database does not know, or no database gives no zone.
    static RunZonePair lookUpZones(const SetupTestZoneNames& names);

    // Runs the processor on a worker while a progress dialog shows its messages; Abort or closing
    // the dialog stops it at its next check. An exception on the worker is a failure. The zones
    // are looked up on the worker.
    static bool process(wxWindow* parent, KPDProcessor& processor, const logger::ProcessRequest& request,
                        const SetupTestZoneNames& zones = {});

    // Replaces `to` by the processed log; the temporary log is gone afterwards either way.
    static bool keepLog(const ulvo::String& temporary, const ulvo::String& to);
};

} // namespace ryn
