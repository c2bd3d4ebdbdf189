#pragma once
// The logger option, notes and sensor pages of the setup editor, made for their tree nodes.

namespace ryn
{

void registerKvtLoggerPages();

} // namespace ryn
