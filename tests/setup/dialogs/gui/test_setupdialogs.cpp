#include "setup_issuereportdialog.h"
#include "setup_passworddialog.h"

#include "log_documentaccesscontrol.h"
#include "log_setupacl.h"

#include "gui_pump.h"
#include "memory_log.h"
#include "modal_answer_hook.h"
#include "scoped_settings_app.h"
#include "user_resize.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_label.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <chrono>

namespace ryn::testing
{
namespace
{

// A protected document: Everyone may view, "Crew" may edit, "Guests" may only trim.
class PasswordPrompt : public ::testing::Test
{
protected:
    PasswordPrompt()
    {
        const BL5_Item acl = Brindle5::Item::appendItem(BL5_getRoot(m_document.handle()), 254);
        const std::uint16_t format = 0;
        BL5_setValue(acl, 8032, &format, sizeof format);
        addGroup(acl, "Everyone", "", "view_log");
        addGroup(acl, "Crew", makePasswordRecord("0", "gui-crew", "crew secret"), "edit_setup");
        addGroup(acl, "Guests", makePasswordRecord("0", "gui-guest", "guest pass"), "trim_log");
        m_access.loadAcl();
        SetupAclPasswordDialog::resetRefusals();
    }

    static void addGroup(BL5_Item acl, const char* name, const std::string& record, const char* right)
    {
        const BL5_Item group = Brindle5::Item::appendItem(acl, 110);
        BL5_setUtf8(group, 1002, name);
        if (!record.empty())
            BL5_setUtf8(group, 2012, record.c_str());
        const BL5_Item item = Brindle5::Item::appendItem(group, 255);
        BL5_setUtf8(item, 1002, right);
        const std::uint8_t allowed = 1;
        BL5_setValue(item, 1097, &allowed, 1);
    }

    static void type(SetupAclPasswordDialog& dialog, const char* text)
    {
        dialog.passwordEdit()->SetValue(text);
    }
    static void pumpRefusalDelay(const SetupAclPasswordDialog& dialog)
    {
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&dialog] { return !dialog.isWaitingAfterRefusal(); }));
    }

    ScopedSettingsApp m_app;
    Brindle5::Session m_document;
    DocumentAccessControl m_access{m_document};
};

TEST_F(PasswordPrompt, AnEveryoneRightOrNoListNeedsNoPrompt)
{
    FixedAnswer never(wxID_CANCEL);
    int prompts = 0;
    AnswerHook count([&prompts](wxDialog* dialog) { ++prompts, dialog->EndModal(wxID_CANCEL); });
    EXPECT_TRUE(requestAccess(nullptr, nullptr, "edit_setup"));
    EXPECT_TRUE(requestAccess(nullptr, &m_access, "view_log"));
    EXPECT_EQ(prompts, 0);
}

