#pragma once
// The rules an Ethernet ECU link applies to what the unit tells it: whether it keeps its log as
// separate files, the serial number it reports, and which parts of its log file a download of
// chosen runs reads.
#include "log_logrunlist.h"

#include "ulvo_string.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ryn
{

// More runs than a download names files for.
inline constexpr std::size_t kMaxEthernetRuns = 65535;

// Bit 0 of the supported-file-formats number that starts the fourth ";" field of the port's
// device text (decimal, or hexadecimal after "0x"). `identity` is the port description's XML
// text or the device text itself.
bool isSchemaLoggerIdentity(const ulvo::String& identity);

// At most the first four bytes, most significant first, in decimal; empty without any.
std::string ecuSerialNumberText(const std::vector<std::uint8_t>& serial);

struct EthernetRunRead
{
    std::int32_t run = 0;
    std::uint64_t start = 0;
    std::uint64_t length = 0;
    // "kpd_007" for run 7.
    ulvo::String prefix;
};

// The reads of the chosen runs in the order chosen; a number that is no position in the list is
// skipped. Throws ulvo::Exception "Download length %0 is too large." for a list of more than
// kMaxEthernetRuns runs or a run longer than `maxBytes`.
std::vector<EthernetRunRead>
planEthernetRunReads(const LogRunList& list, const std::vector<std::int32_t>& runs, std::uint64_t maxBytes);

} // namespace ryn
