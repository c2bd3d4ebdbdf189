#include "logger_factorymodel.h"

#include "ulvo_stringarg.h"

#include <wx/settings.h>

namespace ryn
{

LoggerFactoryModelTraits::LoggerFactoryModelTraits()
{
    Column& column = addColumn(ulvo::String());
    column.textFunction = [](const ulvo::RCPtr<const LoggerFactory>& factory)
    { return factory ? factory->name() : placeholderText(); };
    column.flagsFunction = [](const ulvo::RCPtr<const LoggerFactory>& factory) -> ulvo::ItemFlags
    { return factory ? ulvo::ItemSelectable | ulvo::ItemDefaultBit : ulvo::ItemNoFlags; };
    column.roleValueMap[ulvo::RoleTextColour] =
        [](const ulvo::RCPtr<const LoggerFactory>& factory, std::uint32_t& colour)
    {
        if (factory)
            return false;
        colour = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT).GetRGB();
        return true;
    };
    column.bindValue(ulvo::RoleSortValue, [this](const ulvo::RCPtr<const LoggerFactory>& factory)
                     { return ulvo::Variant(getDisplayText(factory, 0)); });
}

ulvo::String LoggerFactoryModelTraits::getDisplayText(const ulvo::RCPtr<const LoggerFactory>& factory,
                                                      int) const
{
    return factory ? factory->name() : placeholderText();
}

ulvo::String LoggerFactoryModelTraits::placeholderText()
{
    return ulvo::translate(L"Logger Not Detected");
}

} // namespace ryn
