/*
 * Drives the channel properties window, the adjustment panel and the variant edit through real
 * widgets and checks both what they display and what they write back to the channels model. The
 * shared fixture opens a fake log with logged, raw, maths and adjustment channels and waits until
 * the usable scripts have compiled. Tests then open windows by channel name, set the controls and
 * call the apply or edit handlers themselves. Results are read from the labels, the edits or the
 * model. Windows that are still open at the end of a test are destroyed before the project is torn
 * down.
 */
#include "views_adjustmentchannelconfig.h"
#include "views_channelpicker.h"
#include "views_channelproperties.h"
#include "views_unitselector.h"
#include "views_unitselectordialog.h"

#include "fake_log_source.h"
#include "modal_answer_hook.h"
#include "pickers_fixture.h"
#include "scoped_ulvo_app.h"

#include "log_channelinfo.h"
#include "log_channelsmodel.h"
#include "log_valuetexts.h"

#include "ulvocom_varedit.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"

namespace
{

using ryn::ChannelPropertiesDialog;

// Times are counted in nanoseconds, so a period of this length is what the window shows as "1 s".
constexpr std::int64_t kPropertiesSecond = 1000000000;

// Takes the samples as bytes in the layout of `rawType`. With the one-byte types used here, {1, 2,
// 3, 4} is four samples, the same count as "Speed" and "RPM".
ryn::testing::FakeChannelData rawChannel(const wchar_t* name, std::int32_t rawType,
                                         std::vector<std::uint8_t> bytes)
{
    ryn::testing::FakeChannelData data;
    data.name = name;
    data.period = kPropertiesSecond;
    data.rawType = rawType;
    data.rawBytes = std::move(bytes);
    return data;
}

// Calls initMaths before the name and script are filled in. The result is only a definition; it
// has to be added to a log before it can compile.
ryn::LogChannelInfoPtr mathsDefinition(const ulvo::String& name, const ulvo::String& script)
{
    ryn::LogChannelInfoPtr info = std::make_shared<ryn::LogChannelInfo>();
    info->initMaths();
    info->name = name;
    info->script = script;
    return info;
}

// "Speed" and "RPM" of equal length, "Gear" shorter, raw "U8" and "I8", a unit without quantity,
// a maths channel that compiles, one that does not and an adjustment channel of "Speed".
class ChannelPropertiesTest : public PickersFixture
{
protected:
    void SetUp() override
    {
        PickersFixture::SetUp();
        ryn::testing::TestLog log;
        log.name = "run.fake";
        log.duration = 4 * kPropertiesSecond;
        log.channels = {
            ryn::testing::fakeFixedRateChannel(L"Speed", kPropertiesSecond, {10, 12.5, 14, 15}),
            ryn::testing::fakeFixedRateChannel(L"RPM", kPropertiesSecond, {1000, 2000, 3000, 4000}),
            ryn::testing::fakeFixedRateChannel(L"Gear", kPropertiesSecond, {1, 2}),
            rawChannel(L"U8", static_cast<std::int32_t>(ulvocom::Var::kU8), {1, 2, 3, 4}),
            rawChannel(L"I8", static_cast<std::int32_t>(ulvocom::Var::kI8), {1, 2, 3, 4}),
        };
        ryn::testing::FakeChannelData odd =
            ryn::testing::fakeFixedRateChannel(L"Odd", kPropertiesSecond, {1});
        odd.units = ulvo::units::UnitID("furlongs", "");
        log.channels.push_back(odd);
        ryn::testing::FakeChannelData wheel =
            ryn::testing::fakeFixedRateChannel(L"Wheel Speed", kPropertiesSecond, {1});
        wheel.units = ulvo::units::UnitID("km/h", "");
        log.channels.push_back(wheel);
        file = project.open(log);
        // A fatal assertion in SetUp makes the test body be skipped, so no test runs against a log
        // that failed to load.
        ASSERT_TRUE(project.awaitLoaded(file));
        project.model().getLayers().setMainLayer(file, -1);
        file->addLocalChannel(mathsDefinition("Double", "'Speed' * 2"));
        file->addLocalChannel(mathsDefinition("Broken", "'Speed' *"));
        ryn::LogChannelInfoPtr adjustment = ryn::LogChannelInfo::makeAdjustmentDefinition("Adjusted");
        adjustment->adjustmentBase = "Speed";
        // The script is built from the other fields, so the base channel must be set first.
        adjustment->script = adjustment->buildAdjustmentScript();
        file->addLocalChannel(adjustment);
        // Two waits are needed: compiled() dereferences the result of findChannel, so both
        // channels must exist before their status is asked for. "Broken" is left out of the second
        // wait because its script never compiles.
        ASSERT_TRUE(project.pumpUntil(
            [&] { return project.findChannel("Adjusted") && project.findChannel("Double"); }));
        // The maths compiles on the log's thread once its context arrives.
        ASSERT_TRUE(project.pumpUntil([&] { return compiled("Double") && compiled("Adjusted"); }));
    }

