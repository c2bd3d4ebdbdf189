#pragma once
// The tabbed workspace as a three-level tree: the tab groups of the document panel's bar, their
// tabs, and the windows docked on each tab's work page. It follows the panel's change signal and
// keeps nothing of its own beyond the panel.
#include "dock_windowinfo.h"

#include "ulvo_guarded.h"
#include "ulvo_model.h"
#include "ulvo_modelselection.h"
#include "ulvo_uuid.h"

#include <optional>
#include <vector>

class AppPanel;
class MainDocumentPanel;

// A tab row's node holds its group; a window row's node holds its tab's page.
class WindowsListModelPrivate : public ulvo::ModelIndexNode
{
public:
    WindowsListModelPrivate(const ulvo::Uuid& group, wxWindow* page) : groupId(group), page(page) {}
    bool equals(const ulvo::ModelIndexNode& other) const override;

    ulvo::Uuid groupId;
    wxWindow* page;
};

class WindowsListModel : public ulvo::Model
{
public:
    enum class Kind
    {
        None,
        Group,
        Tab,
        Window
    };

    explicit WindowsListModel(MainDocumentPanel& panel);
    ~WindowsListModel() override;

    MainDocumentPanel* panel() const { return m_panel.get(); }
    Kind kindOf(const ulvo::ModelIndex& index) const;
    DockedWindowInfo* infoAt(const ulvo::ModelIndex& index) const;
    wxWindow* pageAt(const ulvo::ModelIndex& index) const;
    std::optional<ulvo::Uuid> groupIdAt(const ulvo::ModelIndex& index) const;
    ulvo::ModelIndex indexOfPage(wxWindow* page) const;
    ulvo::ModelIndex indexOfGroup(const ulvo::Uuid& id) const;

    void show(const ulvo::ModelIndex& index);
    void rename(const ulvo::ModelIndex& index);
    void deleteItems(const ulvo::ModelSelection& selection);

    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    bool hasChildren(const ulvo::ModelIndex& index) const override;
    bool mayHaveChildren(const ulvo::ModelIndex& index) const override;
    bool isValid(const ulvo::ModelIndex& index) const override;
    ulvo::ModelIndex index(int row, int column,
                           const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::ModelIndex parent(const ulvo::ModelIndex& index) const override;

private:
    // The window records of a tab's page, built first when the page was not yet.
    std::vector<DockedWindowInfo*> infosOfPage(wxWindow* page) const;
    std::vector<wxWindow*> tabsOfGroup(int group) const;

    ulvo::GuardedPtr<MainDocumentPanel> m_panel;
};
