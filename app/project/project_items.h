#pragma once
// The items of the project tree: counted nodes that model indexes point at. The model answers
// every query about a row (text, icon, tool tip, span, colour, renaming) from its item. User-made
// items archive themselves under the class names of a process-wide registry.
#include "log_rangevariant.h"

#include "ulvo_icon.h"
#include "ulvo_modelindex.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <vector>

class wxWindow;

namespace ulvo
{
class Archive;
class PropertyModel;
} // namespace ulvo

namespace ulvo::gui::wx
{
class MenuPopup;
}

namespace ryn
{
class LogFile;
}

class AbstractProjectItem;
class AppProject;
class ProjectModel;

using ProjectItemPtr = ulvo::RCPtr<AbstractProjectItem>;

enum ProjectItemFlags : std::uint32_t
{
    NonUser = 1,
    CanDelete = 2,
    CanRename = 4,
    CanAddChildren = 8,
};

// The flag names joined by "|" in ascending bit order; unknown bits are left out.
ulvo::String projectItemFlagsText(std::uint32_t flags);
// The known names of a "|"-separated text, each trimmed; unknown names are ignored.
std::uint32_t projectItemFlagsFromText(const ulvo::String& text);

class ProjectItemItemBase : public ulvo::ModelIndexNode
{
public:
    ProjectItemItemBase() = default;
    // Clones every child of `other`; the clones' parent is the copy.
    ProjectItemItemBase(const ProjectItemItemBase& other);
    ProjectItemItemBase& operator=(const ProjectItemItemBase&) = delete;

    AbstractProjectItem* parentItem() const { return m_parent; }
    const std::vector<ProjectItemPtr>& children() const { return m_children; }

protected:
    friend class AbstractProjectItem;

    AbstractProjectItem* m_parent = nullptr;
    std::vector<ProjectItemPtr> m_children;
};

class AbstractProjectItem : public ProjectItemItemBase
{
public:
    AbstractProjectItem() = default;
    AbstractProjectItem(const AbstractProjectItem& other);
    ~AbstractProjectItem() override;

    virtual ProjectItemPtr clone() const = 0;

    virtual void showNotes() {}
    virtual void setAsMainLayer() {}
    virtual void toggleLayer() {}
    virtual void addLayer() {}
    virtual void removeLayer() {}
    virtual void closeLog() {}
    virtual void zoomToItem() {}
    virtual void onDoubleClick() { activate(); }
    virtual void refreshName() {}
    virtual void activate();
    // Adds the view `createView` makes to the page and makes it the page's current window.
    virtual wxWindow* openView(AppProject* project, wxWindow* workPage);
    virtual wxWindow* createView(AppProject* project, wxWindow* workPage) { return nullptr; }

    const ulvo::String& name() const { return m_name; }
    // Tells the owning model that its data changed.
    virtual void setName(const ulvo::String& name);
    virtual ulvo::String displayText(int column) const;
    virtual ulvo::gui::wx::Icon icon(int column, wxWindow* window) const;
    virtual ulvo::gui::wx::Icon expandedIcon(int column, wxWindow* window) const;
    // Column 0 spans both columns of the tree.
    virtual int columnSpan(int column) const { return column == 0 ? 2 : 0; }
    virtual bool cellColour(int column, int role, std::uint32_t& colour) const { return false; }
    virtual ulvo::gui::wx::Icon defaultIcon() const { return m_icon; }
    virtual ulvo::gui::wx::Icon defaultExpandedIcon() const
    {
        return m_expandedIcon.isEmpty() ? defaultIcon() : m_expandedIcon;
    }
    virtual void serialize(ulvo::Archive& archive);
    virtual void defineProperties(ulvo::PropertyModel& model);
    virtual void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu) {}
    virtual ulvo::String toolTip() const { return {}; }
    virtual ryn::TRange<ryn::TimeValue> timeRange() const { return {}; }
    // -6: no lap at all.
    virtual int lapIndex() const { return -6; }
    virtual ryn::LogFile* logFile() const { return nullptr; }
    virtual void setExpanded(bool expanded) { m_expanded = expanded ? 1 : 0; }
    bool isExpanded() const { return m_expanded != 0; }

    std::uint32_t flags() const { return m_flags; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }
    void setIcon(const ulvo::gui::wx::Icon& icon) { m_icon = icon; }
    void setExpandedIconField(const ulvo::gui::wx::Icon& icon) { m_expandedIcon = icon; }
    const ulvo::gui::wx::Icon& ownIcon() const { return m_icon; }
    const ulvo::gui::wx::Icon& ownExpandedIcon() const { return m_expandedIcon; }

    // The model of the tree this item hangs in, through its top item; null outside a tree.
    ProjectModel* ownerModel() const;
    AppProject* ownerProject() const;
    int childIndex(const AbstractProjectItem* child) const;
    int rowInParent() const;
    ProjectItemPtr childAt(int row) const;
    void appendChild(const ProjectItemPtr& child);
    void removeChild(const AbstractProjectItem* child);
    void clearChildren();

private:
    void serializeChildren(ulvo::Archive& archive);

    ulvo::String m_name;
    ulvo::gui::wx::Icon m_icon;
    ulvo::gui::wx::Icon m_expandedIcon;
    std::uint32_t m_flags = 0;
    int m_expanded = 1;
};

class ProjectItem : public AbstractProjectItem
{
public:
    ProjectItemPtr clone() const override { return new ProjectItem(*this); }
};

class AbstractProjectItemFolder : public AbstractProjectItem
{
public:
    // The item's own icons when set, else the shared closed and open folder pictures.
    ulvo::gui::wx::Icon defaultIcon() const override;
    ulvo::gui::wx::Icon defaultExpandedIcon() const override;
};

class ProjectItemFolder : public AbstractProjectItemFolder
{
public:
    ProjectItemPtr clone() const override { return new ProjectItemFolder(*this); }
};

// The invisible top of the tree: the way from any item to its model and project.
class ProjectItemRoot : public AbstractProjectItem
{
public:
    explicit ProjectItemRoot(ProjectModel* model) : m_model(model) {}
    ProjectItemPtr clone() const override { return new ProjectItemRoot(*this); }
    ProjectModel* model() const { return m_model; }

private:
    ProjectModel* m_model;
};

// Stands in for the children of a log that cannot show its laps.
class ProjectItemLoading : public AbstractProjectItem
{
public:
    enum class State
    {
        Loading,
        FileNotFound,
        LoadFailed,
    };

    ProjectItemLoading(State state, const ulvo::String& failure = ulvo::String());
    ProjectItemPtr clone() const override { return new ProjectItemLoading(*this); }

    ulvo::String displayText(int column) const override { return m_message; }
    ulvo::gui::wx::Icon icon(int column, wxWindow*) const override;
    ulvo::String toolTip() const override { return m_toolTip; }

private:
    ulvo::String m_message;
    ulvo::String m_toolTip;
    const wchar_t* m_iconName;
};

// Makes user items while a tree is read: an empty item of its kind.
using ProjectItemCreator = std::function<ProjectItemPtr()>;
void registerProjectItemClass(const std::type_info& type, const ulvo::String& name,
                              ProjectItemCreator creator);
// "ProjectItem" and "ProjectItemFolder"; called once at start-up.
void registerProjectItemClasses();
