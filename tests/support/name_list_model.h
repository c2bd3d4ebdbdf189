#pragma once
// A flat list of texts, one per row in column 0, announcing its changes; what completion lists
// and pickers are filled from in the tests.
#include "ulvo_model.h"

#include <vector>

namespace ulvo::testing
{

class NameListModel : public Model
{
public:
    explicit NameListModel(std::vector<String> names) : m_names(std::move(names)) {}

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_names.size());
    }
    String text(const ModelIndex& index, int role) const override
    {
        return role == RoleText && isValid(index) ? m_names[static_cast<std::size_t>(index.row())] : String();
    }
    void rename(int row, const String& name)
    {
        m_names[static_cast<std::size_t>(row)] = name;
        notifyAllChanged();
    }

private:
    std::vector<String> m_names;
};

// "Channel 00", "Channel 01" and so on.
inline std::vector<String> numberedChannelNames(int count)
{
    std::vector<String> names;
    for (int i = 0; i < count; ++i)
        names.push_back(String::Format("Channel %02d", i));
    return names;
}

} // namespace ulvo::testing
