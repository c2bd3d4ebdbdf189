/*
 * Keeps a tree of counted items in which a parent owns its children through counted pointers,
 * while a child holds only a raw pointer back. The code that adds, removes, copies or destroys
 * items therefore keeps that back pointer in step with the child list. An item finds its model by
 * climbing to the top item, so a detached subtree has no model and renames there notify nobody.
 * Archiving recurses through the children and uses a class registry to turn types into names on
 * writing and names into new items on reading, so classes must be registered before either
 * happens.
 */
#include "project_items.h"

#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "project_model.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_classregistry.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_storageerror.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <typeindex>

namespace
{

struct FlagName
{
    std::uint32_t value;
    const wchar_t* name;
};

// Both directions of the flag text use this table, and the names end up in text archives. Renaming
// an entry makes text already written lose that flag on reading.
constexpr FlagName kFlagNames[] = {{NonUser, L"NonUser"},
                                   {CanDelete, L"CanDelete"},
                                   {CanRename, L"CanRename"},
                                   {CanAddChildren, L"CanAddChildren"}};

// Built on first use, so a class can be registered at any point of start-up without depending on
// the order in which globals are initialised.
ulvo::ClassRegistry<ProjectItemCreator>& itemClasses()
{
    static ulvo::ClassRegistry<ProjectItemCreator> registry;
    return registry;
}

// Both pictures are made on the first call, whichever is asked for, and then shared by all folders
// without icons of their own.
const ulvo::gui::wx::Icon& sharedFolderIcon(bool open)
{
    static const ulvo::gui::wx::Icon closed = ulvo::gui::wx::ThemedPngIcon(L"icon_folder_closed.png");
    static const ulvo::gui::wx::Icon opened = ulvo::gui::wx::ThemedPngIcon(L"icon_folder_open.png");
    return open ? opened : closed;
}

} // namespace

// For example, 6 has bits 2 and 4 set and gives "CanDelete|CanRename", while 16 matches no entry
// and gives an empty text.
ulvo::String projectItemFlagsText(std::uint32_t flags)
{
    ulvo::String text;
    for (const FlagName& flag : kFlagNames)
    {
        if ((flags & flag.value) == 0)
            continue;
        if (!text.empty())
            text += L"|";
        text += flag.name;
    }
    return text;
}

std::uint32_t projectItemFlagsFromText(const ulvo::String& text)
{
    std::uint32_t flags = 0;
    // The null escape character turns escaping off, so every "|" separates. " CanRename |Other"
    // splits into two parts, of which the first trims to a known name and the second adds nothing,
    // giving 4.
    for (const wxString& part : wxSplit(text, L'|', L'\0'))
    {
        const wxString name = wxString(part).Trim(true).Trim(false);
        for (const FlagName& flag : kFlagNames)
            if (name == flag.name)
                flags |= flag.value;
    }
    return flags;
}

// The node base is built afresh instead of copied, and m_parent stays null, so a clone starts
// detached even when its source hangs in a tree.
ProjectItemItemBase::ProjectItemItemBase(const ProjectItemItemBase& other) : ulvo::ModelIndexNode()
{
    for (const ProjectItemPtr& child : other.m_children)
    {
        ProjectItemPtr copy = child->clone();
        // The derived part of this object is not constructed yet, so the pointer may be stored
        // here but not used.
        copy->m_parent = static_cast<AbstractProjectItem*>(this);
        m_children.push_back(copy);
    }
}

AbstractProjectItem::AbstractProjectItem(const AbstractProjectItem& other)
    : ProjectItemItemBase(other), m_name(other.m_name), m_icon(other.m_icon),
      m_expandedIcon(other.m_expandedIcon), m_flags(other.m_flags), m_expanded(other.m_expanded)
{
}

// Counted pointers held elsewhere can keep a child alive after its parent is gone. Clearing the
// back pointer makes such a child a top item instead of leaving it pointing at freed memory.
AbstractProjectItem::~AbstractProjectItem()
{
    for (const ProjectItemPtr& child : m_children)
        child->m_parent = nullptr;
}

void AbstractProjectItem::activate()
{
    AppMainFrameServices* frame = AppMainFrameServices::instance();
    openView(ownerProject(), frame ? frame->currentWorkPageWindow() : nullptr);
}

wxWindow* AbstractProjectItem::openView(AppProject* project, wxWindow* workPage)
{
    // No item kind of the tree makes a view yet; the lap items of the workspace will.
    return createView(project, workPage);
}

void AbstractProjectItem::setName(const ulvo::String& name)
{
    m_name = name;
    if (ProjectModel* model = ownerModel())
        model->notifyAllChanged();
}

