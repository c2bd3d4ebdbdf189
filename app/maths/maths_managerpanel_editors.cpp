// The editors the maths manager opens on its rows, and the lookup of the row behind a log channel.
#include "maths_managerpanel.h"

#include "maths_luteditor.h"

#include "log_channel.h"
#include "maths_matheditor.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"

#include <algorithm>

// Finds the group whose library holds the channel's guid, then the row with that guid. Null,
// non-maths and unknown channels give an empty pointer. The call can also fill a group's rows, so
// it is more than a plain lookup.
MathMgrChannelPtr MathManagerPanel::findChannelRow(const ryn::LogChannelPtr& channel)
{
    if (!channel)
        return MathMgrChannelPtr();
    const ryn::LogChannelInfoPtr info = channel->getInfo();
    if (!info || info->flags.maths == 0)
        return MathMgrChannelPtr();
    MathManagerGroupNode* found = nullptr;
    // Nodes without a library are passed over, which also means that the group found below has one
    // to fill its rows from.
    const auto holds = [&](const MathManagerGroupNode* node)
    { return node->value.library && node->value.library->findChannel(info->guid); };
    // Each level's children first, then inside each child.
    std::vector<MathManagerGroupNode*> level{&m_groupsModel.root()};
    // Only children are tested, not the root itself. Once a match is found, the inner loop's
    // condition stops further tests and this loop ends.
    while (!found && !level.empty())
    {
        std::vector<MathManagerGroupNode*> next;
        for (MathManagerGroupNode* parent : level)
        {
            for (int i = 0; i < parent->childCount() && !found; ++i)
            {
                if (holds(parent->child(i)))
                    found = parent->child(i);
                next.push_back(parent->child(i));
            }
        }
        level.swap(next);
    }
    if (!found)
        return MathMgrChannelPtr();
    MathManagerGroup& group = found->value;
    // A group that was never shown holds no rows yet.
    if (group.channels->count() == 0)
    {
        // The current group is filled through showCurrentGroup(), so the panel shows it too;
        // another group gets its rows without a change of view.
        if (currentGroup() == &group)
            showCurrentGroup();
        else
            fillGroup(group, *group.library);
    }
    for (int i = 0; i < group.channels->count(); ++i)
    {
        if (group.channels->element(i)->definition()->guid == info->guid)
            return group.channels->element(i);
    }
    return MathMgrChannelPtr();
}

void MathManagerPanel::editChannel(const ryn::LogChannelPtr& channel, wxWindow* parent)
{
    if (MathMgrChannelPtr row = findChannelRow(channel))
        openChannelEditor(*row, parent);
}

void MathManagerPanel::openChannelEditor(MathMgrChannel& row, wxWindow* parent)
{
    // The row's address identifies its editor, so a row that already has one gets the same window
    // back instead of a second one.
    ryn::MathEditor* editor = ryn::MathEditor::findEditor(&row);
    if (!editor)
    {
        editor = new ryn::MathEditor(editorParent(parent), ulvo::translate(L"Edit Channel"), &row,
                                     ryn::MathEditor::kChannelFields);
        editor->setMathInfoProvider(m_project);
    }
    const ryn::LogChannelInfoPtr& definition = row.definition();
    editor->setName(definition->name);
    editor->setUnits(definition->units);
    const double low = definition->minimum();
    const double high = definition->maximum();
    editor->setRange(std::min(low, high), std::max(low, high));
    editor->setAutoScale(definition->flags.autoRange != 0);
    editor->setResample(definition->flags.resample != 0, definition->resampleMs);
    // The modified mark is cleared after the fields are filled and only for a window not yet on
    // show; one already open keeps its mark.
    if (!editor->IsShown())
    {
        editor->setModified(false);
        editor->Show();
    }
    editor->Raise();
    editor->SetFocus();
}

// A window inside the manager stands for the manager itself: the editor opens over it, centred,
// and the window manager hands it the keyboard as the manager's own.
wxWindow* MathManagerPanel::editorParent(wxWindow* parent)
{
    // A null parent is returned as null, and a window without a top-level parent is returned
    // itself.
    wxWindow* top = parent ? wxGetTopLevelParent(parent) : nullptr;
    return top ? top : parent;
}

void MathManagerPanel::onEditLookupTable()
{
    MathManagerGroup* group = currentGroup();
    if (!group)
        return;
    const std::vector<int> rows = selectedRows(lookupTableGrid(), group->lookupTables->count());
    if (rows.empty())
        return;
    editLookupTable(group->lookupTables->element(rows.front()), this);
}

void MathManagerPanel::editLookupTable(const MathMgrLookupTablePtr& row, wxWindow* parent)
{
    const ryn::MathLibrary* library = currentLibrary();
    MathLutEditorDialog* dialog = MathLutEditorDialog::create(parent);
    if (!dialog || !row || !library)
        return;
    // The dialog keeps the library's identifier beside the function, so that an apply reaches this
    // library even if another group is current by then.
    dialog->load(row->function, library->identifier());
    dialog->applied.connect(this, [this](MathLutEditorDialog* edited) { onLookupTableEdited(*edited); });
    dialog->show();
}

void MathManagerPanel::onLookupTableEdited(MathLutEditorDialog& dialog)
{
    // The function is copied out first, so the update works on a fixed state rather than on the
    // dialog's own.
    const ryn::MathFunction function(dialog.function());
    lookupTableEdited(function, dialog.libraryUuid());
}