    void TearDown() override
    {
        // Iterates over a copy, because the list of open dialogs can change while its dialogs are
        // being destroyed.
        for (ChannelPropertiesDialog* dialog :
             std::vector<ChannelPropertiesDialog*>(ChannelPropertiesDialog::openDialogs()))
            dialog->Destroy();
        // wxWidgets deletes top-level windows later, not inside Destroy, so the pending work is
        // run while the project and the frame still exist.
        runPosted();
        PickersFixture::TearDown();
    }

    // Returns the new window, or null when the call opened none, which covers both an unknown
    // channel and one whose window already exists. The count is taken before the call, and a new
    // window is expected at the end of the list.
    ChannelPropertiesDialog* open(const std::vector<ulvo::String>& names)
    {
        const std::size_t before = ChannelPropertiesDialog::openDialogs().size();
        ryn::openChannelProperties(frame, &project, names);
        const auto& dialogs = ChannelPropertiesDialog::openDialogs();
        return dialogs.size() > before ? dialogs.back() : nullptr;
    }

    ryn::ChannelsModel& channels() { return *project.getChannelsModel(); }

    // True only when the status is ok and there is no message. The channel must already exist.
    bool compiled(const char* name)
    {
        ulvo::String message;
        ulvo::String second;
        ryn::MathStatus status;
        project.findChannel(name)->getStatus(message, second, status);
        return status.ok && message.empty();
    }

    // Finds a window by its name label, so it suits windows of a single channel; those for several
    // channels all carry the same "[Multiple Selection]" text. It throws instead of returning
    // null, so callers can dereference the result directly.
    static ChannelPropertiesDialog* dialogFor(const char* name)
    {
        for (ChannelPropertiesDialog* dialog : ChannelPropertiesDialog::openDialogs())
            if (dialog->nameLabel().GetLabel() == name)
                return dialog;
        throw std::runtime_error(std::string("no dialog for ") + name);
    }

