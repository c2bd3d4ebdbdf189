#pragma once
// The pages of schema-based setups, registered with the setup editor's page tree at start-up.

namespace ryn
{

void registerKpsSetupPages();

} // namespace ryn
