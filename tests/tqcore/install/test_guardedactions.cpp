// Failures of guarded installation actions end as one reported text, whatever was thrown; with
// boxes suppressed they only become the pending message.
#include "install_guardedactions.h"
#include "ulvo_gui_wx_msgbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{

namespace msgbox = ulvo::gui::wx::msgbox;

TEST(GuardedActions, EveryFailureBecomesOneReportedText)
{
    const struct
    {
        std::function<void()> action;
        const wchar_t* reported;
    } cases[] = {
        {[] { throw ulvo::Exception(L"Cannot open 'défs.ort'."); }, L"Cannot open 'défs.ort'."},
        {[] { throw std::runtime_error("Größe ungültig ✓"); }, L"Größe ungültig ✓"},
        {[] { throw 7; }, L"Unspecified Exception"},
    };
    for (const auto& entry : cases)
    {
        const msgbox::SuppressMessageBoxes quiet;
        EXPECT_TRUE(tqcore::reportFailures(nullptr, entry.action));
        EXPECT_EQ(msgbox::pendingMessage(), ulvo::String(entry.reported));
    }
    const msgbox::SuppressMessageBoxes quiet;
    EXPECT_FALSE(tqcore::reportFailures(nullptr, [] {}));
    EXPECT_EQ(msgbox::pendingMessage(), ulvo::String());
}

TEST(GuardedActions, SuppressedMessageWithButtonsAnswersCancel)
{
    const msgbox::SuppressMessageBoxes quiet;
    ulvo::Exception failure(L"Store is locked");
    failure.setDetail(L"details");
    EXPECT_EQ(tqcore::showMessageWithButtons(failure, ulvo::gui::wx::oneTaskDialogButton(wxID_OK)), 5101);
    EXPECT_EQ(msgbox::pendingMessage(), ulvo::String(L"Store is locked"));
}

} // namespace
