/*
 * Checks the setup conversion dialog and its HTML report against conversions whose issues are
 * written in by hand. The tests build a SetupConversion through conversionWith, then either create
 * one of the two dialog forms and inspect its controls, or search the text returned by reportHtml.
 * Expected strings are matched literally, markup and line breaks included, so a change of wording
 * or layout in the report shows up here. The theme mode and the sizes kept per key outlast a
 * single dialog, so the order of steps matters in the tests that use them.
 */
#include "setup_conversiondialog.h"

#include "convert_setupconversion.h"

#include "scoped_settings_app.h"
#include "user_resize.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_label.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

using Level = ulvo::logging::Level;
using kps::SetupConversionDialog;

// A conversion as the dialog reads it, without running one.
std::unique_ptr<kps::SetupConversion>
conversionWith(std::initializer_list<std::pair<Level, const wchar_t*>> issues)
{
    auto conversion = std::make_unique<kps::SetupConversion>();
    for (const auto& [level, text] : issues)
        conversion->parameters().issues.add(level, text);
    // Both descriptions are fixed because the report test looks for them word for word in its
    // "Converting ... To ..." paragraph.
    conversion->parameters().sourceDescription = L"Logger (Setup Version: 1.0)";
    conversion->parameters().destinationDescription = L"Logger (Setup Version: 2.0)";
    return conversion;
}

std::size_t occurrences(const ulvo::String& page, const wchar_t* part)
{
    std::size_t count = 0;
    // The search resumes one character after the start of the last match, so overlapping matches
    // count too: "aa" occurs twice in "aaa".
    for (std::size_t at = page.find(part); at != ulvo::String::npos; at = page.find(part, at + 1))
        ++count;
    return count;
}

TEST(SetupConversionDialog, FormsFollowTheOutcome)
{
    // Declared first, so it is destroyed last, after the conversions and every dialog made in the
    // loop.
    ScopedSettingsApp app;
    // The table below holds raw pointers to these two conversions, so they must outlive it.
    const auto failed = conversionWith({{Level::Error, L"bad"}});
    const auto clean = conversionWith({});
    const struct
    {
        bool program;
        const kps::SetupConversion* conversion;
        const char* title;
        const char* instruction;
        int firstButton;
        // False for a failed conversion: the edit or save button must then be absent, while Cancel
        // is expected in all four cases.
        bool hasFirst;
    } cases[] = {
        {false, failed.get(), "Setup Conversion", "Setup conversion failed",
         SetupConversionDialog::kEditConverted, false},
        {false, clean.get(), "Setup Conversion", "Conversion succeeded",
         SetupConversionDialog::kEditConverted, true},
        {true, failed.get(), "Setup Version Changed", "Setup conversion failed",
         SetupConversionDialog::kSaveConverted, false},
        {true, clean.get(), "Setup Version Changed", "Save converted setup file before programming?",
         SetupConversionDialog::kSaveConverted, true},
    };
    for (const auto& c : cases)
    {
        const auto dialog = c.program
                                ? SetupConversionDialog::createProgram(nullptr, *c.conversion, L"Conv/test")
                                : SetupConversionDialog::createManual(nullptr, *c.conversion, L"Conv/test");
        EXPECT_EQ(dialog->GetTitle(), c.title);
        EXPECT_EQ(dialog->instructionLabel()->GetLabel(), c.instruction);
        EXPECT_EQ(dialog->FindWindow(c.firstButton) != nullptr, c.hasFirst) << c.instruction;
        EXPECT_NE(dialog->FindWindow(SetupConversionDialog::kCancel), nullptr);
        EXPECT_EQ(dialog->htmlView()->GetName(), "htmlWindow");
    }
}

