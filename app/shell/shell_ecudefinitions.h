#pragma once
// The program's ECU definition lookup and the installer of dropped definition files.

namespace ryn
{

// Start-up code calls this once, before any ECU connects or any log is opened.
void registerEcuDefinitionServices();

} // namespace ryn