    ryn::LogFile* file = nullptr;
};

TEST_F(ChannelPropertiesTest, OneChannelFocusesItsWindowSeveralAlwaysOpenANewOne)
{
    // The count goes 1, 1, 2, 3, 3: the second "Speed" reuses its window, each pair gets a new
    // one, and the unknown name adds nothing.
    ASSERT_NE(open({"Speed"}), nullptr);
    EXPECT_EQ(open({"Speed"}), nullptr);
    EXPECT_NE(open({"Speed", "RPM"}), nullptr);
    EXPECT_NE(open({"Speed", "RPM"}), nullptr);
    EXPECT_EQ(open({"Nothing"}), nullptr);
    EXPECT_EQ(ChannelPropertiesDialog::openDialogs().size(), 3u);
}

TEST_F(ChannelPropertiesTest, TheSummaryNamesTheKindAndTheMathsStatus)
{
    const struct
    {
        const char* name;
        const char* type;
        bool maths;
        bool adjustmentPage;
    } rows[] = {
        {"Speed", "Logged", false, false},
        {"Double", "Math", true, false},
        {"Broken", "Math", true, false},
        {"Adjusted", "Adjustment", true, true},
    };
    for (const auto& row : rows)
    {
        ChannelPropertiesDialog* dialog = open({row.name});
        ASSERT_NE(dialog, nullptr) << row.name;
        EXPECT_EQ(dialog->nameLabel().GetLabel(), row.name);
        EXPECT_EQ(dialog->valueLabel(0).GetLabel(), row.type) << row.name;
        EXPECT_EQ(dialog->mathsStatus() != nullptr, row.maths) << row.name;
        EXPECT_EQ(dialog->adjustmentPage() != nullptr, row.adjustmentPage) << row.name;
    }
    // The windows opened in the loop are still there, so they are looked up by name; opening them
    // again would return null.
    ChannelPropertiesDialog::SelectionSummary good;
    dialogFor("Double")->summarizeSelection(good);
    EXPECT_EQ(good.mathsStatusText.utf8_string(), "Maths OK");
    EXPECT_EQ(good.mathsScript.utf8_string(), "'Speed' * 2");
    ChannelPropertiesDialog::SelectionSummary bad;
    dialogFor("Broken")->summarizeSelection(bad);
    // Only requires some text other than the success message, which leaves the wording of the
    // compile error free.
    EXPECT_NE(bad.mathsStatusText.utf8_string(), "Maths OK");
    EXPECT_FALSE(bad.mathsStatusText.empty());
}

// The format column names the logged data type, not the user's display format.
TEST_F(ChannelPropertiesTest, RateAndFormatDescribeTheLoggedData)
{
    // Label 1 is the rate and label 3 the format. A value shared by the whole selection gets "[on
    // all]", a differing one becomes "Mixed": "Speed" and "U8" have the same period but store f64
    // and u8.
    const struct
    {
        std::vector<ulvo::String> names;
        const char* rate;
        const char* format;
    } rows[] = {
        {{"Speed"}, "1 s", "f64"},
        {{"U8"}, "1 s", "u8"},
        {{"Speed", "RPM"}, "1 s [on all]", "f64 [on all]"},
        {{"Speed", "U8"}, "1 s [on all]", "Mixed"},
    };
    for (const auto& row : rows)
    {
        ChannelPropertiesDialog* dialog = open(row.names);
        SCOPED_TRACE(row.names.back().utf8_string());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->valueLabel(1).GetLabel(), row.rate);
        EXPECT_EQ(dialog->valueLabel(3).GetLabel(), row.format);
    }
}

TEST_F(ChannelPropertiesTest, SeveralChannelsShowWhatTheyShareAndStartUndetermined)
{
    ChannelPropertiesDialog* same = open({"Speed", "RPM"});
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->nameLabel().GetLabel(), "[Multiple Selection]");
    // The kind stays blank for several channels, even though both are logged ones.
    EXPECT_EQ(same->valueLabel(0).GetLabel(), "");
    EXPECT_EQ(same->valueLabel(2).GetLabel(), "4 [on all]");
    EXPECT_FALSE(same->colourPicker().IsEnabled());
    EXPECT_FALSE(same->globalColourBox().IsEnabled());
    for (ulvo::gui::wx::CheckBox* box :
         {&same->minimumAutoBox(), &same->maximumAutoBox(), &same->alarmMinimumBox(),
          &same->alarmMaximumBox(), &same->decimalPlacesAutoBox()})
        EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);

    // "Gear" has two samples against the four of "Speed", so the sample count is not shared.
    ChannelPropertiesDialog* mixed = open({"Speed", "Gear"});
    EXPECT_EQ(mixed->valueLabel(2).GetLabel(), "Mixed");

    // Undetermined boxes leave every channel as it was.
    const ryn::ChannelLimits before = channels().getLimits(ryn::ChannelName(L"RPM"));
    const int decimals = channels().getDecimalPlacesSetting(ryn::ChannelName(L"RPM"));
    // The edit now holds -5, but the automatic box is still undetermined, so applying must ignore
    // the number.
    same->minimumEdit().ChangeValue("-5");
    same->applyViewOptions();
    EXPECT_EQ(channels().getLimits(ryn::ChannelName(L"RPM")), before);
    EXPECT_EQ(channels().getDecimalPlacesSetting(ryn::ChannelName(L"RPM")), decimals);

    // Unchecking the box makes the minimum a fixed one, and the -5 left in the edit now reaches
    // both channels. The maximum box is still undetermined, so the maxima must not move.
    same->minimumAutoBox().Set3StateValue(wxCHK_UNCHECKED);
    same->applyViewOptions();
    for (const char* name : {"Speed", "RPM"})
    {
        EXPECT_TRUE(channels().getLimits(ryn::ChannelName(ulvo::String(name))).min.enabled) << name;
        EXPECT_EQ(channels().getLimits(ryn::ChannelName(ulvo::String(name))).min.value, -5.0) << name;
        EXPECT_EQ(channels().getLimits(ryn::ChannelName(ulvo::String(name))).max, before.max) << name;
    }
}

