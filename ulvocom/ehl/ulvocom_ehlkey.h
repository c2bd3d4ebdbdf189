#pragma once
// The key that enciphers engine history log containers. Every build that exchanges these files
// must use the same value: a file written under another key does not open.
#include <string_view>

namespace ulvocom
{

inline constexpr std::string_view kEhlContainerKey = "{6F1D2A94-3B7C-4E58-9A0D-C2E81B5F7346}";

} // namespace ulvocom
