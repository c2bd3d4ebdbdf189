#pragma once
// Puts the ECU log converter behind the communications engine's log processing.
namespace ryn
{

void registerEcuLogConversion();

} // namespace ryn
