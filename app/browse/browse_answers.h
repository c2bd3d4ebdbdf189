#pragma once
// The end codes of the browse dialogs, as their callers test them.
inline constexpr int kBrowseOk = 5100;
inline constexpr int kBrowseCancel = 5101;