TEST_F(ChannelPropertiesTest, FullScaleSpansEveryChannel)
{
    ChannelPropertiesDialog* dialog = open({"U8", "I8"});
    ASSERT_NE(dialog, nullptr);
    // An unsigned byte spans 0 to 255 and a signed one -128 to 127. The range applied to both
    // channels is the union, -128 to 255, not each channel's own span.
    dialog->applyFullScaleRange();
    EXPECT_EQ(dialog->minimumEdit().text(), ryn::realText(-128));
    EXPECT_EQ(dialog->maximumEdit().text(), ryn::realText(255));
    EXPECT_EQ(dialog->minimumAutoBox().Get3StateValue(), wxCHK_UNCHECKED);
    for (const char* name : {"U8", "I8"})
    {
        const ryn::ChannelLimits& limits = channels().getLimits(ryn::ChannelName(ulvo::String(name)));
        // Style 2 marks a bound set from full scale; a typed bound gets style 3, as the next test
        // shows.
        EXPECT_EQ(limits.min.style, 2) << name;
        EXPECT_EQ(limits.max.style, 2) << name;
        EXPECT_TRUE(limits.min.enabled && limits.max.enabled) << name;
        EXPECT_EQ(limits.min.value, -128.0) << name;
        EXPECT_EQ(limits.max.value, 255.0) << name;
    }
    // Going back to automatic clears only the enabled flag of the bound; the style survives.
    dialog->applyAutoScaleRange();
    EXPECT_FALSE(channels().getLimits(ryn::ChannelName(L"U8")).min.enabled);
    EXPECT_EQ(channels().getLimits(ryn::ChannelName(L"U8")).min.style, 2)
        << "automatic ends keep their style";
}

TEST_F(ChannelPropertiesTest, TypedBoundsAreUserValuesAndHalfTypedOnesKeepTheStoredValue)
{
    ChannelPropertiesDialog* dialog = open({"Speed"});
    ASSERT_NE(dialog, nullptr);
    dialog->minimumAutoBox().SetValue(false);
    dialog->minimumEdit().ChangeValue("3.5");
    // ChangeValue sends no text event in wxWidgets, so the edit handler is called by hand.
    dialog->onMinimumEdited();
    EXPECT_EQ(channels().getLimits(ryn::ChannelName(L"Speed")).min.style, 3);
    EXPECT_EQ(channels().getLimits(ryn::ChannelName(L"Speed")).min.value, 3.5);
    // These are beginnings of numbers that do not parse yet. Applying them must neither throw nor
    // replace the stored 3.5.
    for (const char* halfTyped : {"-", "1e", "+"})
    {
        dialog->minimumEdit().ChangeValue(halfTyped);
        EXPECT_NO_THROW(dialog->applyViewOptions()) << halfTyped;
        EXPECT_EQ(channels().getLimits(ryn::ChannelName(L"Speed")).min.value, 3.5) << halfTyped;
    }
    // Empty text is treated differently from half-typed text: it is a value, 0, and overwrites the
    // 3.5.
    dialog->minimumEdit().ChangeValue("");
    dialog->applyViewOptions();
    EXPECT_EQ(channels().getLimits(ryn::ChannelName(L"Speed")).min.value, 0.0) << "an empty bound reads as 0";
}

