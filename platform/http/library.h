#pragma once
// The process-wide start of libcurl.

namespace platform::http
{

// Starts libcurl once per process; false when it could not be opened or start.
bool ensureLibrary();

} // namespace platform::http
