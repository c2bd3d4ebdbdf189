#include "log_channellimit.h"

#include "ulvo_archive.h"
#include "ulvocom_var.h"

namespace ryn
{
namespace
{

void serializeLimitChild(ulvo::Archive& archive, const wchar_t* name, ChannelLimit& limit)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(name))
        limit.serialize(archive);
}

} // namespace

void ChannelLimit::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"enabled", enabled);
    archive.namedValue(L"value", value);
    int code = style;
    if (archive.namedValue(L"style", code))
        style = code;
}

std::int32_t ChannelLimits::test(double x) const
{
    if (min.enabled && x < min.value)
        return 1;
    if (max.enabled && x > max.value)
        return 2;
    return 0;
}

std::int32_t ChannelLimits::test(const ulvocom::Var& x) const
{
    return test(x.toDouble());
}

void ChannelLimits::serialize(ulvo::Archive& archive)
{
    serializeLimitChild(archive, L"min", min);
    serializeLimitChild(archive, L"max", max);
}

} // namespace ryn
