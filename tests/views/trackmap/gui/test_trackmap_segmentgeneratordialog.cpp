/*
 * Opens the segment generator dialog and checks its title, width and default settings, then
 * changes them the way a user would. A spin box clamps what lies outside its range, and
 * settingsChanged reports the edits. Ticking the check box greys out the spin boxes and their unit
 * labels, and unticking it brings the spin boxes back.
 */
#include "trackmap_segmentgeneratordialog.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"

#include <cstdlib>
#include <string>

namespace
{

// Finds direct children only, in the order the parent lists them, so spins[1] and spins[3] below
// depend on the order of the dialog's spin boxes.
template<class T>
std::vector<T*> childrenOf(wxWindow* parent)
{
    std::vector<T*> found;
    for (wxWindow* child : parent->GetChildren())
        if (auto* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
    return found;
}

class SegmentGeneratorDialogTest : public ShownFrameFixture
{
protected:
    // The program's application, so that the dialog takes the system's colours.
    ScopedUlvoApp app;
};

TEST_F(SegmentGeneratorDialogTest, DefaultsAndSplitMarkersDisableTheSettings)
{
    auto* dialog = new ryn::TrackSegmentGeneratorDialog(frame);
    dialog->Show();
    settle();
    // A picture of the screen for a person to look at.
    if (const char* shot = std::getenv("RYN_TEST_SHOT"))
    {
        EXPECT_EQ(std::system((std::string("import -window root '") + shot + "'").c_str()), 0);
    }
    EXPECT_EQ(dialog->GetTitle(), "Generate Track Segments");
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));
    // Its controls are narrower than its title: the window manager's bar, with its icon and
    // three buttons, still shows the whole title ("Generate T...k Segments" before).
    const wxFont bold = dialog->GetFont().Bold();
    int titleWidth = 0;
    int lineHeight = 0;
    dialog->GetTextExtent(dialog->GetTitle(), &titleWidth, &lineHeight, nullptr, nullptr, &bold);
    // Four line heights leave room for the icon and the three buttons: a title 180 pixels wide in
    // an 18-pixel font needs 252.
    EXPECT_GE(dialog->GetSize().x, titleWidth + 4 * lineHeight);
    EXPECT_EQ(dialog->minimumSegmentSize(), 50);
    EXPECT_EQ(dialog->maximumTurnRadius(), 300);
    EXPECT_EQ(dialog->windowSize(), 20);
    EXPECT_EQ(dialog->stepSize(), 2);
    EXPECT_FALSE(dialog->fromSplitMarkers());

    int changes = 0;
    dialog->settingsChanged.connect(dialog, [&changes] { ++changes; });
    const std::vector<ulvo::gui::wx::SpinBoxDouble*> spins = childrenOf<ulvo::gui::wx::SpinBoxDouble>(dialog);
    ASSERT_EQ(spins.size(), 4u);
    // 0.01 lies below the smallest radius, so the box takes 0.1 instead.
    spins[1]->setValue(0.01);
    EXPECT_EQ(dialog->maximumTurnRadius(), 0.1) << "the range holds";
    spins[3]->setValue(5);
    EXPECT_EQ(dialog->stepSize(), 5);
    EXPECT_GE(changes, 2);

    const std::vector<ulvo::gui::wx::CheckBox*> boxes = childrenOf<ulvo::gui::wx::CheckBox>(dialog);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->GetLabel(), "Calulate from split markers");
    const int before = changes;
    boxes[0]->SetValue(true);
    EXPECT_TRUE(dialog->fromSplitMarkers());
    EXPECT_EQ(changes, before + 1);
    int enabledLabels = 0;
    // Counts the labels ending in "]" that are still enabled; other labels may stay enabled.
    for (ulvo::gui::wx::Label* label : childrenOf<ulvo::gui::wx::Label>(dialog))
        enabledLabels += label->IsEnabled() && label->GetLabel().EndsWith("]");
    EXPECT_EQ(enabledLabels, 0);
    for (ulvo::gui::wx::SpinBoxDouble* spin : spins)
        EXPECT_FALSE(spin->IsEnabled());
    boxes[0]->SetValue(false);
    for (ulvo::gui::wx::SpinBoxDouble* spin : spins)
        EXPECT_TRUE(spin->IsEnabled());
    dialog->Destroy();
    // Destroy only queues a top-level window; it is deleted when events run.
    runPosted();
}

} // namespace
