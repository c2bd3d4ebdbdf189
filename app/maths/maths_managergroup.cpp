/*
 * Builds the groups of the maths manager's tree, giving each its own empty pair of row models, and
 * supplies the folder's icon.
 */
#include "maths_managergroup.h"

#include "ulvo_gui_wx_resourceicons.h"

MathManagerGroup::MathManagerGroup(int kind, const ulvo::String& name, const ryn::MathLibrary* library,
                                   ryn::LogFilePtr logFile)
    : kind(kind), name(name), library(library), logFile(std::move(logFile)),
      channels(std::make_shared<MathMgrChannelModel>()),
      lookupTables(std::make_shared<MathMgrLookupTableModel>())
{
}

// Answers the icon role for the folder alone, picking the picture from the node's expanded flag;
// other requests get an empty variant.
ulvo::Variant MathManagerGroupModel::data(const ulvo::ModelIndex& index, int role) const
{
    const MathManagerGroupNode* node = nodeOf(index);
    if (role != ulvo::RoleIcon || node == nullptr || node->value.kind != MathManagerGroup::kFileLocalFolder)
        return ulvo::Variant();
    return ulvo::Variant(
        ulvo::gui::wx::FindPngIcon(std::string(node->expanded ? "folder-open.png" : "folder-closed.png")));
}
