#pragma once
// Registers the KVT channel and input grid pages with the setup editor's page tree.
namespace ryn
{

// Inputs, Channels, Outputs, Serial and ECU Log Stream; called once by the program's start-up.
void registerKvtChannelPages();

} // namespace ryn
