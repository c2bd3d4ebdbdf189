#pragma once
// Which processor converts a combined image, told by the first bytes of its setup area.
#include "process_loggerprocessor.h"

#include <memory>

namespace ryn::logger
{

// A new processor for the image, or none for a file that is no combined image of a known kind.
std::unique_ptr<LoggerProcessor> createProcessorForCombinedFile(const ulvo::String& path);

} // namespace ryn::logger
