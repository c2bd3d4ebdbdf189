// The two ways into the A2L import of an RK3 setup, as a user takes them on the test display:
// Setup > Import > "Import A2L (CCP/XCP)..." and the "Import A2L..." menu of an XCP or bridge
// page's tree node, opened with the right button or the Menu key.
#include "can_pages_fixture.h"

#include "import_a2ldialogs.h"

#include "gui_pump.h"
#include "menu_walk.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_treegrid.h"

#include <fstream>

namespace ryn::testing
{
namespace
{

using ulvo::testing::clickAt;
using ulvo::testing::MenuWalk;
using ulvo::testing::pumpGuiUntil;
using ulvo::testing::screenCentre;
using ulvo::testing::XTestKeyboard;
using ulvo::testing::XTestPointer;
namespace uw = ulvo::gui::wx;

// The smallest content the import tests need: an XCP on CAN transport and one measurement. The
// conversion is linear with factor 0.25, so a raw value of 4 is 1 rpm, and the limit of 16000 rpm
// is raw 64000, which still fits the UWORD.
constexpr const char* kA2l = R"(ASAP2_VERSION 1 61
/begin PROJECT P "Engine project"
  /begin MODULE M "Engine ECU"
    /begin IF_DATA XCP
      /begin XCP_ON_CAN 0x100 CAN_ID_MASTER 0x7E0 CAN_ID_SLAVE 0x7E1 /end XCP_ON_CAN
    /end IF_DATA
    /begin COMPU_METHOD CM "" LINEAR "%6.2" "rpm" COEFFS_LINEAR 0.25 0 /end COMPU_METHOD
    /begin MEASUREMENT speed "Engine speed" UWORD CM 0 0 0 16000 ECU_ADDRESS 0x1000 /end MEASUREMENT
  /end MODULE
/end PROJECT
)";

// Writes the A2L file and answers the file dialogs with its path, so a test just drives pointer
// and keyboard. The import dialog is then looked up among the top-level windows, and the recorded
// titles show which file dialogs were opened on the way.
class A2lImportEntry : public CanPagesTest
{
protected:
    void SetUp() override
    {
        CanPagesTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the synthetic pointer.
        ASSERT_TRUE(XTestPointer::available());
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a dialog opens it.
        std::ofstream(a2l) << kA2l;
    }
    void TearDown() override
    {
        // A test may leave its import dialog open. Destroy queues a top-level window for deletion
        // at idle time, so the list is not changed under the loop.
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<A2LSetupImportDialog*>(window) != nullptr)
                window->Destroy();
        CanPagesTest::TearDown();
    }

