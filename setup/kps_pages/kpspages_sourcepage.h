#pragma once
// The page of one kind of input source of a schema-based setup: the items of the type under the
// sources item as a tree, a property form for the selected ones and, for a serial port that drives
// a dash display, the button of the dash display editor.
#include "setup_collectioneditor.h"
#include "setup_itemtreemodels.h"
#include "setup_page.h"

#include "ulvo_guarded.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class wxWindow;

namespace ulvo::gui::wx
{
class Button;
class SplitterLayout;
} // namespace ulvo::gui::wx

namespace ryn
{

namespace kps
{
class PropertyForm;
}

class SetupPageKpsSource : public SetupPageKps
{
public:
    SetupPageKpsSource(SetupEditor* editor, std::uint16_t itemType);
    ~SetupPageKpsSource() override;

    void updateFromSetup() override;
    bool canCopy() override;
    bool canPaste() override;
    void copy() override;
    void paste() override;
    void onSettingsChanged() override;
    ulvo::SettingsProperties stateSettings() override;

    void reload();
    void onEditClicked();
    // The item or its nearest ancestor of the type; none when there is none.
    static BL5_Item findItemOfType(BL5_Item item, std::uint16_t type);

    std::uint16_t itemType() const { return m_itemType; }
    kps::CollectionEditor& collection() { return *m_collection; }
    kps::SourceTreeModel& model() { return m_model; }
    kps::PropertyForm* form() const { return m_form; }
    ulvo::gui::wx::Button* editButton() const { return m_edit; }
    std::size_t openedWindowCount();

private:
    void updateForm();
    void updateEditButton();
    void updateIdFormat();
    void dropDeadWindows();

    std::uint16_t m_itemType;
    kps::SourceTreeModel m_model;
    std::unique_ptr<kps::CollectionEditor> m_collection;
    ulvo::gui::wx::Button* m_edit = nullptr;
    kps::PropertyForm* m_form = nullptr;
    ulvo::gui::wx::SplitterLayout* m_splitter = nullptr;
    BL5_Item m_logger = nullptr;
    std::function<wxWindow*()> m_editAction;
    std::vector<wxWeakRef<wxWindow>> m_opened;
    bool m_updating = false;
};

} // namespace ryn