ulvo::String AbstractProjectItem::displayText(int column) const
{
    return column == 0 ? m_name : ulvo::String();
}

ulvo::gui::wx::Icon AbstractProjectItem::icon(int column, wxWindow*) const
{
    return column == 0 ? defaultIcon() : ulvo::gui::wx::Icon();
}

ulvo::gui::wx::Icon AbstractProjectItem::expandedIcon(int column, wxWindow* window) const
{
    return column == 0 ? defaultExpandedIcon() : icon(column, window);
}

// Reads or writes depending on the archive's direction. The expanded state is not archived here.
void AbstractProjectItem::serialize(ulvo::Archive& archive)
{
    ulvo::String name = m_name;
    archive.namedValue(L"name", name);
    // Binary archives keep the number with all its bits, while the others keep flag names, which
    // drop bits missing from the table. On loading, the flags change only when the value was read
    // successfully.
    if (archive.isBinary())
        archive.namedValue(L"flags", m_flags);
    else
    {
        ulvo::String flags = projectItemFlagsText(m_flags);
        if (archive.namedValue(L"flags", flags) && archive.isLoading())
            m_flags = projectItemFlagsFromText(flags);
    }
    // Writing leaves out an empty icon, but reading must always look for one, since the item's
    // current icon says nothing about the archive's content.
    if (archive.isLoading() || !m_icon.isEmpty())
    {
        if (archive.enterChild(L"icon"))
            m_icon.serialize(archive);
        archive.leaveChild();
    }
    if (archive.isLoading() || !m_expandedIcon.isEmpty())
    {
        if (archive.enterChild(L"icon_exp"))
            m_expandedIcon.serialize(archive);
        archive.leaveChild();
    }
    // The name goes through the virtual setName so that overrides run and the model is told. A
    // child being read has no parent yet, so its own call finds no model and sends no
    // notification.
    if (archive.isLoading())
        setName(name);
    serializeChildren(archive);
}

// An item without children writes no "items" entry at all. Reading replaces the current children
// only once that entry has been found.
void AbstractProjectItem::serializeChildren(ulvo::Archive& archive)
{
    if (!archive.isLoading() && m_children.empty())
        return;
    if (archive.enterChild(L"items"))
    {
        if (!archive.isStructured())
            throw ulvo::ArchiveException(ulvo::translate(L"Project items need a structured archive"));
        unsigned length = static_cast<unsigned>(m_children.size());
        if (archive.isLoading())
        {
            clearChildren();
            // The length only reserves space; the iterator decides how many items are read.
            archive.namedValue(L"length", length);
            m_children.reserve(length);
            for (ulvo::Archive::ChildIterator items(archive, L"item"); items.next();)
            {
                ulvo::String className;
                archive.namedValue(L"class", className);
                const ProjectItemCreator* creator = itemClasses().creatorFor(className);
                if (!creator)
                    continue; // an unknown class reads as nothing
                ProjectItemPtr child = (*creator)();
                // The child reads its whole subtree before it is attached, so the model is not
                // notified for each nested item.
                child->serialize(archive);
                appendChild(child);
            }
        }
        else
        {
            if (length != 0)
                archive.namedValue(L"length", length);
            for (const ProjectItemPtr& child : m_children)
            {
                // typeid of the dereferenced pointer yields the item's actual class. A type that
                // was never registered aborts the write with an exception, because its entry could
                // not be read back.
                ulvo::String className = itemClasses().nameOf(typeid(*child));
                if (className.empty())
                    throw ulvo::ArchiveException(ulvo::translate(L"Unrecognized type when writing, '%1'")
                                                     .arg(ulvo::fromUtf8(typeid(*child).name())));
                archive.enterChild(L"item");
                archive.namedValue(L"class", className);
                child->serialize(archive);
                archive.leaveChild();
            }
        }
    }
    archive.leaveChild();
}

void AbstractProjectItem::defineProperties(ulvo::PropertyModel& model)
{
    ulvo::Property* category = model.category(L"item", ulvo::translate(L"Item"));
    const auto description = ulvo::makePropertyDescription(L"", ulvo::translate(L"Name"), L"", 0x200000);
    // The accessors hold a counted pointer to the item, so it outlives its removal from the tree
    // while the properties still exist.
    auto getter = [item = ProjectItemPtr(this)] { return item->name(); };
    // The flag is tested once, when the properties are built. Changing it later does not alter a
    // property that already exists.
    if (m_flags & CanRename)
        model.add(ulvo::makeAccessorProperty(
                      description, getter,
                      [item = ProjectItemPtr(this)](const ulvo::String& text) { item->setName(text); },
                      ulvo::StringPropertyPolicy()),
                  category);
    else
    {
        using ReadOnly = ulvo::PropertyAccessorReadOnly<decltype(getter)>;
        model.add(
            new ulvo::Property2<ReadOnly, ulvo::StringPropertyPolicy>(description, {}, ReadOnly{getter}),
            category);
    }
}