    // The tree grid's row of the node with the title.
    static int treeRow(SetupEditor& editor, const std::string& title)
    {
        // The first row with the title wins. A missing title records a failure that does not stop
        // the test, and gives -1.
        uw::AbstractTreeGrid& tree = *editor.treeGrid();
        for (int row = 0; row < tree.rowCount(); ++row)
            if (tree.cellText(row, 0).utf8_string() == title)
                return row;
        ADD_FAILURE() << title;
        return -1;
    }
    // Scrolling comes before measuring, since it moves the row. The last step waits until the
    // toolkit itself reports the pointer at the target, so that a following press lands on the
    // row.
    static void pointAt(SetupEditor& editor, int row)
    {
        uw::AbstractTreeGrid& tree = *editor.treeGrid();
        editor.Raise();
        tree.ensureCellVisible(row, 0);
        settle();
        wxRect rect = tree.spanCellRect(row, 0);
        // The cell rectangle does not count the scrolling: a cell at y 400 in a grid scrolled by
        // 300 is at y 100 in the viewport.
        rect.Offset(-tree.scrollPosition());
        const wxPoint at = tree.viewport()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
        XTestPointer::moveTo(at.x, at.y);
        ASSERT_TRUE(pumpGuiUntil([&] { return wxGetMousePosition() == at; }));
    }
    A2LSetupImportDialog* importDialog() const
    {
        // A dialog can be in the list while hidden, for example until its queued deletion, so
        // being shown is asked as well as the type.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<A2LSetupImportDialog*>(window); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }

    std::string a2l = sandbox / "engine.a2l";
    std::vector<std::string> fileTitles;
    // Declared last and so destroyed first, before the path and the title list that its callback
    // uses through this.
    uw::ScopedFileDialogRunner files{[this](uw::FileDialog& dialog)
                                     {
                                         fileTitles.push_back(dialog.GetMessage().utf8_string());
                                         uw::FileDialogChoice choice;
                                         choice.result = wxID_OK;
                                         choice.path = ulvo::testing::pathText(a2l);
                                         choice.directory = ulvo::testing::pathText(sandbox / "");
                                         return choice;
                                     }};
};

TEST_F(A2lImportEntry, ATreeNodeMenuOpensTheImportOnItsTarget)
{
    // The first number of a target is the port counted from 0, so CAN2 is 1. The second is 1 for
    // the bridge pages and 0 for the XCP and CCP pages.
    const struct
    {
        const char* node;
        bool menuKey;
        A2LImport::CanChannelId target;
    } cases[] = {
        {"CAN2 XCP", false, A2LImport::CanChannelId::make(1, 0)},
        {"CAN1 XCP/CCP Bridge", false, A2LImport::CanChannelId::make(0, 1)},
        {"CAN2 CCP", true, A2LImport::CanChannelId::make(1, 0)},
        {"CAN2 XCP/CCP Bridge", true, A2LImport::CanChannelId::make(1, 1)},
    };
    for (const auto& c : cases)
    {
        SetupEditor& editor = rk3Editor(31);
        // The walk has to exist before the click or key press, as it answers the menu that these
        // open.
        MenuWalk walk({"Import A2L..."}, c.menuKey);
        const int row = treeRow(editor, c.node);
        pointAt(editor, row);
        if (c.menuKey)
        {
            // The node is selected first, as the Menu key opens the menu of the selection.
            XTestPointer::press(1);
            XTestPointer::release(1);
            ASSERT_TRUE(pumpGuiUntil([&] { return editor.treeGrid()->isCellSelected(row, 0); }));
            XTestKeyboard::tap("Menu");
        }
        else
        {
            XTestPointer::press(3);
            XTestPointer::release(3);
        }
        ASSERT_TRUE(pumpGuiUntil([&] { return importDialog() != nullptr; })) << c.node;
        EXPECT_EQ(walk.menus, (std::vector<std::vector<std::string>>{{"Import A2L..."}})) << c.node;
        EXPECT_EQ(fileTitles, (std::vector<std::string>{"Open A2L file"})) << c.node;
        A2LSetupImportDialog& dialog = *importDialog();
        EXPECT_EQ(dialog.selectedChannel(), c.target) << c.node;
        EXPECT_TRUE(dialog.okButton().IsEnabled()) << c.node;
        // The fixture is shared by the four cases, so without clearing, the second case would find
        // two titles.
        fileTitles.clear();
        dialog.Destroy();
        editor.Destroy();
        // Lets the queued deletions run, so the next case finds neither this dialog nor this
        // editor.
        settle();
    }
}

TEST_F(A2lImportEntry, SetupImportOpensTheImportWithTheDialogsOwnFirstPort)
{
    SetupEditor& editor = rk3Editor(30);
    MenuWalk walk({"Import", "Import A2L (CCP/XCP)..."}, false);
    editor.Raise();
    // m_owner is the widget behind the menu's title in wxGTK, which ties this step to that port of
    // the toolkit.
    clickAt(screenCentre(editor.GetMenuBar()->GetMenu(0)->m_owner));
    // One entry is recorded for each level, the submenu and the command in it, and both must be
    // enabled.
    ASSERT_TRUE(pumpGuiUntil([&] { return walk.enabled.size() == 2; })) << walk.menus.size();
    ASSERT_EQ(walk.enabled, (std::vector<bool>{true, true}));
    ASSERT_TRUE(pumpGuiUntil([&] { return importDialog() != nullptr; }));
    EXPECT_EQ(fileTitles, (std::vector<std::string>{"Open A2L file"}));
    // No tree node gives a target here, so the dialog starts at the first port, CAN1, without a
    // bridge.
    EXPECT_EQ(importDialog()->selectedChannel(), A2LImport::CanChannelId::make(0, 0));
    saveShot(importDialog(), "a2l_import_from_setup_menu.png");
}

TEST_F(A2lImportEntry, TheSetupMenuImportsOnlyIntoLoggersThatReadXcpOrCcp)
{
    // The menu is not opened here; the state of the action is asked directly. The border lies
    // between types 29 and 30.
    for (const std::uint16_t type : {std::uint16_t{30}, std::uint16_t{31}})
        EXPECT_TRUE(rk3Editor(type).action("importA2L")->isEnabled()) << type;
    for (const std::uint16_t type :
         {std::uint16_t{2}, std::uint16_t{25}, std::uint16_t{28}, std::uint16_t{29}})
        EXPECT_FALSE(shown(kvtSetup(type)).action("importA2L")->isEnabled()) << type;
    EXPECT_FALSE(shown(kpsSetup()).action("importA2L")->isEnabled());
}

} // namespace
} // namespace ryn::testing
