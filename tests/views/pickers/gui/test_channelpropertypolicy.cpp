/*
 * Binds a channel name field to a property and checks that the field, the property and its picker
 * editor stay in step. The fixture loads a log with three channels, builds properties over local
 * fields and records each reported change. Picks go through the picker's real selection dialog,
 * which a hook answers. The tests cover text access, cancelling, the border the host asks for and
 * one editor shared by two owners.
 */
#include "views_channelpicker.h"
#include "views_channelpropertypolicy.h"
#include "views_channelselectiondialog.h"

#include "fake_log_source.h"
#include "modal_answer_hook.h"
#include "pickers_fixture.h"

#include "log_channelsmodel.h"

#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_textedit.h"

#include <string>
#include <vector>

namespace
{

using ryn::ChannelName;
using ryn::ChannelPicker;
using ryn::ChannelPropertyPolicy;

class ChannelPropertyTest : public PickersFixture
{
protected:
    void SetUp() override
    {
        PickersFixture::SetUp();
        ryn::testing::TestLog log;
        for (const wchar_t* name : {L"Speed", L"RPM", L"Throttle"})
            log.channels.push_back(ryn::testing::fakeFixedRateChannel(name, 1000000000, {1, 2, 3}));
        ryn::LogFile* file = project.open(log);
        ASSERT_TRUE(project.awaitLoaded(file));
        project.model().getLayers().setMainLayer(file, -1);
        // The channels model fills after the log has loaded, so the setup waits for its three
        // rows; the row count expected of the picker later depends on them.
        ASSERT_TRUE(project.pumpUntil([&] { return project.getChannelsModel()->rowCount() == 3; }));
    }

    // The property works on the caller's field through the pointer, so the field must outlive it.
    // The tests declare the field first, which makes it go last.
    ulvo::RCPtr<ulvo::Property> channelProperty(ChannelName* field)
    {
        ulvo::RCPtr<ulvo::Property> property = ulvo::makeFieldProperty(
            ulvo::makePropertyDescription("channel", "Channel"), field, ChannelPropertyPolicy(&project));
        // valueChanged belongs to the typed class, not to the general property interface, hence
        // the cast before connecting.
        auto* typed =
            dynamic_cast<ulvo::PropertyBase2<ulvo::IntToType<1>, const ChannelName&, ChannelPropertyPolicy>*>(
                property.get());
        if (typed)
            typed->valueChanged.connect([this](const ChannelName& name) { changes.push_back(name.text()); });
        return property;
    }

    static ChannelPicker* pickerOf(wxWindow* editor)
    {
        auto* picker = dynamic_cast<ChannelPicker*>(editor);
        // A fatal assertion cannot be used in a function that returns a value, so this only
        // records the failure and callers assert again before using the pointer.
        EXPECT_NE(picker, nullptr);
        return picker;
    }

    // Opens the picker's selection dialog and ends it with `answer`, `name` chosen.
    static void pickInDialog(ChannelPicker& picker, const char* name, int answer)
    {
        // The hook is created before the click because the dialog is modal: the answer has to come
        // from inside the call that shows it. The name is selected even for a cancel, so that
        // cancelling has a choice to discard.
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                static_cast<ryn::ChannelSelectionDialog*>(dialog)->selectChannel(name);
                dialog->EndModal(answer);
            });
        picker.ellipsisButton().clicked();
    }

    std::vector<ulvo::String> changes;
};

TEST_F(ChannelPropertyTest, TextIsTheNameAndTextSetsIt)
{
    ChannelName channel(L"Speed");
    const ulvo::RCPtr<ulvo::Property> property = channelProperty(&channel);
    EXPECT_EQ(property->valueText(), L"Speed");
    // Setting the text writes straight into the bound field; there is no separate apply step.
    property->setValue(L"RPM");
    EXPECT_EQ(channel.text(), L"RPM");
    EXPECT_EQ(property->valueVariant().toString(), L"RPM");
}

