#include "filebrowser_favouritelinks.h"

#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_scan.h"
#include "ulvo_stringarg.h"
#include "ulvo_uuid.h"

#include <vector>

namespace
{

const ulvo::String kLinkPattern = L"*.desktop";

ulvo::String linkText(const ulvo::ShellLink& link)
{
    return link.description().empty() ? link.target().displayPath() : link.description();
}

} // namespace

ulvo::String favouritesFolder(const ulvo::String& relative)
{
    return ulvo::fs::join(ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, false), relative);
}

ShellLinkTraits::ShellLinkTraits()
{
    addColumn(ulvo::translate(L"Name")).textFunction = linkText;
}

ulvo::String ShellLinkTraits::getDisplayText(const ulvo::ShellLink& link, int) const
{
    return linkText(link);
}

FavouriteLinks::FavouriteLinks() = default;

void FavouriteLinks::setFolder(const ulvo::String& folder)
{
    clear();
    m_folder = folder;
    ulvo::fs::createDirectories(m_folder);
    load();
}

void FavouriteLinks::load()
{
    std::vector<ulvo::String> files;
    ulvo::fs::scanFolder(m_folder, kLinkPattern, files);
    for (const ulvo::String& file : files)
    {
        ulvo::ShellLink link;
        if (link.load(file))
            append(link);
    }
}

bool FavouriteLinks::add(const ulvo::ShellPath& target, const ulvo::String& name)
{
    ulvo::ShellLink link;
    link.setTarget(target);
    link.setDescription(name);
    return save(link);
}

bool FavouriteLinks::save(ulvo::ShellLink link)
{
    ulvo::Uuid id;
    if (m_folder.empty() || !link.target().isValid() || !ulvo::Uuid::create(id))
        return false;
    if (!link.save(ulvo::fs::join(m_folder, ulvo::uuidToString(id) + L".desktop")))
        return false;
    append(link);
    return true;
}
