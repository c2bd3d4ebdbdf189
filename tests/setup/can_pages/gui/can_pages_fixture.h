#pragma once
// The setup editor of the editor's window tests with the real CAN pages registered, and the
// page of a tree node by its title.
#include "../../editor/gui/setup_editor_fixture.h"

#include "canpages_registration.h"

#include "ulvo_gui_wx_modelgrid.h"

#include <string>

namespace ryn::testing
{

class CanPagesTest : public SetupEditorTest
{
protected:
    void SetUp() override
    {
        SetupEditorTest::SetUp();
        registerCanSetupPages();
        // Hexadecimal identifiers unless a test says otherwise.
        UserSettings::instance().setHexCanIds(true);
    }

    // The page of the first node with the title, shown in the editor.
    template<class Page>
    Page& page(SetupEditor& editor, const std::string& title)
    {
        SetupTreeNode* found = nullptr;
        const std::function<void(SetupTreeNode&)> walk = [&](SetupTreeNode& node)
        {
            for (auto& child : node.children())
            {
                if (!found && child->value.title.utf8_string() == title)
                    found = child.get();
                walk(*child);
            }
        };
        walk(editor.treeModel().root());
        EXPECT_NE(found, nullptr) << title;
        auto* shownPage = dynamic_cast<Page*>(editor.showNodePage(found));
        EXPECT_NE(shownPage, nullptr) << title;
        settle();
        return *shownPage;
    }

    SetupEditor& rk3Editor(std::uint16_t type = 30)
    {
        auto setup = kvtSetup(type);
        kvt = setup.get();
        return shown(std::move(setup));
    }

    static void select(ulvo::gui::wx::AbstractModelGrid* grid, int row, int column = 0)
    {
        grid->setSelection(ulvo::ModelSelection(grid->model()->index(row, column)));
    }

    LoggerSetupKvt* kvt = nullptr;
};

} // namespace ryn::testing
