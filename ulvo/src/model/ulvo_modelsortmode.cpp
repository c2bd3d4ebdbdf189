#include "ulvo_modelsortmode.h"

#include <array>
#include <utility>

namespace ulvo
{

namespace
{

const std::array<std::pair<ModelSortMode, const wchar_t*>, 3>& modelSortModeNames()
{
    static const std::array<std::pair<ModelSortMode, const wchar_t*>, 3> names = {{
        {ModelSortMode::None, L"None"},
        {ModelSortMode::Ascending, L"Ascending"},
        {ModelSortMode::Descending, L"Descending"},
    }};
    return names;
}

} // namespace

String modelSortModeName(ModelSortMode mode)
{
    for (const auto& [value, name] : modelSortModeNames())
    {
        if (value == mode)
            return String(name);
    }
    return String();
}

bool modelSortModeFromName(const String& name, ModelSortMode& mode)
{
    for (const auto& [value, text] : modelSortModeNames())
    {
        if (name == text)
        {
            mode = value;
            return true;
        }
    }
    return false;
}

} // namespace ulvo
