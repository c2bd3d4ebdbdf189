#pragma once
// What the storage library is told when a processed log document is saved.
#include "brindle5/brindle5.h"

namespace ryn
{

// Options of every VMF document, KVT setup session and processed log: the protected form when
// `protectedForm`, and the document password.
BL5_Options storageOptions(bool protectedForm);

// Save options of processed logs: the protected form when `protectedForm`, and the program's
// protection text, which stays valid for the life of the process.
BL5_Options processedLogSaveOptions(bool protectedForm);

// Points the storage library's temporary files at the program's temporary folder.
void setStorageTempFolder();

} // namespace ryn
