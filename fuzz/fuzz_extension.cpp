// Definition extension files from memory: read into an extension with its keyed merges,
// filters and function templates, then every pin's resource texts and the template functions.
#include "ulvocom_zorazaextension.h"

#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ulvocom::ZorAzaExtension extension;
    try
    {
        extension.loadSource(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.edx");
    }
    catch (const std::exception&)
    {
        // Unknown pin directions and wire patterns, and bad template names, end the source.
    }
    for (const auto& connector : extension.connectors())
        for (const auto& section : connector->sections)
            for (const auto& pin : section->pins)
            {
                pin->resourceText();
                pin->resourceTextShort();
            }
    return 0;
}
