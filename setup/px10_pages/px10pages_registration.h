#pragma once
// The display-logger pages' makers for the setup editor's page tree; called once at start-up.
namespace ryn
{

void registerPx10SetupPages();

} // namespace ryn