TEST(SetupConversionDialog, TheReportCountsAndColoursEveryMessage)
{
    ScopedSettingsApp app;
    const ulvo::String empty = SetupConversionDialog::reportHtml(*conversionWith({}));
    EXPECT_NE(empty.find(L"<font color=\"#00BA34\"><b>Conversion Succeeded</b>"), ulvo::String::npos);
    EXPECT_NE(empty.find(L"<b>0 Errors</b>"), ulvo::String::npos);
    EXPECT_NE(empty.find(L"<b>0 Warnings</b>"), ulvo::String::npos);
    // Counts are shown even at zero, but a section heading appears only when it has messages to
    // list.
    EXPECT_EQ(empty.find(L"<h4>Errors</h4>"), ulvo::String::npos);
    EXPECT_EQ(empty.find(L"<h4>Warnings</h4>"), ulvo::String::npos);
    // The closing body tag directly after the heading shows that the message list is empty.
    EXPECT_NE(empty.find(L"<h4>Conversion Messages</h4>\n</body>"), ulvo::String::npos);
    EXPECT_NE(empty.find(L"<p>Converting <i>Logger (Setup Version: 1.0)</i><br/>To <i>Logger (Setup Version: "
                         L"2.0)</i></p>"),
              ulvo::String::npos);

    const ulvo::String page = SetupConversionDialog::reportHtml(*conversionWith(
        {{Level::Error, L"Broken"}, {Level::Info, L"<script>x</script>"}, {Level::Debug, L"d"}}));
    EXPECT_NE(page.find(L"<font color=\"#E92C2C\"><b>Conversion Failed</b>"), ulvo::String::npos);
    EXPECT_NE(page.find(L"<font color=\"#E92C2C\"><b>1 Errors</b></font>, "), ulvo::String::npos);
    // No warnings: the count in the page's text colour and no section.
    EXPECT_EQ(page.find(L"#F98600"), ulvo::String::npos);
    EXPECT_EQ(page.find(L"<h4>Warnings</h4>"), ulvo::String::npos);
    // Two matches are required because an error is listed in its own section as well as among all
    // messages; a plain find would pass with one.
    EXPECT_EQ(occurrences(page, L"<div><font color=\"#E92C2C\">\nBroken</font></div>\n"), 2u);
    EXPECT_EQ(page.find(L"<script>"), ulvo::String::npos);
    // Together with the check above, this shows that the message text is escaped rather than
    // dropped.
    EXPECT_NE(page.find(L"\n&lt;script&gt;x&lt;/script&gt;</font></div>"), ulvo::String::npos);
}

TEST(SetupConversionDialog, TheDarkThemeInvertsTheStatusColours)
{
    // Python's colorsys with L replaced by 1 - L.
    EXPECT_EQ(kps::invertLightness(L"#E92C2C"), L"#D31616");
    // Inverting lightness at constant hue and saturation shifts each channel by 255 - (max + min).
    // Here max is 249 and min is 0, so the shift is 6: F9 becomes FF, 86 becomes 8C and 00 becomes
    // 06.
    EXPECT_EQ(kps::invertLightness(L"#F98600"), L"#FF8C06");
    EXPECT_EQ(kps::invertLightness(L"#00BA34"), L"#45FF79");
    EXPECT_EQ(kps::invertLightness(L"#000000"), L"#FFFFFF");

    ScopedSettingsApp app;
    // The mode is set through a static call and not on a dialog, so both pages must be built
    // before it is put back to 0, and leaving it at 1 would carry over to later code that expects
    // the light colours.
    ulvo::gui::wx::App::setThemeMode(1);
    const ulvo::String dark =
        SetupConversionDialog::reportHtml(*conversionWith({{Level::Error, L"e"}, {Level::Warning, L"w"}}));
    const ulvo::String clean = SetupConversionDialog::reportHtml(*conversionWith({}));
    ulvo::gui::wx::App::setThemeMode(0);
    EXPECT_NE(dark.find(L"#D31616"), ulvo::String::npos);
    EXPECT_NE(dark.find(L"#FF8C06"), ulvo::String::npos);
    EXPECT_NE(clean.find(L"#45FF79"), ulvo::String::npos);
    // The light colour must be gone, not merely joined by the dark one.
    EXPECT_EQ(dark.find(L"#E92C2C"), ulvo::String::npos);
}

TEST(SetupConversionDialog, EachKeyKeepsItsOwnSize)
{
    ScopedSettingsApp app;
    const auto conversion = conversionWith({});
    {
        const auto dialog =
            SetupConversionDialog::createManual(nullptr, *conversion, L"SetupConversionDialog/manual");
        // Wider than its contents: a size below them is not kept.
        dialog->Show();
        ulvo::testing::resizeAsTheUser(dialog.get(), wxSize(900, 590));
    }
    // The first dialog was destroyed at the end of the block, so this size can only come from what
    // was kept under the shared key.
    const auto again =
        SetupConversionDialog::createManual(nullptr, *conversion, L"SetupConversionDialog/manual");
    EXPECT_EQ(again->GetSize(), wxSize(900, 590));
    const auto other =
        SetupConversionDialog::createProgram(nullptr, *conversion, L"SetupConversionDialog/program");
    // Only inequality is checked, since the size this dialog opens with under its own key is not
    // fixed by the test.
    EXPECT_NE(other->GetSize(), wxSize(900, 590));
}

} // namespace
} // namespace ryn::testing
