#pragma once
// The "CAN" page of a schema-based setup: every CAN bus of the logger with its protocols,
// messages, multiplexors and signals in one tree, a property form for the selection, one
// "Edit CAN Message" frame per message, refreshed with the page and closed when its message goes,
// and the import of a DBC file into a protocol.
#include "setup_collectioneditor.h"
#include "setup_itemtreemodels.h"
#include "setup_page.h"

#include <wx/weakref.h>

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{
class Button;
class SplitterLayout;
} // namespace ulvo::gui::wx

namespace ryn
{

class KpsCanMessageDialog;

namespace kps
{
class PropertyForm;
}

class SetupPageKpsCan : public SetupPageKps
{
public:
    explicit SetupPageKpsCan(SetupEditor* editor);
    ~SetupPageKpsCan() override;

    void updateFromSetup() override;
    void onSettingsChanged() override;
    ulvo::SettingsProperties stateSettings() override;
    // Shows or hides the page's message editors with it.
    bool Show(bool show = true) override;

    void updatePropertyForm();
    void updateButtons();
    // Raises the open editor of the current item's message, else opens one.
    void openMessageEditor();
    // Asks for a DBC file and opens the import into the current item's protocol beside the
    // editor; an import dialog that is still open comes forward instead.
    void importDbc();
    // Where a DBC import of the current item would go; none when it has no protocol of kind 1.
    BL5_Item importProtocol() const;

    kps::CollectionEditor& collection() { return *m_collection; }
    kps::SourceTreeModel& model() { return m_model; }
    kps::PropertyForm* form() const { return m_form; }
    ulvo::gui::wx::Button* importButton() const { return m_import; }
    ulvo::gui::wx::Button* editButton() const { return m_edit; }
    std::vector<KpsCanMessageDialog*> messageEditors();

private:
    void dropDeadEditors();

    kps::SourceTreeModel m_model;
    std::unique_ptr<kps::CollectionEditor> m_collection;
    kps::PropertyForm* m_form = nullptr;
    ulvo::gui::wx::Button* m_import = nullptr;
    ulvo::gui::wx::Button* m_edit = nullptr;
    ulvo::gui::wx::SplitterLayout* m_splitter = nullptr;
    BL5_Item m_logger = nullptr;
    std::vector<wxWeakRef<KpsCanMessageDialog>> m_editors;
    bool m_updating = false;
};

} // namespace ryn
