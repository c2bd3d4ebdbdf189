/*
 * Holds the parts of icons that need no toolkit: a source's default name and scale, and the icon
 * value's construction and clearing.
 */
#include "ulvo_icon.h"

#include <utility>

namespace ulvo::gui::wx
{

IconSource::~IconSource() = default;

String IconSource::name() const
{
    return String();
}

int IconSource::nativePercent() const
{
    return 100;
}

Icon::Icon(std::shared_ptr<IconSource> source, const String& name) : m_source(std::move(source)), m_name(name)
{
}

void Icon::clear()
{
    // Gives up this icon's share; copies of the icon keep the source alive.
    m_source.reset();
    m_name = String();
}

} // namespace ulvo::gui::wx
