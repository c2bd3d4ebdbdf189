/*
 * Tests the logger page, which shows editable properties above an HTML summary. One setup
 * describes its logger class with a schema and so yields a property row; the plain one yields
 * none. The page is built directly on an editor that shows the setup, and a setup of the other
 * kind must make the constructor throw.
 */
#include "setup_editor_fixture.h"

#include "kps_test_tree.h"
#include "kpspages_loggerpage.h"

#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_gui_wx_htmlview.h"

#include <wx/textctrl.h>

namespace ryn::testing
{
namespace
{

// A schema-based setup whose logger class has the vendor as its one property.
std::unique_ptr<LoggerSetup> describedLogger()
{
    // The session is local and ends with this function, so the result is a clone and not the setup
    // that refers to its items.
    Brindle5::Session document;
    const Node root = rootOf(document.handle());
    const Node schema = root.add(kps::TID_SCHEMA);
    // The logger below names this class, and the property points at value 2020, which the logger
    // sets to "Ulvo". Together they give the single Vendor row.
    schema.addClass("kps.logger", kps::TID_LOGGER)
        .add(kps::TID_PROPERTY)
        .u16(kps::VID_VALUE_ID, 2020)
        .text(kps::VID_NAME, "Vendor");
    const Node logger = root.add(kps::TID_LOGGER);
    logger.text(kps::VID_CLASS_NAME, "kps.logger").wide(1002, u"Test <Logger>").wide(2020, u"Ulvo");
    logger.add(kps::TID_SOURCE);
    return LoggerSetupKps::fromItem(logger)->clone();
}

class LoggerPageTest : public SetupEditorTest
{
};

TEST_F(LoggerPageTest, PropertiesAboveTheSummaryAndARefreshRereadsOnlyTheRows)
{
    SetupEditor& editor = shown(describedLogger());
    auto* page = new SetupPageKpsLogger(&editor);
    ASSERT_NE(page->properties(), nullptr);
    ASSERT_EQ(page->properties()->rows().size(), 1u);
    auto* vendor = static_cast<wxTextCtrl*>(page->properties()->rows()[0]->editor());
    EXPECT_EQ(vendor->GetValue(), "Ulvo");
    const wxString summary = page->summary()->ToText();
    EXPECT_NE(summary.find("Test <Logger>"), wxString::npos) << summary;

    const BL5_Item logger = editor.kpsSetup()->loggerItem();
    {
        // The scope closes at the end of this block, so the step is complete before the page
        // refreshes.
        kps::SetupUndoScope scope(kps::SetupFile::fromItem(logger), "Set Vendor");
        BL5_setUtf16(logger, 2020, u"Other");
    }
    page->updateFromSetup();
    EXPECT_EQ(vendor->GetValue(), "Other");
    // The vendor has changed by now, yet the summary text must be the one read before the edit.
    // Only the property rows follow a refresh.
    EXPECT_EQ(page->summary()->ToText(), summary) << "the summary was rebuilt";
    page->Destroy();
}

TEST_F(LoggerPageTest, ALoggerWithoutPropertiesShowsTheSummaryAlone)
{
    SetupEditor& editor = shown(kpsSetup({}));
    auto* page = new SetupPageKpsLogger(&editor);
    // Without described properties there is no properties panel at all, not an empty one.
    EXPECT_EQ(page->properties(), nullptr);
    EXPECT_NE(page->summary()->ToText().find("Byte Order"), wxString::npos);
    page->Destroy();
}

TEST_F(LoggerPageTest, KvtSetupsAreRefused)
{
    SetupEditor& editor = shown(kvtSetup(28));
    EXPECT_THROW(new SetupPageKpsLogger(&editor), std::invalid_argument);
}

} // namespace
} // namespace ryn::testing
