/*
 * Turns a device code and location, or a stored logger type, into a logger factory. Code 0 is
 * decided from the location alone, which is either an Ethernet address or a drive whose markers
 * are read. Any other code is first mapped to a family, and the family picks the search or
 * constructor to use. An empty pointer is the ordinary answer for no match, so callers must test
 * for it.
 */
#include "handler_factoryfor.h"

#include "logger_drivemarkers.h"
#include "logger_factory_drives.h"
#include "logger_factory_ports.h"
#include "logger_factory_usb.h"
#include "logger_findloggers.h"

namespace ryn
{
namespace
{

constexpr std::uint16_t kPx10Code = 13;

ulvo::RCPtr<const LoggerFactory> driveFactory(const ulvo::String& root)
{
    const DriveMarkers markers = readDriveMarkers(root);
    // This marker beats all the others, so it has to be tested first.
    if (markers.kpd)
        return makeKpdFactory(root);
    // A later marker wins over an earlier one: RK99 (or, without it, RK97) over VOREX3 over RK3
    // over RK2. An RK97 card has no factory of its own here.
    if (markers.rk99)
        return ulvo::RCPtr<const LoggerFactory>(
            new LoggerFactoryRK99(L"RK99", root, LoggerFactoryRK99::kRK99));
    // Ends the choice instead of moving on: a card with both RK97 and RK3 markers gives an empty
    // result, not an RK3 factory.
    if (markers.rk97)
        return {};
    if (markers.vorex3)
        return ulvo::RCPtr<const LoggerFactory>(new LoggerFactoryVOREX3(L"VOREX3", root));
    if (markers.rk3)
        return ulvo::RCPtr<const LoggerFactory>(new LoggerFactoryRK3(L"RK3", root));
    if (markers.rk2)
        return ulvo::RCPtr<const LoggerFactory>(new LoggerFactoryRK2(L"RK2", root));
    return {};
}

} // namespace

LoggerFamily loggerFamilyOf(std::uint16_t code)
{
    switch (code)
    {
    case 4:
    case 14:
    case 15:
        return LoggerFamily::Rk1;
    case 13:
    case 21:
    case 25:
    case 26:
    case 30:
    case 31:
    case 33:
    case 36:
    case 38:
    case 43:
    case 53:
    case 54:
        return LoggerFamily::Display;
    case 19:
        return LoggerFamily::Rk2;
    case 24:
    case 27:
    case 28:
        return LoggerFamily::Mz90;
    default:
        return LoggerFamily::None;
    }
}

ulvo::RCPtr<const LoggerFactory> factoryFor(std::uint16_t code, const ulvo::String& location)
{
    // Code 0 belongs to no family, so without this branch it would end at the empty return below.
    if (code == 0)
    {
        if (location.StartsWith(L"eth:"))
            return findEthernetFactory(location.Mid(4));
        return driveFactory(location);
    }
    switch (loggerFamilyOf(code))
    {
    case LoggerFamily::Display:
        // Code 13 is in the Display family but has its own search: 13 goes to findPx10Factory, 21
        // to findDisplayLoggerFactory(21).
        return code == kPx10Code ? findPx10Factory() : findDisplayLoggerFactory(code);
    case LoggerFamily::Rk1:
        return findRk1Factory(location);
    case LoggerFamily::Rk2:
        return ulvo::RCPtr<const LoggerFactory>(new LoggerFactoryRK2(L"RK2", location));
    case LoggerFamily::Mz90:
        return findMz90Factory(location);
    case LoggerFamily::None:
        break;
    }
    return {};
}

ulvo::RCPtr<const LoggerFactory> processingFactoryFor(std::int32_t loggerType, const ulvo::String& source)
{
    using Ptr = ulvo::RCPtr<const LoggerFactory>;
    // These numbers are not the codes loggerFamilyOf takes: 30 makes an RK3 factory here but is a
    // Display code there. No search is made, and types 23, 25 and 26 ignore the source.
    switch (loggerType)
    {
    case 2:
        return Ptr(new LoggerFactoryRK99(L"RK97", source, LoggerFactoryRK99::kRK97));
    case 3:
        return Ptr(new LoggerFactoryRK99(L"RK99", source, LoggerFactoryRK99::kRK99));
    case 6:
        return Ptr(new LoggerFactoryEthernet(L"EMS", source, L""));
    case 23:
        return Ptr(new LoggerFactoryDispLogger(L"Display Logger", L"", 0));
    case 25:
        return Ptr(new LoggerFactoryRK1(L"RK1", L""));
    case 26:
        return Ptr(new LoggerFactoryPX10(L"PX10", L""));
    case 28:
        return Ptr(new LoggerFactoryRK2(L"RK2", source));
    case 29:
        return Ptr(new LoggerFactoryMZ90(L"MZ90", source, L""));
    case 30:
        return Ptr(new LoggerFactoryRK3(L"RK3", source));
    case 31:
        return Ptr(new LoggerFactoryVOREX3(L"VOREX3", source));
    case 32:
        return Ptr(new LoggerFactoryEthernet(L"ECU Logger", source, L""));
    default:
        return {};
    }
}

} // namespace ryn
