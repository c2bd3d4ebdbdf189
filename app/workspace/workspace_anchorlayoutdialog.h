#pragma once
// Edits how one item of an anchored layout is placed: its minimum size and its five anchors.
// Modeless and without OK or Cancel: every edit goes to the item at once. It holds the item
// weakly; once the item is gone edits change nothing and the fields read 0.
#include "workspace_layoutanchorpanel.h"

#include "ulvo_gui_wx_dialog.h"

namespace ulvo::gui::wx
{
class UIntEdit;
}

class AnchorLayoutDialog : public ulvo::gui::wx::Dialog
{
public:
    AnchorLayoutDialog(wxWindow* parent, const ulvo::String& title, ulvo::IAnchorLayoutItem& item,
                       ulvo::AnchorContainer& container);
    ~AnchorLayoutDialog() override;

    // After the item was moved or resized.
    void refresh();

    ulvo::gui::wx::UIntEdit* minWidthEdit() const { return m_minWidthEdit; }
    ulvo::gui::wx::UIntEdit* minHeightEdit() const { return m_minHeightEdit; }
    LayoutAnchorsPanel* anchorsPanel() const { return m_anchorsPanel; }

    // After every change the dialog applied.
    ulvo::Signal<> changed;

private:
    void onMinimumChanged(bool width, unsigned long long value);

    ulvo::GuardedPtr<ulvo::IAnchorLayoutItem> m_item;
    ulvo::AnchorContainer& m_container;
    ulvo::gui::wx::UIntEdit* m_minWidthEdit = nullptr;
    ulvo::gui::wx::UIntEdit* m_minHeightEdit = nullptr;
    LayoutAnchorsPanel* m_anchorsPanel = nullptr;
};