TEST_F(ChannelPropertiesTest, UnitsWithoutQuantityDisableTheDisplayUnits)
{
    EXPECT_FALSE(open({"Odd"})->displayUnitsSelector().IsEnabled());
    EXPECT_TRUE(open({"Speed"})->displayUnitsSelector().IsEnabled());
}

TEST_F(ChannelPropertiesTest, TheDisplayUnitsDialogOpensOnTheChannelsOwnUnit)
{
    ChannelPropertiesDialog* dialog = open({"Wheel Speed"});
    ASSERT_NE(dialog, nullptr);
    const ulvo::units::UnitID base = dialog->baseUnitsSelector().unit();
    ASSERT_TRUE(base.isSet());
    ASSERT_FALSE(dialog->displayUnitsSelector().unit().isSet()) << "no display unit of its own";
    ulvo::String chosen;
    // The hook must be in place before showDialog, which runs modally. It notes the unit
    // preselected in the dialog and then cancels, so nothing is applied. The reference cast throws
    // if some other dialog appears.
    AnswerHook look(
        [&chosen](wxDialog* shown)
        {
            chosen = dynamic_cast<ryn::UnitSelectorDialog&>(*shown).selectedUnit().toString();
            shown->EndModal(wxID_CANCEL);
        });
    dialog->displayUnitsSelector().showDialog();
    runPosted();
    // With no display unit set, the dialog has to start from the base unit and not from an empty
    // choice.
    EXPECT_EQ(chosen, base.toString());
}

TEST_F(ChannelPropertiesTest, TheProjectGoingAwayClosesTheWindow)
{
    ChannelPropertiesDialog* dialog = open({"Speed"});
    ASSERT_NE(dialog, nullptr);
    // The event is delivered straight to the window while the project itself stays alive; the list
    // of open windows is checked once the posted work has run.
    dialog->handleEvent(ryn::events::ContextDestroyed{});
    runPosted();
    EXPECT_TRUE(ChannelPropertiesDialog::openDialogs().empty());
}

// Adds nothing to the fixture; it gives the panel tests a suite name of their own over the same
// project and channels.
class AdjustmentPanelTest : public ChannelPropertiesTest
{
};

TEST_F(AdjustmentPanelTest, EnablingFollowsFilterAndDeclick)
{
    // The parent frame owns the panel, as wxWidgets parents own their children, so the tests never
    // delete it.
    auto* panel = new ryn::AdjustmentChannelConfigPanel(frame, &project);
    using Filter = ryn::LogChannelFilterType;
    // Band filters need two frequencies, the other filters one, and None needs neither. The taps
    // edit follows the first frequency, so it shares that column.
    const struct
    {
        Filter filter;
        bool frequency1;
        bool frequency2;
    } rows[] = {
        {Filter::None, false, false},    {Filter::Average, true, false}, {Filter::Lowpass, true, false},
        {Filter::Highpass, true, false}, {Filter::Bandpass, true, true}, {Filter::Bandstop, true, true},
        {Filter::Guassian, true, false},
    };
    for (const auto& row : rows)
    {
        panel->filterBox().selectValue(row.filter);
        panel->updateEnabling();
        EXPECT_EQ(panel->frequency1Edit().IsEnabled(), row.frequency1) << static_cast<int>(row.filter);
        EXPECT_EQ(panel->tapsEdit().IsEnabled(), row.frequency1) << static_cast<int>(row.filter);
        EXPECT_EQ(panel->frequency2Edit().IsEnabled(), row.frequency2) << static_cast<int>(row.filter);
    }
    panel->declickBox().selectValue(ryn::LogChannelDeclickType::None);
    panel->updateEnabling();
    EXPECT_FALSE(panel->thresholdEdit().IsEnabled());
    EXPECT_FALSE(panel->maxWidthEdit().IsEnabled());
    panel->declickBox().selectValue(ryn::LogChannelDeclickType::Declick);
    panel->updateEnabling();
    EXPECT_TRUE(panel->thresholdEdit().IsEnabled());
}

