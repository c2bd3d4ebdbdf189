#pragma once
// Makes the setup editor build the CAN pages of KVT setups; called once from start-up.
namespace ryn
{

void registerCanSetupPages();

} // namespace ryn
