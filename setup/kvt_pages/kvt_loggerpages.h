#pragma once
// The logger option and notes pages of the setup editor, made for their tree nodes.

namespace ryn
{

void registerKvtLoggerPages();

} // namespace ryn
