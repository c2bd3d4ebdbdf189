#include "shell_identity.h"

#include "ulvo_versioninfo.h"

namespace ryn
{

ulvo::String mainFrameTitle()
{
    const ulvo::VersionRecord& record = ulvo::compiledVersionRecord();
    return ulvo::String(kDisplayName) + L" " + ulvo::String::number(int(record.major)) + L"." +
           ulvo::String::number(int(record.minor)) + L"." + ulvo::String::number(int(record.patch));
}

ulvo::String versionText()
{
    const ulvo::VersionRecord& record = ulvo::compiledVersionRecord();
    return ulvo::String::number(int(record.major)) + L"." + ulvo::String::number(int(record.minor)) + L"." +
           ulvo::String::number(int(record.patch)) + L"." + ulvo::String::number(int(record.build));
}

ulvo::String updateHost()
{
    return ulvo::fromUtf8(RYN_UPDATE_HOST);
}

ulvo::String makerPage()
{
    return ulvo::fromUtf8(RYN_MAKER_PAGE);
}

} // namespace ryn