TEST_F(PasswordPrompt, OkWaitsForACharacterAndShowingKeepsTheText)
{
    SetupAclPasswordDialog dialog(nullptr, m_access, "edit_setup", ulvo::String());
    EXPECT_EQ(dialog.GetTitle(), "Password Required");
    EXPECT_FALSE(dialog.okButton()->IsEnabled());
    type(dialog, "c");
    EXPECT_TRUE(dialog.okButton()->IsEnabled());
    type(dialog, "crew");
    dialog.passwordEdit()->SetInsertionPoint(2);
    EXPECT_TRUE(dialog.passwordEdit()->HasFlag(wxTE_PASSWORD));
    dialog.showPasswordBox()->SetValue(true);
    wxCommandEvent toggle(wxEVT_CHECKBOX, dialog.showPasswordBox()->GetId());
    toggle.SetEventObject(dialog.showPasswordBox());
    dialog.showPasswordBox()->ProcessWindowEvent(toggle);
    EXPECT_FALSE(dialog.passwordEdit()->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(dialog.passwordEdit()->GetValue(), "crew");
    EXPECT_EQ(dialog.passwordEdit()->GetInsertionPoint(), 2);
    EXPECT_FALSE(dialog.invalidLabel()->IsShown());
}

TEST_F(PasswordPrompt, AWrongPasswordAndAGroupWithoutTheRightAreOneRefusalThatSlowsTheNext)
{
    ulvo::testing::InstalledMemoryLog log;
    SetupAclPasswordDialog dialog(nullptr, m_access, "edit_setup", ulvo::String());
    for (const char* attempt : {"nothing like it", "guest pass"})
    {
        pumpRefusalDelay(dialog);
        type(dialog, attempt);
        dialog.accept();
        EXPECT_TRUE(dialog.invalidLabel()->IsShown()) << attempt;
        EXPECT_TRUE(dialog.credential().empty()) << attempt;
        EXPECT_TRUE(dialog.isWaitingAfterRefusal());
        EXPECT_FALSE(dialog.okButton()->IsEnabled());
        // Accepting while waiting tries nothing.
        type(dialog, "crew secret");
        dialog.accept();
        EXPECT_TRUE(dialog.credential().empty());
    }
    EXPECT_EQ(SetupAclPasswordDialog::nextRefusalDelay(), std::chrono::milliseconds(2000));
    EXPECT_FALSE(m_access.isGranted("trim_log"));
    for (const std::string& text : log.texts())
        EXPECT_EQ(text.find("pass"), std::string::npos) << text;
}

TEST_F(PasswordPrompt, TheDelayDoublesUpToEightSeconds)
{
    const std::chrono::milliseconds expected[] = {
        std::chrono::milliseconds(500),  std::chrono::milliseconds(1000), std::chrono::milliseconds(2000),
        std::chrono::milliseconds(4000), std::chrono::milliseconds(8000), std::chrono::milliseconds(8000)};
    // Refusals count for the program run, so a prompt opened again does not start fast.
    for (const std::chrono::milliseconds delay : expected)
    {
        EXPECT_EQ(SetupAclPasswordDialog::nextRefusalDelay(), delay);
        SetupAclPasswordDialog dialog(nullptr, m_access, "edit_setup", ulvo::String());
        type(dialog, "wrong");
        dialog.accept();
        EXPECT_TRUE(dialog.isWaitingAfterRefusal());
    }
}

TEST_F(PasswordPrompt, TheRightPasswordIsProvenOnceAndTheEditIsCleared)
{
    int prompts = 0;
    AnswerHook answer(
        [&prompts](wxDialog* shown)
        {
            ++prompts;
            auto* dialog = dynamic_cast<SetupAclPasswordDialog*>(shown);
            ASSERT_TRUE(dialog);
            dialog->passwordEdit()->SetValue("crew secret");
            dialog->accept();
            EXPECT_TRUE(dialog->passwordEdit()->IsEmpty());
        });
    EXPECT_TRUE(requestAccess(nullptr, &m_access, "edit_setup"));
    EXPECT_TRUE(requestAccess(nullptr, &m_access, "edit_setup"));
    EXPECT_EQ(prompts, 1);
}

kps::IssueList reportIssues(std::initializer_list<std::pair<ulvo::logging::Level, const wchar_t*>> issues)
{
    kps::IssueList list;
    for (const auto& [level, text] : issues)
        list.add(level, text);
    return list;
}

TEST(IssueReport, TheHeaderFollowsTheWorstIssue)
{
    ScopedSettingsApp app;
    using ulvo::logging::Level;
    struct Case
    {
        kps::IssueList issues;
        const char* instruction;
    };
    const Case cases[] = {
        {reportIssues({}), "Created Base Setup"},
        {reportIssues({{Level::Warning, L"w"}}), "Warnings Making Base Setup"},
        {reportIssues({{Level::Warning, L"w"}, {Level::Error, L"e"}}), "Errors Making Base Setup"}};
    for (const Case& c : cases)
    {
        const auto dialog = kps::makeBaseSetupReport(nullptr, c.issues, L"DescriptorIssueReport/test");
        EXPECT_EQ(dialog->instructionLabel()->GetLabel(), c.instruction);
        EXPECT_EQ(dialog->GetTitle(), "Issue Report");
    }
}

TEST(IssueReport, ThePageCountsColoursAndEscapes)
{
    using ulvo::logging::Level;
    const ulvo::String empty = kps::issueReportHtml(reportIssues({}));
    EXPECT_NE(empty.find(L"<b>0 Errors</b>"), ulvo::String::npos);
    EXPECT_EQ(empty.find(L"<h4>Errors</h4>"), ulvo::String::npos);
    EXPECT_EQ(empty.find(L"#E92C2C"), ulvo::String::npos);
    EXPECT_NE(empty.find(L"<h4>All Messages</h4>"), ulvo::String::npos);

    const ulvo::String page =
        kps::issueReportHtml(reportIssues({{Level::Warning, L"<script>alert(1)</script>"},
                                           {Level::Error, L"Bad & worse"},
                                           {Level::Info, L"i"}}));
    EXPECT_EQ(page.find(L"<script>"), ulvo::String::npos);
    EXPECT_NE(page.find(L"&lt;script&gt;alert(1)&lt;/script&gt;"), ulvo::String::npos);
    EXPECT_NE(page.find(L"Bad &amp; worse"), ulvo::String::npos);
    EXPECT_NE(page.find(L"<font color=\"#E92C2C\"><b>1 Errors</b></font>, <font color=\"#F98600\"><b>1 "
                        L"Warnings</b><br></font>"),
              ulvo::String::npos);
    // Under its own heading and under "All Messages".
    std::size_t warnings = 0;
    for (std::size_t at = page.find(L"#F98600\"><br>"); at != ulvo::String::npos;
         at = page.find(L"#F98600\"><br>", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 2u);
}

TEST(IssueReport, TheGeometryIsKeptUnderItsKey)
{
    ScopedSettingsApp app;
    const kps::IssueList issues;
    {
        const auto dialog = kps::makeBaseSetupReport(nullptr, issues, L"DescriptorIssueReport/geometrytest");
        dialog->Show();
        ulvo::testing::resizeAsTheUser(dialog.get(), wxSize(611, 577));
    }
    const auto again = kps::makeBaseSetupReport(nullptr, issues, L"DescriptorIssueReport/geometrytest");
    EXPECT_EQ(again->GetSize(), wxSize(611, 577));
    EXPECT_FALSE(again->page().empty());
}

} // namespace
} // namespace ryn::testing
