#include "ulvo_icon.h"

#include <utility>

namespace ulvo::gui::wx
{

IconSource::~IconSource() = default;

Icon::Icon(std::shared_ptr<IconSource> source, const String& name) : source_(std::move(source)), name_(name)
{
}

} // namespace ulvo::gui::wx
