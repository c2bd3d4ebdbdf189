/*
 * Checks the rows that edit an item's layout anchors and the dialog around them. A test sets the
 * stored anchors, changes a row's controls, calls applyRow as the user interface would, and then
 * looks at the anchor and at the applied, rejected or changed signals. It also covers references
 * that would form a loop, and items that die while the panel is open.
 */
#include "workspace_anchorlayoutdialog.h"
#include "workspace_layoutanchorpanel.h"

#include "anchored_test_item.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_comboboxnative.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_numberedits.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using ulvo::testing::AnchoredTestItem;
using Side = ulvo::AnchorLayout::Side;

// Two items, "gauge" (edited) and "other", in a 600 x 400 container.
class LayoutAnchorsTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // The order here is the order of the names in the reference lists, where the edited item
        // is left out.
        container.items = {gauge.get(), other.get()};
        container.width = 600;
        container.height = 400;
    }

    // A reference to the stored anchor itself, so a test can prepare it and later see what a row
    // wrote into it.
    ulvo::LayoutAnchor& anchorOf(AnchoredTestItem& item, int side)
    {
        return *item.anchorLayout().anchor(side);
    }

    std::unique_ptr<AnchoredTestItem> gauge = std::make_unique<AnchoredTestItem>("gauge");
    std::unique_ptr<AnchoredTestItem> other = std::make_unique<AnchoredTestItem>("other");
    ulvo::AnchorContainer container;
};

TEST_F(LayoutAnchorsTest, SwitchingUnitsKeepsTheAnchorInPlace)
{
    ulvo::LayoutAnchor& left = anchorOf(*gauge, Side::Left);
    // Set before the panel is made, so that its rows start from these values.
    left.distance = 120;
    left.enabled = true;
    ulvo::LayoutAnchor& top = anchorOf(*gauge, Side::Top);
    top.distance = 100;
    LayoutAnchorsPanel panel(frame, *gauge, container);
    int applied = 0;
    panel.applied.connect([&] { ++applied; });

    LayoutAnchorPanel& row = panel.row(Side::Left);
    EXPECT_TRUE(row.enableBox()->GetValue());
    // Entry 0 is pixels and entry 1 is percent. With a width of 600 the distance 120 is stored as
    // 120 / 600 = 0.2 and shown as 20; switching back gives 0.2 * 600 = 120.
    row.unitChoice()->SetSelection(1);
    row.applyRow();
    EXPECT_TRUE(left.relative);
    EXPECT_DOUBLE_EQ(left.distance, 0.2);
    EXPECT_DOUBLE_EQ(row.distanceEdit()->GetValue(), 20);
    row.unitChoice()->SetSelection(0);
    row.applyRow();
    EXPECT_FALSE(left.relative);
    EXPECT_DOUBLE_EQ(left.distance, 120);
    EXPECT_EQ(applied, 2);

    // Top and bottom are fractions of the height.
    panel.row(Side::Top).unitChoice()->SetSelection(1);
    panel.row(Side::Top).applyRow();
    // 100 / 400 = 0.25; the width would have given a sixth.
    EXPECT_DOUBLE_EQ(top.distance, 0.25);

    // An unchanged row applies nothing; a zero extent gives zero.
    row.applyRow();
    EXPECT_EQ(applied, 3);
    // No fraction can be formed from a width of zero, so the distance becomes 0 and no division
    // takes place.
    container.width = 0;
    row.unitChoice()->SetSelection(1);
    row.applyRow();
    EXPECT_DOUBLE_EQ(left.distance, 0);
}

