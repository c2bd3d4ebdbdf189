#pragma once
// The Blowfish key that seals ECU data kept inside logs: the calibration image of a processed ECU
// log, and engine history log containers. The same in every installation that exchanges them.
namespace ulvocom
{

inline constexpr char kContainerKey[] = "{6D2A4C1E-93B7-4F05-A8E2-5C71D90B3F46}";
inline constexpr unsigned kContainerKeyLength = sizeof kContainerKey - 1;

} // namespace ulvocom