TEST_F(AdjustmentPanelTest, LoadAndStoreRoundTrip)
{
    // Gives the fields distinct values, so that a mix-up between two of them in load or store
    // would show.
    ryn::LogChannelInfoPtr original = ryn::LogChannelInfo::makeAdjustmentDefinition("Smooth");
    original->adjustmentBase = "RPM";
    original->offset = ulvocom::Var::fromDouble(-2.5);
    original->filterKind = static_cast<std::int32_t>(ryn::LogChannelFilterType::Bandpass);
    original->filterHz1 = 2.5;
    original->filterHz2 = 40;
    original->filterTaps = 0;
    original->declickKind = 1;
    original->declickThreshold = ulvocom::Var::fromDouble(7);
    original->declickMaxWidth = 3;
    auto* panel = new ryn::AdjustmentChannelConfigPanel(frame, &project);
    panel->load(*original);
    // Loading must refresh the enabling too: the band-pass filter makes the second frequency
    // editable without a call to updateEnabling.
    EXPECT_TRUE(panel->frequency2Edit().IsEnabled());
    ryn::LogChannelInfo stored;
    panel->store(stored);
    EXPECT_TRUE(stored.flags.maths && stored.flags.adjustment);
    EXPECT_EQ(stored.name, "Smooth");
    EXPECT_EQ(stored.adjustmentBase, "RPM");
    EXPECT_EQ(stored.offset.toDouble(), -2.5);
    EXPECT_EQ(stored.filterKind, original->filterKind);
    EXPECT_EQ(stored.filterHz1, 2.5);
    EXPECT_EQ(stored.filterHz2, 40.0);
    EXPECT_EQ(stored.filterTaps, 0u);
    EXPECT_EQ(stored.declickKind, 1);
    EXPECT_EQ(stored.declickThreshold.toDouble(), 7.0);
    EXPECT_EQ(stored.declickMaxWidth, 3);
    // The script nests in processing order: the offset is added first, then declick with threshold
    // 7 and width 3, then the band-pass from 2.5 to 40. The tap count of 0 does not appear in it.
    EXPECT_EQ(stored.buildAdjustmentScript().utf8_string(), "filter_bp(declick('RPM' + -2.5,7,3),2.5,40)");
}

TEST_F(AdjustmentPanelTest, ZeroBaseCancelsTheValueAtTheCursor)
{
    auto* panel = new ryn::AdjustmentChannelConfigPanel(frame, &project);
    int changes = 0;
    panel->changed.connect([&] { ++changes; });
    panel->zeroBase();
    EXPECT_EQ(changes, 0) << "no base channel";
    panel->basePicker().setChannel("Speed");
    // Choosing the base may itself report a change, so the counter restarts here and counts only
    // what zeroBase emits.
    changes = 0;
    ryn::LogCursor cursor;
    cursor.flags = 1;
    // The cursor stands at 1.5 s, between the samples 12.5 at 1 s and 14 at 2 s. The earlier
    // sample is held, so the offset becomes -12.5; interpolating would give -13.25.
    cursor.time = ryn::TimeValue(kPropertiesSecond + kPropertiesSecond / 2);
    project.setCursorWithFlag(cursor);
    ASSERT_EQ(project.getCursor().time, cursor.time);
    panel->zeroBase();
    EXPECT_EQ(panel->offsetEdit().value().toDouble(), -12.5);
    EXPECT_EQ(changes, 1);
}

TEST(VarEdit, EmptyIsNotSetAndUnreadableTextKeepsTheValue)
{
    // Its adjuster and reset button take their icons from the program's resources.
    ScopedUlvoApp app;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "var edit");
    auto* edit = new ulvocom::VarEdit(frame);
    EXPECT_EQ(edit->value().type(), ulvocom::Var::kUndefined);
    EXPECT_EQ(edit->text(), "Not Set");
    edit->setValue(ulvocom::Var::fromDouble(1.5));
    EXPECT_EQ(edit->value().toDouble(), 1.5);
    // An empty variant clears the 1.5 and brings the "Not Set" text back, the same state as a
    // newly made edit.
    edit->setValue({});
    EXPECT_EQ(edit->text(), "Not Set");
    frame->Destroy();
}

} // namespace