TEST_F(LayoutAnchorsTest, ACircularReferenceIsRefusedAndTheRowShowsTheStoredAnchorAgain)
{
    // "other" already hangs on "gauge", so hanging "gauge" on "other" would close a loop.
    anchorOf(*other, Side::Top).target = gauge.get();
    LayoutAnchorsPanel panel(frame, *gauge, container);
    int applied = 0;
    int rejected = 0;
    panel.applied.connect([&] { ++applied; });
    panel.rejected.connect([&] { ++rejected; });

    ulvo::gui::wx::ComboBoxNative& references = *panel.row(Side::Top).referenceChoice();
    EXPECT_EQ(references.items(), (std::vector<ulvo::String>{L"<none>", L"other"}))
        << "never the item itself";
    references.SetSelection(1);
    panel.row(Side::Top).applyRow();
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(anchorOf(*gauge, Side::Top).target.get(), nullptr);
    EXPECT_EQ(references.GetSelection(), 0);

    // The other way round is fine; the left row then shows its choice.
    ulvo::gui::wx::ComboBoxNative& leftReferences = *panel.row(Side::Left).referenceChoice();
    // Without this link there is no loop left, and "other" may be chosen.
    anchorOf(*other, Side::Top).target = nullptr;
    leftReferences.SetSelection(1);
    panel.row(Side::Left).applyRow();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(anchorOf(*gauge, Side::Left).target.get(), other.get());
    panel.refreshAll();
    EXPECT_EQ(leftReferences.GetSelection(), 1);

    // A referenced item that died shows as an empty name.
    other.reset();
    panel.refreshAll();
    EXPECT_EQ(leftReferences.items(), (std::vector<ulvo::String>{L"<none>", L""}));
    EXPECT_EQ(leftReferences.GetSelection(), 0);

    // The centre row has only its box, applied at once.
    LayoutAnchorPanel& centre = panel.row(Side::Centre);
    // There is no distance control on this row, so code that walks all the rows has to check for
    // null.
    EXPECT_EQ(centre.distanceEdit(), nullptr);
    centre.enableBox()->SetValue(true);
    centre.applyRow();
    EXPECT_TRUE(anchorOf(*gauge, Side::Centre).enabled);
}

TEST_F(LayoutAnchorsTest, TheDialogEditsTheMinimumSizeAndReportsRefusals)
{
    gauge->minWidth = 40;
    gauge->minHeight = 30;
    // This link starts at the left side, yet it blocks the right side of "gauge" below: the loop
    // is judged by items and not by sides.
    anchorOf(*other, Side::Left).target = gauge.get();
    auto* dialog = new AnchorLayoutDialog(frame, L"Edit Layout Anchors: gauge", *gauge, container);
    int changed = 0;
    dialog->changed.connect([&] { ++changed; });
    EXPECT_EQ(dialog->minWidthEdit()->GetValue(), 40u);
    EXPECT_EQ(dialog->minHeightEdit()->GetValue(), 30u);

    // Raises the edit's signal as typing would. Only the height is written; the width must not be
    // overwritten along with it.
    dialog->minHeightEdit()->valueChanged(120);
    EXPECT_EQ(gauge->minHeight, 120);
    EXPECT_EQ(gauge->minWidth, 40);
    EXPECT_EQ(changed, 1);

    gauge->minWidth = 64;
    // A change made directly on the item appears in the edits only after a refresh.
    dialog->refresh();
    EXPECT_EQ(dialog->minWidthEdit()->GetValue(), 64u);

    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        dialog->anchorsPanel()->row(Side::Right).referenceChoice()->SetSelection(1);
        dialog->anchorsPanel()->row(Side::Right).applyRow();
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"The selection cannot be applied.");
    }
    // A refused anchor is reported in a box and is not announced as a change.
    EXPECT_EQ(changed, 1);

    // Once the item is gone nothing is written, yet the change is still announced.
    gauge.reset();
    dialog->minWidthEdit()->valueChanged(99);
    EXPECT_EQ(changed, 2);
    dialog->refresh();
    // With no item to read from, the edits show 0 and not the last values, 64 and 120.
    EXPECT_EQ(dialog->minWidthEdit()->GetValue(), 0u);
    EXPECT_EQ(dialog->minHeightEdit()->GetValue(), 0u);
    dialog->Destroy();
}

} // namespace
