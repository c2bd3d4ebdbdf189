#include "gauges_tachoconfigdialog.h"
#include "gauges_tachoconfiggeneral.h"
#include "gauges_tachoconfigpages.h"
#include "gauges_tachogauge.h"
#include "gauges_thresholdspanel.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "scoped_ulvo_app.h"
#include "scratch_folder.h"
#include "settings_usersettings.h"
#include "shown_frame_fixture.h"
#include "views_channelpicker.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_filebrowseedit.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_propertymodel.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ryn::TachoConfigDialog;
using ryn::TachoConfigGeneral;
using ryn::TachoFlag;
using ryn::TachoInteger;
using ryn::TachoReal;
using ulvo::String;
using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::SpinBoxDouble;

void addTachoPngHandler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

class TachoDialogHostPanel : public AppPanel
{
public:
    explicit TachoDialogHostPanel(wxWindow* parent) : AppPanel(parent, 0, "AppPanel") {}
    void serialize(ulvo::Archive&) override {}
};

class TachoConfigDialogTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        app.app().resources().addTable(programImageResources());
        host = new TachoDialogHostPanel(frame);
        gauge = std::make_unique<ryn::TachoGauge>(host);
        gauge->configure();
        dialog = gauge->configDialog();
        ASSERT_NE(dialog, nullptr);
        settle();
    }
    void TearDown() override
    {
        gauge.reset();
        ShownFrameFixture::TearDown();
    }

    TachoConfigGeneral& general() { return dialog->generalPage(); }
    ryn::TachoStyle& style() { return gauge->renderer().style(); }

    // As the toolkit reports a user's click on the box.
    static void click(CheckBox& box)
    {
        box.SetValue(!box.GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(box.GetValue() ? 1 : 0);
        box.ProcessWindowEvent(event);
    }
    // Typed into the spin's edit and committed with Enter.
    static void type(SpinBoxDouble& spin, const String& text)
    {
        ASSERT_TRUE(spin.setText(text)) << text.utf8_string();
    }
    static void type(ulvo::gui::wx::TextEdit& edit, const String& text)
    {
        edit.SetFocus();
        edit.SelectAll();
        edit.WriteText(text);
        edit.commit();
    }
    // Saves the window when RYN_TACHO_DIALOG_PNG names a folder.
    void savePicture(const char* name)
    {
        const char* folder = std::getenv("RYN_TACHO_DIALOG_PNG");
        if (!folder)
            return;
        dialog->Raise();
        dialog->Update();
        settle();
        addTachoPngHandler();
        capture(dialog).SaveFile(wxString(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    ScopedUlvoApp app;
    projecttest::RecordingFrame mainFrame;
    TachoDialogHostPanel* host = nullptr;
    std::unique_ptr<ryn::TachoGauge> gauge;
    TachoConfigDialog* dialog = nullptr;
};

TEST_F(TachoConfigDialogTest, TheTabsInTheirOrderAndOkHides)
{
    ulvo::gui::wx::TabControl& tabs = dialog->tabs();
    ASSERT_EQ(tabs.pageCount(), 5);
    const char* labels[] = {"General", "Thesholds", "Colours", "Appearance", "Background"};
    const char* files[] = {"general", "thresholds", "colours", "appearance", "background"};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(tabs.tabDescription(tabs.pageAt(i)).title.utf8_string(), labels[i]);
        tabs.selectIndex(i);
        savePicture(files[i]);
    }
    EXPECT_EQ(dialog->GetTitle(), "Tachometer Configuration");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog->FindWindow(wxID_OK));
    dialog->ProcessWindowEvent(ok);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(gauge->configDialog(), dialog) << "hidden, not destroyed";
}

TEST_F(TachoConfigDialogTest, UseFontSizeStoresMinusOneAndShowsTheFontSizeGreyed)
{
    SpinBoxDouble& inner = general().innerFontSizeSpin();
    ASSERT_TRUE(general().innerUsesFontSizeBox().GetValue()) << "a new gauge's inner size follows";
    EXPECT_FALSE(inner.IsEnabled());
    EXPECT_DOUBLE_EQ(inner.GetValue(), 14);

    click(general().innerUsesFontSizeBox());
    EXPECT_TRUE(inner.IsEnabled());
    EXPECT_DOUBLE_EQ(style().real(TachoReal::InnerFontSize), 14) << "unchecked stores the shown size";
    click(general().innerUsesFontSizeBox());
    EXPECT_DOUBLE_EQ(style().real(TachoReal::InnerFontSize), -1);
    EXPECT_FALSE(inner.IsEnabled());
    type(general().fontSizeSpin(), L"20");
    EXPECT_DOUBLE_EQ(style().real(TachoReal::FontSize), 20);
    EXPECT_DOUBLE_EQ(inner.GetValue(), 20) << "the greyed size follows";
    EXPECT_DOUBLE_EQ(general().valueFontSizeSpin().GetValue(), 20);
    EXPECT_DOUBLE_EQ(style().real(TachoReal::InnerFontSize), -1);

    // A negative size typed in is stored; the next reload takes it for "Use 'Font size'".
    click(general().innerUsesFontSizeBox());
    type(inner, L"-3");
    EXPECT_DOUBLE_EQ(style().real(TachoReal::InnerFontSize), -3);
    EXPECT_TRUE(general().innerUsesFontSizeBox().GetValue());
    EXPECT_DOUBLE_EQ(inner.GetValue(), 20);
}

TEST_F(TachoConfigDialogTest, AutoDecimalsStoreMinusOneAndShowTwo)
{
    SpinBoxDouble& decimals = general().labelDecimalsSpin();
    ASSERT_TRUE(general().labelDecimalsAutoBox().GetValue());
    EXPECT_DOUBLE_EQ(decimals.GetValue(), 2);
    EXPECT_FALSE(decimals.IsEnabled());
    click(general().labelDecimalsAutoBox());
    EXPECT_EQ(style().integer(TachoInteger::TickDecimalPlaces), 2);
    type(decimals, L"3.7");
    EXPECT_EQ(style().integer(TachoInteger::TickDecimalPlaces), 3);
    click(general().labelDecimalsAutoBox());
    EXPECT_EQ(style().integer(TachoInteger::TickDecimalPlaces), -1);
    EXPECT_DOUBLE_EQ(decimals.GetValue(), 2);
    EXPECT_FALSE(decimals.IsEnabled());
    click(general().valueDecimalsAutoBox());
    EXPECT_EQ(style().integer(TachoInteger::ValueDecimalPlaces), 2);
}

TEST_F(TachoConfigDialogTest, TickCountsAreTruncatedWithinTheIntRange)
{
    const struct
    {
        const wchar_t* typed;
        int stored;
    } rows[] = {{L"7.9", 7}, {L"-2.5", -2}, {L"1e12", INT_MAX}, {L"-1e12", INT_MIN}, {L"1e308", INT_MAX}};
    for (const auto& row : rows)
    {
        type(general().majorTicksSpin(), row.typed);
        EXPECT_EQ(style().integer(TachoInteger::MajorTicks), row.stored) << String(row.typed).utf8_string();
        type(general().minorTicksSpin(), row.typed);
        EXPECT_EQ(style().integer(TachoInteger::MinorTicks), row.stored) << String(row.typed).utf8_string();
    }
}

TEST_F(TachoConfigDialogTest, TheMultiplierStepsByDecades)
{
    SpinBoxDouble& multiplier = general().multiplierSpin();
    const struct
    {
        double from;
        int direction;
        double to;
    } rows[] = {{0, 1, 1}, {5, 1, 10}, {5, -1, 0.1}};
    for (const auto& row : rows)
    {
        gauge->renderer().setMultiplier(row.from);
        ASSERT_DOUBLE_EQ(multiplier.GetValue(), row.from);
        multiplier.step(row.direction);
        EXPECT_DOUBLE_EQ(gauge->renderer().multiplier(), row.to) << row.from << " " << row.direction;
    }
}

TEST_F(TachoConfigDialogTest, ValueAndDrawingControlsWriteThrough)
{
    type(general().minimumSpin(), L"-10");
    type(general().maximumSpin(), L"8000");
    type(general().innerLabelEdit(), L"x1000");
    click(general().showLayerBox());
    click(dialog->backgroundPage().drawTicksBox());
    type(dialog->backgroundPage().scaleXSpin(), L"250");
    type(dialog->backgroundPage().offsetYSpin(), L"-250");
    const ryn::TachoRenderer& renderer = gauge->renderer();
    EXPECT_DOUBLE_EQ(renderer.minimum(), -10);
    EXPECT_DOUBLE_EQ(renderer.maximum(), 8000);
    EXPECT_EQ(renderer.innerLabel(), L"x1000");
    EXPECT_FALSE(style().flag(TachoFlag::ShowOverlay));
    EXPECT_FALSE(style().flag(TachoFlag::DrawTicks));
    EXPECT_FALSE(general().drawTicksBox().GetValue()) << "the General page shows the same setting";
    EXPECT_DOUBLE_EQ(style().real(TachoReal::BackgroundImageScaleX), 100);
    EXPECT_DOUBLE_EQ(style().real(TachoReal::BackgroundImageOffsetY), -100);
}

TEST_F(TachoConfigDialogTest, AChosenChannelRenamesAGaugeTitledByItsChannel)
{
    general().channelPicker().setChannel(L"Engine RPM");
    EXPECT_EQ(gauge->channel().text(), L"Engine RPM");
    EXPECT_EQ(gauge->title(), L"Engine RPM");
    EXPECT_EQ(dialog->titleEdit().text(), L"Engine RPM");
    type(dialog->titleEdit(), L"Revs");
    EXPECT_EQ(gauge->title(), L"Revs");
    general().channelPicker().setChannel(L"Speed");
    EXPECT_EQ(gauge->title(), L"Revs");
}

TEST_F(TachoConfigDialogTest, EditGlobalSettingsGreysThreePagesAndBindsTheUserStyle)
{
    ryn::TachoStyle& user = UserSettings::instance().gaugeTacho();
    click(dialog->editGlobalSettingsBox());
    EXPECT_FALSE(dialog->generalPage().IsEnabled());
    EXPECT_FALSE(dialog->thresholdsPage().IsEnabled());
    EXPECT_FALSE(dialog->backgroundPage().IsEnabled());
    EXPECT_TRUE(dialog->coloursPage().IsEnabled());
    EXPECT_EQ(&dialog->coloursPage().boundStyle(), &user);
    EXPECT_EQ(&dialog->appearancePage().boundStyle(), &user);
    EXPECT_EQ(dialog->appearancePage().model().root()->child(1)->property(),
              &user.propertyAt(static_cast<int>(TachoInteger::MajorTicks)));

    click(dialog->editGlobalSettingsBox());
    EXPECT_TRUE(dialog->generalPage().IsEnabled());
    EXPECT_EQ(&dialog->coloursPage().boundStyle(), &style());
    EXPECT_EQ(dialog->appearancePage().model().root()->child(1)->property(),
              &style().propertyAt(static_cast<int>(TachoInteger::MajorTicks)));
}

std::vector<std::string> tachoGridKeys(ulvo::PropertyModel& model)
{
    std::vector<std::string> keys;
    for (const auto& node : model.root()->children())
        keys.push_back(node->property()->name().utf8_string());
    return keys;
}

TEST_F(TachoConfigDialogTest, TheStyleGridsListTheirRowsInOrder)
{
    const std::vector<std::string> colours = {
        "background_colour",       "armature_colour",   "armature_opacity", "armature_glow_colour",
        "armature_glow_opacity",   "label_colour2",     "label_opacity",    "inner_label_colour2",
        "inner_label_opacity",     "tick_colour2",      "tick_opacity",     "gloss_colour",
        "gloss_opacity2",          "value_colour2",     "value_opacity",    "face_gradient",
        "arm_base_bevel_gradient", "arm_base_gradient", "bezel_gradient",   "bezel_inner_gradient"};
    const std::vector<std::string> appearance = {"show_value",
                                                 "major_ticks",
                                                 "minor_ticks",
                                                 "font_size",
                                                 "inner_font_size",
                                                 "value_font_size",
                                                 "label_font",
                                                 "inner_font",
                                                 "value_font",
                                                 "tick_decimal_places",
                                                 "value_decimal_places",
                                                 "label_x",
                                                 "label_y",
                                                 "scale_x",
                                                 "scale_y",
                                                 "value_x",
                                                 "value_y",
                                                 "center_x",
                                                 "center_y",
                                                 "arm_length",
                                                 "start_angle",
                                                 "end_angle",
                                                 "tick_radius",
                                                 "tick_radius_minor",
                                                 "tick_radius_major",
                                                 "thold_radius_inner",
                                                 "thold_radius_outer",
                                                 "bezel_width_outer",
                                                 "bezel_width_inner"};
    EXPECT_EQ(tachoGridKeys(dialog->coloursPage().model()), colours);
    EXPECT_EQ(tachoGridKeys(dialog->appearancePage().model()), appearance);
}

TEST_F(TachoConfigDialogTest, AThresholdEditSendsTheWholeListWithDefaultStateColours)
{
    ryn::GaugeThresholds marked;
    marked.bands.emplace_back();
    marked.bands.back().maximum = 50;
    marked.oorLow = ulvo::gui::wx::SmartColour("#102030");
    gauge->renderer().setThresholds(marked);
    ryn::GaugeThresholdsPanel& panel = dialog->thresholdsPage().panel();
    panel.addBand();
    const ryn::GaugeThresholds& stored = gauge->renderer().thresholds();
    EXPECT_EQ(stored.bands.size(), 2u);
    EXPECT_EQ(stored.bands.front().maximum, 50);
    EXPECT_TRUE(stored.oorLow == ryn::GaugeThresholds().oorLow) << "the state colours come back as defaults";
}

TEST_F(TachoConfigDialogTest, AnImageThatCannotBeLoadedPutsTheStoredPathBack)
{
    const ulvo::testing::ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.path();
    const String good = ulvo::fromUtf8((folder / "good.png").string().c_str());
    addTachoPngHandler();
    wxImage red(4, 4);
    red.SetRGB(wxRect(0, 0, 4, 4), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(wxString(good), wxBITMAP_TYPE_PNG));
    ulvo::gui::wx::FileBrowseEdit& file = dialog->backgroundPage().fileEdit();
    const auto choose = [&](const String& path)
    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        file.setPath(path);
        file.pathChanged(path);
        return ulvo::gui::wx::msgbox::pendingMessage().utf8_string();
    };
    EXPECT_EQ(choose(good), "");
    EXPECT_TRUE(gauge->renderer().backgroundImage());
    const String missing = ulvo::fromUtf8((folder / "missing.png").string().c_str());
    EXPECT_EQ(choose(missing), "Image file does not exist: \"" + missing.utf8_string() + "\"");
    EXPECT_EQ(file.path(), good) << "the edit shows the stored path again";
    EXPECT_TRUE(gauge->renderer().backgroundImage());
    choose(String());
    EXPECT_FALSE(gauge->renderer().backgroundImage()) << "an empty path removes the image";
}

} // namespace