TEST_F(ChannelPropertyTest, EditorShowsPicksAndWritesBack)
{
    ChannelName channel(L"Speed");
    const ulvo::RCPtr<ulvo::Property> property = channelProperty(&channel);
    ChannelPicker* picker = pickerOf(property->createEditor(nullptr, frame));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedName(), L"Speed");
    EXPECT_EQ(picker->textBox().text(), L"Speed");
    EXPECT_EQ(picker->model().rowCount(), 4) << "the owner's three channels and the empty entry";
    // Without explicit parameters the editor comes without a border, the same as one made for a
    // cell.
    EXPECT_EQ(picker->GetWindowStyleFlag() & wxBORDER_MASK, wxBORDER_NONE);

    pickInDialog(*picker, "Throttle", wxID_OK);
    EXPECT_EQ(channel.text(), L"Throttle");
    EXPECT_EQ(changes, std::vector<ulvo::String>{L"Throttle"});

    // Changes the value behind the editor's back. The picker must follow without writing the name
    // back, so the record grows by exactly one entry, from {Throttle} to {Throttle, RPM}.
    property->setValue(L"RPM");
    EXPECT_EQ(picker->selectedName(), L"RPM") << "a change made elsewhere reaches the editor";
    EXPECT_EQ(changes, (std::vector<ulvo::String>{L"Throttle", L"RPM"})) << "and is not written back again";
}

TEST_F(ChannelPropertyTest, CancelLeavesTheValue)
{
    ChannelName channel(L"Speed");
    const ulvo::RCPtr<ulvo::Property> property = channelProperty(&channel);
    ChannelPicker* picker = pickerOf(property->createEditor(nullptr, frame));
    ASSERT_NE(picker, nullptr);
    pickInDialog(*picker, "RPM", wxID_CANCEL);
    // The dialog had "RPM" selected when it was cancelled; field, picker and change record must
    // all be untouched by it.
    EXPECT_EQ(channel.text(), L"Speed");
    EXPECT_EQ(picker->selectedName(), L"Speed");
    EXPECT_TRUE(changes.empty());
}

TEST_F(ChannelPropertyTest, HostsChooseTheFrame)
{
    ChannelName channel(L"Speed");
    const ulvo::RCPtr<ulvo::Property> property = channelProperty(&channel);
    // Inside a cell the host draws the frame, so the picker has none; standing alone it takes the
    // themed border.
    for (bool cell : {true, false})
    {
        ChannelPicker* picker =
            pickerOf(property->createEditor(ulvo::PropertyEditorParams{nullptr, frame, cell}));
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->GetWindowStyleFlag() & wxBORDER_MASK, cell ? wxBORDER_NONE : wxBORDER_THEME);
    }
}

TEST_F(ChannelPropertyTest, DisagreeingOwnersShowMultipleAndAPickSetsBoth)
{
    ChannelName first(L"Speed");
    ChannelName second(L"RPM");
    const ulvo::RCPtr<ulvo::Property> items[] = {channelProperty(&first), channelProperty(&second)};
    // The combined property covers both items, so one editor serves two fields.
    const ulvo::RCPtr<ulvo::Property> multi = items[0]->createMulti(items, 2);
    ASSERT_TRUE(multi);
    ChannelPicker* picker = pickerOf(multi->createEditor(nullptr, frame));
    ASSERT_NE(picker, nullptr);
    // Differing values leave the text empty and show the marker only as a hint, so it cannot be
    // taken for a channel name.
    EXPECT_EQ(picker->textBox().text(), L"");
    EXPECT_EQ(ulvo::String(picker->textBox().GetHint()), L"{Multiple}");
    // Picks the name the first owner already has. That owner sees no difference, yet the pick must
    // still reach the second one and replace "RPM".
    pickInDialog(*picker, "Speed", wxID_OK);
    EXPECT_EQ(first.text(), L"Speed");
    EXPECT_EQ(second.text(), L"Speed") << "the first owner already held the pick";
}

} // namespace
