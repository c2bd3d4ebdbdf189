#pragma once
// Report messages as UTF-8, so that failures print them as text.
#include "ulvo_string.h"

#include <string>
#include <vector>

namespace calibrationtest
{

inline std::string text(const ulvo::String& message)
{
    return ulvo::toUtf8(message);
}

inline std::vector<std::string> texts(const std::vector<ulvo::String>& messages)
{
    std::vector<std::string> out;
    for (const ulvo::String& message : messages)
        out.push_back(text(message));
    return out;
}

} // namespace calibrationtest
