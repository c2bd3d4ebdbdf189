#pragma once
// One node of the maths manager's group tree: the project-global library, the "File Local"
// folder, or one log file's own library, with the rows its pages show once it was current.
#include "maths_managerrows.h"

#include "log_file.h"
#include "log_mathlibrary.h"

#include "ulvo_ttreemodel.h"

#include <memory>

class MathManagerGroup
{
public:
    enum Kind : int
    {
        kGlobal = 1,
        kFileLocalFolder = 2,
        kFileLocal = 3,
    };

    MathManagerGroup() = default;
    MathManagerGroup(int kind, const ulvo::String& name, const ryn::MathLibrary* library,
                     ryn::LogFilePtr logFile = ryn::LogFilePtr());

    int kind = 0;
    ulvo::String name;
    const ryn::MathLibrary* library = nullptr;
    ryn::LogFilePtr logFile;
    // Shared between copies of the group, so that a node's copy sees the same rows.
    std::shared_ptr<MathMgrChannelModel> channels;
    std::shared_ptr<MathMgrLookupTableModel> lookupTables;
};

using MathManagerGroupNode = ulvo::TTreeModelValueNode<MathManagerGroup>;

class MathManagerGroupTraits
{
public:
    int columnCount() const { return 1; }
    ulvo::String columnTitle(int) const { return ulvo::String(); }
    ulvo::String cellText(const MathManagerGroupNode& node, const ulvo::ModelIndex&) const
    {
        return node.value.name;
    }
};

// The folder shows its open or closed icon; the groups their names.
class MathManagerGroupModel : public ulvo::ModelTreeTemplate<MathManagerGroup, MathManagerGroupTraits>
{
public:
    ulvo::Variant data(const ulvo::ModelIndex& index, int role) const override;
};
