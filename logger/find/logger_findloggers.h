#pragma once
// The loggers within reach now, one factory each, in a fixed order: PX10s, display loggers,
// RK1s, the drives in root order (RK99, RK97, RK2, RK3, VOREX3, KPD per drive), MZ90 ports and
// Ethernet devices. Every search lists the devices afresh; a list that fails is empty. The
// single-device lookups turn one detector notice into a factory. GUI thread only.
#include "logger_devicelists.h"
#include "logger_loggerfactory.h"

#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ulvocom
{
class UEthernetBroadcastListener;
}

namespace ryn
{

using LoggerFactoryList = std::vector<ulvo::RCPtr<const LoggerFactory>>;

// Empties the list first. With `kpsOnly`, only the loggers that take schema-based setups: KPD
// drives and Ethernet devices that say so.
void findLoggers(LoggerFactoryList& list, bool kpsOnly);
// Appends one factory per Ethernet device the listener heard.
void addEthernetFactory(LoggerFactoryList& list, bool kpsOnly);
// Null without a KPD information file in the root.
ulvo::RCPtr<const LoggerFactory> makeKpdFactory(const ulvo::String& driveRoot);

// `device` is the detector's Ethernet path without "eth:"; matched by serial number.
ulvo::RCPtr<const LoggerFactory> findEthernetFactory(const ulvo::String& device);
// `instanceId` as "USB\VID_vvvv&PID_pppp\serial"; matched by its serial number.
ulvo::RCPtr<const LoggerFactory> findRk1Factory(const ulvo::String& instanceId);
ulvo::RCPtr<const LoggerFactory> findPx10Factory();
ulvo::RCPtr<const LoggerFactory> findDisplayLoggerFactory(std::uint16_t deviceCode);
ulvo::RCPtr<const LoggerFactory> findMz90Factory(const ulvo::String& instanceId);

// The third part of the text split at `separator`, empty parts kept; empty with fewer parts.
ulvo::String thirdField(const ulvo::String& text, wchar_t separator);

} // namespace ryn
