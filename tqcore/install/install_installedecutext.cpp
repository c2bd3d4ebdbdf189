#include "install_installedecutext.h"

#include "ulvo_datetime.h"
#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"

#include <cwctype>

namespace tqcore
{

namespace
{

void appendIdentityLine(ulvo::String& text, const ulvocom::EcuIdentity& identity, const char* key,
                        const wchar_t* format, bool& any)
{
    if (!identity.has(key))
        return;
    text += ulvo::translate(format).arg(identity.getString(key)).toString();
    any = true;
}

} // namespace

ulvo::String InstalledEcuInfoText(const ulvocom::InstalledEcu& row)
{
    const ulvocom::EcuIdentity& identity = row.identity;
    ulvo::String text = ulvo::translate(L"%0\n\n").arg(identity.toString());
    bool any = false;
    appendIdentityLine(text, identity, "DefinitionType", L"Type: %0\n", any);
    appendIdentityLine(text, identity, "EPK", L"EPK: %0\n", any);
    appendIdentityLine(text, identity, "ModelBuildID", L"BuildID: %0\n", any);
    for (const auto& [name, version] : identity.modelVersions())
    {
        text += ulvo::translate(L"%0: %1\n")
                    .arg(ulvo::fromUtf8(name.c_str()))
                    .arg(ulvo::fromUtf8(version.c_str()))
                    .toString();
        any = true;
    }
    if (any)
        text += L"\n";
    text += ulvo::translate(L"Original Path:\n");
    text += ulvo::translate(L"%0\n").arg(row.original_path).toString();
    text += L"\n";
    text += ulvo::translate(L"Installed Path:\n");
    text += ulvo::translate(L"%0\n").arg(ulvocom::EcuInstall::installedPath(row)).toString();
    if (row.file_time != 0)
        text += ulvo::translate(L"\nModified date: %0\n").arg(InstalledEcuDateText(row)).toString();
    return text;
}

ulvo::String InstalledEcuDateText(const ulvocom::InstalledEcu& row)
{
    return row.file_time == 0 ? ulvo::String() : ulvo::fileTimeText(row.file_time);
}

ulvo::String InstalledEcuFileText(const ulvocom::InstalledEcu& row)
{
    if (!row.original_path.empty())
        return ulvo::fs::fileName(row.original_path);
    const ulvo::String path = ulvocom::EcuInstall::installedPath(row);
    return StripHexSuffix(ulvo::fs::stem(path)) + ulvo::fs::extension(path);
}

ulvo::String StripHexSuffix(const ulvo::String& stem)
{
    const std::wstring whole = stem.ToStdWstring();
    const std::wstring_view text(whole);
    const std::size_t dash = text.rfind(L'-');
    if (dash == std::wstring_view::npos || dash + 1 == text.size())
        return stem;
    for (const wchar_t c : text.substr(dash + 1))
        if (!std::iswxdigit(static_cast<wint_t>(c)) || c > 0x7F)
            return stem;
    return ulvo::String(std::wstring(text.substr(0, dash)));
}

bool InstalledEcuVersionLess(const ulvocom::InstalledEcu& a, const ulvocom::InstalledEcu& b)
{
    return a.identity.version() < b.identity.version();
}

} // namespace tqcore
