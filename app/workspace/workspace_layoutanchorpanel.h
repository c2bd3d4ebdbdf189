#pragma once
// Editors of the anchors of one item of an anchored layout: a row per anchor (enable, distance,
// pixels or percent, the item it is relative to) and the five rows laid out as a compass. Every
// change is applied to the item at once, unless it would make the anchors depend on each other
// in a circle; then it is refused and the row shows the stored anchor again.
#include "ulvo_anchorlayout.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

#include <array>
#include <vector>

namespace ulvo::gui::wx
{
class CheckBox;
class ComboBoxNative;
class DoubleEdit;
} // namespace ulvo::gui::wx

class LayoutAnchorPanel : public ulvo::gui::wx::Panel
{
public:
    // `anchors` is the edited item's, `side` which of its anchors this row shows.
    LayoutAnchorPanel(wxWindow* parent, ulvo::IAnchorLayoutItem& item, int side,
                      ulvo::AnchorContainer& container);

    void refreshRow();
    // Reads the controls into a new anchor and applies it when the item's anchors accept it.
    void applyRow();

    ulvo::gui::wx::CheckBox* enableBox() const { return m_enableBox; }
    ulvo::gui::wx::DoubleEdit* distanceEdit() const { return m_distanceEdit; }
    ulvo::gui::wx::ComboBoxNative* unitChoice() const { return m_unitChoice; }
    ulvo::gui::wx::ComboBoxNative* referenceChoice() const { return m_referenceChoice; }

    ulvo::Signal<> applied;
    ulvo::Signal<> rejected;

private:
    const ulvo::LayoutAnchor& stored() const;
    double containerExtent() const;

    ulvo::GuardedPtr<ulvo::IAnchorLayoutItem> m_item;
    int m_side;
    ulvo::AnchorContainer& m_container;
    ulvo::gui::wx::CheckBox* m_enableBox = nullptr;
    ulvo::gui::wx::DoubleEdit* m_distanceEdit = nullptr;
    ulvo::gui::wx::ComboBoxNative* m_unitChoice = nullptr;
    ulvo::gui::wx::ComboBoxNative* m_referenceChoice = nullptr;
    // The item of each reference entry; entry 0, "<none>", is the container.
    std::vector<ulvo::GuardedPtr<ulvo::IAnchorLayoutItem>> m_references;
    // Filling the controls must not apply them again.
    bool m_refreshing = false;
};

class LayoutAnchorsPanel : public ulvo::gui::wx::Panel
{
public:
    LayoutAnchorsPanel(wxWindow* parent, ulvo::IAnchorLayoutItem& item, ulvo::AnchorContainer& container);

    // After the item was moved or resized.
    void refreshAll();
    LayoutAnchorPanel& row(int side) const { return *m_rows.at(static_cast<std::size_t>(side)); }

    ulvo::Signal<> applied;
    ulvo::Signal<> rejected;

private:
    std::array<LayoutAnchorPanel*, ulvo::AnchorLayout::kSideCount> m_rows{};
};
