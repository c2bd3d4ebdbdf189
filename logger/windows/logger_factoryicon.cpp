#include "logger_factoryicon.h"

#include "ulvo_gui_wx_resourceicons.h"

namespace ryn
{

ulvo::gui::wx::Icon loggerIcon(const LoggerIconName& name)
{
    if (name.picture.empty())
        return {};
    return name.themed ? ulvo::gui::wx::ThemedPngIcon(name.picture)
                       : ulvo::gui::wx::LoadPngIcon(ulvo::toUtf8(name.picture));
}

ulvo::gui::wx::Icon loggerIcon(const LoggerFactory* factory)
{
    return factory ? loggerIcon(factory->icon()) : ulvo::gui::wx::Icon();
}

} // namespace ryn
