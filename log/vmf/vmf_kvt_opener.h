#pragma once
// Lets the setup interface open KVT setup files; called once at start-up.
namespace ryn
{

void registerSetupOpeners();

} // namespace ryn
