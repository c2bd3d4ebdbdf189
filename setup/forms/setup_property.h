#pragma once
// The description of one schema property a form edits: the storage field it lives in, the
// name the user sees and the options offered.
#include "ulvo_string.h"
#include "ulvo_variant.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ryn::kps
{

struct PropertyOption
{
    ulvo::String label;
    ulvo::Variant value;
};

class Property
{
public:
    Property(std::uint16_t id, ulvo::String displayName, bool allowsFreeText,
             std::vector<PropertyOption> options)
        : m_id(id), m_displayName(std::move(displayName)), m_allowsFreeText(allowsFreeText),
          m_options(std::move(options))
    {
    }

    // The storage field number.
    std::uint16_t id() const { return m_id; }
    const ulvo::String& displayName() const { return m_displayName; }
    bool allowsFreeText() const { return m_allowsFreeText; }
    const std::vector<PropertyOption>& options() const { return m_options; }

private:
    std::uint16_t m_id;
    ulvo::String m_displayName;
    bool m_allowsFreeText;
    std::vector<PropertyOption> m_options;
};

using PropertyPtr = std::shared_ptr<const Property>;

} // namespace ryn::kps
