#pragma once
// The picture of a logger factory's icon name, made here so that the factories stay free of
// window code.
#include "logger_loggerfactory.h"

#include "ulvo_icon.h"

namespace ryn
{

ulvo::gui::wx::Icon loggerIcon(const LoggerIconName& name);
// The empty icon for no factory.
ulvo::gui::wx::Icon loggerIcon(const LoggerFactory* factory);

} // namespace ryn