// Only a ProjectItemRoot at the top leads to a model, so the result is null for detached items and
// for clones not yet attached. Callers must check it.
ProjectModel* AbstractProjectItem::ownerModel() const
{
    const AbstractProjectItem* top = this;
    while (top->m_parent)
        top = top->m_parent;
    const auto* root = dynamic_cast<const ProjectItemRoot*>(top);
    return root ? root->model() : nullptr;
}

AppProject* AbstractProjectItem::ownerProject() const
{
    ProjectModel* model = ownerModel();
    return model ? model->project() : nullptr;
}

// Compares addresses in a linear search and returns -1 for an item that is not a direct child.
int AbstractProjectItem::childIndex(const AbstractProjectItem* child) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [child](const ProjectItemPtr& item) { return item.get() == child; });
    return found == m_children.end() ? -1 : static_cast<int>(found - m_children.begin());
}

int AbstractProjectItem::rowInParent() const
{
    return m_parent ? m_parent->childIndex(this) : -1;
}

ProjectItemPtr AbstractProjectItem::childAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_children.size()))
        return nullptr;
    return m_children[row];
}

// An item has one parent at most, so a child of another item is taken out there first. Null is
// ignored, and an item already under this parent keeps its place instead of moving to the end.
// Unlike setName, this does not notify the model, and neither do removeChild and clearChildren.
void AbstractProjectItem::appendChild(const ProjectItemPtr& child)
{
    if (!child || child->m_parent == this)
        return;
    const ProjectItemPtr keep = child;
    if (child->m_parent)
        child->m_parent->removeChild(child.get());
    child->m_parent = this;
    m_children.push_back(child);
}

void AbstractProjectItem::removeChild(const AbstractProjectItem* child)
{
    const int index = childIndex(child);
    if (index < 0)
        return;
    // The list may hold the last reference, so this one keeps the item alive until the erase is
    // done.
    const ProjectItemPtr keep = m_children[index];
    keep->m_parent = nullptr;
    m_children.erase(m_children.begin() + index);
}

void AbstractProjectItem::clearChildren()
{
    // Items that are still referenced elsewhere must not go on naming this one as their parent.
    for (const ProjectItemPtr& child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
}

ulvo::gui::wx::Icon AbstractProjectItemFolder::defaultIcon() const
{
    return ownIcon().isEmpty() ? sharedFolderIcon(false) : ownIcon();
}

// Differs from the base class, which falls back to the closed icon: a folder given only a closed
// icon of its own still shows the shared open picture when expanded.
ulvo::gui::wx::Icon AbstractProjectItemFolder::defaultExpandedIcon() const
{
    return ownExpandedIcon().isEmpty() ? sharedFolderIcon(true) : ownExpandedIcon();
}

// The failure text is used for LoadFailed only, as the tool tip. m_iconName has no initial value
// and stores a bare pointer, so a new state needs a case here that sets it to a string literal.
ProjectItemLoading::ProjectItemLoading(State state, const ulvo::String& failure)
{
    switch (state)
    {
    case State::Loading:
        m_message = ulvo::translate(L"Loading...");
        m_iconName = L"info.png";
        break;
    case State::FileNotFound:
        m_message = ulvo::translate(L"File Not Found");
        m_iconName = L"warning.png";
        break;
    case State::LoadFailed:
        m_message = ulvo::translate(L"Load Failed");
        m_iconName = L"warning.png";
        m_toolTip = failure;
        break;
    }
}

ulvo::gui::wx::Icon ProjectItemLoading::icon(int column, wxWindow*) const
{
    return column == 0 ? ulvo::gui::wx::ThemedPngIcon(m_iconName) : ulvo::gui::wx::Icon();
}

// The type serves the lookup when writing and the name the one when reading, so both must identify
// the same class the creator makes.
void registerProjectItemClass(const std::type_info& type, const ulvo::String& name,
                              ProjectItemCreator creator)
{
    itemClasses().registerClass(std::type_index(type), name, std::move(creator));
}

void registerProjectItemClasses()
{
    // These names are stored in archives. An item saved under a name that is no longer registered
    // is skipped on reading, together with its children.
    registerProjectItemClass(typeid(ProjectItem), L"ProjectItem",
                             [] { return ProjectItemPtr(new ProjectItem); });
    registerProjectItemClass(typeid(ProjectItemFolder), L"ProjectItemFolder",
                             [] { return ProjectItemPtr(new ProjectItemFolder); });
}
