#pragma once
// The user's favourite folders of one file browser: one link file per favourite in a folder of
// its own, so that they last between runs and can be managed with the file manager.
#include "ulvo_elementmodel.h"
#include "ulvo_shelllink.h"
#include "ulvo_shellpath.h"
#include "ulvo_string.h"

// The favourites folders of the two browsing dialogs, inside the per-user data folder.
inline const ulvo::String kProjectFavourites = L"favourites/project";
inline const ulvo::String kLogFavourites = L"favourites/log";

// `relative` inside the per-user application folder; nothing is made.
ulvo::String favouritesFolder(const ulvo::String& relative);

// One text column: the favourite's name, or its target's display path when it has none.
class ShellLinkTraits : public ulvo::ModelTraits<ulvo::ShellLink>
{
public:
    ShellLinkTraits();
    ulvo::String getDisplayText(const ulvo::ShellLink& link, int column) const override;
};

class FavouriteLinks : public ulvo::DequeModel<ulvo::ShellLink, ShellLinkTraits>
{
public:
    FavouriteLinks();

    // Replaces the rows by the favourites found in `folder`, which is made when missing (a
    // failure leaves the list empty). Files that are no link to an existing place are skipped
    // and left where they are.
    void setFolder(const ulvo::String& folder);
    const ulvo::String& folder() const { return m_folder; }

    // False, and nothing written, for an empty target or a failed write.
    bool add(const ulvo::ShellPath& target, const ulvo::String& name);
    // Writes the link as a new file of the folder and appends it as the last row.
    bool save(ulvo::ShellLink link);

private:
    void load();

    ulvo::String m_folder;
};
