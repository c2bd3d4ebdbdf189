/*
 * Checks the items of the project tree on their own, by writing them to XML text and reading them
 * back, and then the model that shows loaded logs as rows and columns. The item tests share a
 * fixture that registers the item classes, since reading creates children from the class names in
 * the text. The model test needs no archive: it opens two logs, waits for both and walks the whole
 * tree.
 */
#include "project_appproject.h"
#include "project_items.h"
#include "project_test_frame.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_storageerror.h"

#include "scoped_ulvo_app.h"
#include "ulvo_gui_wx_programresources.h"

#include <gtest/gtest.h>

namespace
{

// The inner block makes the guard leave the item element before the text is taken. The guard also
// does so when serialize throws, as it does for a kind that cannot be saved.
ulvo::String saveItem(AbstractProjectItem& item)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving | ulvo::Archive::kTextForm);
    {
        ulvo::Archive::LeaveChildGuard leave(out);
        out.enterChild(L"item");
        item.serialize(out);
    }
    ulvo::String text;
    out.toString(text, false);
    return text;
}

void loadItem(AbstractProjectItem& item, const ulvo::String& text)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading | ulvo::Archive::kTextForm);
    in.fromString(text);
    ulvo::Archive::LeaveChildGuard leave(in);
    // A failed ASSERT returns from this helper alone, so the calling test goes on with an item
    // that was not loaded.
    ASSERT_TRUE(in.enterChild(L"item"));
    item.serialize(in);
}

// The app member is built before the constructor body runs, which is why the body can already add
// the image table to its resources.
class ProjectItemsTest : public ::testing::Test
{
protected:
    ProjectItemsTest()
    {
        registerProjectItemClasses();
        app_.app().resources().addTable(programImageResources());
    }

    ScopedUlvoApp app_;
};

TEST_F(ProjectItemsTest, FlagsAreWrittenByNameInBitOrder)
{
    // 6 is CanDelete (2) plus CanRename (4), named from the low bit up. A bit without a name, like
    // 0x10 below, is dropped from the text.
    EXPECT_EQ(projectItemFlagsText(6), L"CanDelete|CanRename");
    EXPECT_EQ(projectItemFlagsText(0), L"");
    EXPECT_EQ(projectItemFlagsText(0x10 | NonUser), L"NonUser");
    // Reading ignores spaces around a name and skips names it does not know, so just the 4 of
    // CanRename is left.
    EXPECT_EQ(projectItemFlagsFromText(L"  CanRename  | Unknown"), 4u);
    EXPECT_EQ(projectItemFlagsFromText(L""), 0u);
    EXPECT_EQ(projectItemFlagsFromText(L"NonUser|CanAddChildren"), 9u);
}

TEST_F(ProjectItemsTest, ATreeOfUserItemsRoundTripsThroughItsArchive)
{
    ProjectItemFolder folder;
    folder.setName(L"Runs");
    folder.setFlags(CanDelete | CanRename);
    ProjectItemPtr first = new ProjectItem;
    first->setName(L"Qualifying");
    ProjectItemPtr second = new ProjectItemFolder;
    second->setName(L"Race");
    folder.appendChild(first);
    folder.appendChild(second);
    const ulvo::String saved = saveItem(folder);
    EXPECT_NE(saved.find(L"length=\"2\""), ulvo::String::npos) << saved.utf8_string();
    EXPECT_NE(saved.find(L"class=\"ProjectItemFolder\""), ulvo::String::npos);

    ProjectItemFolder loaded;
    loadItem(loaded, saved);
    EXPECT_EQ(loaded.name(), L"Runs");
    EXPECT_EQ(loaded.flags(), static_cast<std::uint32_t>(CanDelete | CanRename));
    ASSERT_EQ(loaded.children().size(), 2u);
    EXPECT_EQ(loaded.children()[0]->name(), L"Qualifying");
    // The second child was saved as a folder and must come back as one, so its class attribute
    // decides the type created.
    EXPECT_NE(dynamic_cast<ProjectItemFolder*>(loaded.children()[1].get()), nullptr);
    // Children must point to the item they were read into, which here is a local object and not
    // one made by the reader.
    EXPECT_EQ(loaded.children()[1]->parentItem(), &loaded);
    EXPECT_EQ(saveItem(loaded), saved);

    ProjectItem leaf;
    EXPECT_EQ(saveItem(leaf).find(L"items"), ulvo::String::npos) << "no children, no items element";
}

TEST_F(ProjectItemsTest, ReadingTrustsTheElementsNotTheLengthAndSkipsUnknownClasses)
{
    ProjectItem item;
    // The stated length is 1 but four elements follow. "Gauge" is unknown and skipped, and
    // "projectitemfolder" is accepted in lower case, so three children remain and "b" takes index
    // 1 without a gap.
    loadItem(item, L"<item name=\"top\" flags=\"\"><items length=\"1\">"
                   L"<item class=\"ProjectItem\" name=\"a\" flags=\"\"/>"
                   L"<item class=\"Gauge\" name=\"x\"/>"
                   L"<item class=\"projectitemfolder\" name=\"b\" flags=\"\"/>"
                   L"<item class=\"ProjectItem\" name=\"c\" flags=\"\"/>"
                   L"</items></item>");
    ASSERT_EQ(item.children().size(), 3u);
    EXPECT_EQ(item.children()[1]->name(), L"b");
}

// Saving such a child throws. It is not left out silently, which would lose part of the tree
// without notice.
TEST_F(ProjectItemsTest, AnUnregisteredKindCannotBeSaved)
{
    ProjectItem item;
    item.appendChild(new ProjectItemLoading(ProjectItemLoading::State::Loading));
    EXPECT_THROW(saveItem(item), ulvo::ArchiveException);
}

TEST_F(ProjectItemsTest, ItemsAnswerTheirDefaults)
{
    ProjectItem plain;
    plain.setName(L"Notes");
    // An item with nothing for the second column lets its name run across both. A lap, which shows
    // its time there, answers 1.
    EXPECT_EQ(plain.columnSpan(0), 2);
    EXPECT_EQ(plain.displayText(1), L"");
    EXPECT_EQ(plain.lapIndex(), -6);
    ProjectItemLoading failed(ProjectItemLoading::State::LoadFailed, L"bad header");
    EXPECT_EQ(failed.displayText(1), L"Load Failed");
    EXPECT_EQ(failed.toolTip(), L"bad header");
    ProjectItemFolder folder;
    folder.setIcon(ulvo::gui::wx::ThemedPngIcon(L"info.png"));
    // An own icon replaces the default one, but the expanded state keeps its separate picture.
    EXPECT_EQ(folder.defaultIcon().source(), folder.ownIcon().source());
    EXPECT_FALSE(folder.defaultExpandedIcon().isEmpty());
    EXPECT_NE(folder.defaultExpandedIcon().source(), folder.ownIcon().source())
        << "the open folder, not the own icon";
}

// Every index's parent leads back to it, rows and columns agree with the counts.
void checkModel(const ulvo::Model& model, const ulvo::ModelIndex& parent, int depth = 0)
{
    // Bounds the recursion, so a model that wrongly gives an item itself as a child fails here and
    // does not recurse without end.
    ASSERT_LT(depth, 4);
    for (int row = 0; row < model.rowCount(parent); ++row)
        for (int column = 0; column < model.columnCount(parent); ++column)
        {
            const ulvo::ModelIndex index = model.index(row, column, parent);
            ASSERT_TRUE(index.isValid());
            EXPECT_EQ(model.parent(index), parent);
            // Children hang from column 0, so each row is descended into once although the loop
            // visits all its columns.
            if (column == 0 && model.hasChildren(index))
                checkModel(model, index, depth + 1);
        }
}

TEST(ProjectModelIndexes, ParentsAndChildrenAgreeAcrossTheTree)
{
    projecttest::LogFolder logs;
    ASSERT_TRUE(logs.ok());
    projecttest::RecordingFrame frame;
    AppProject project;
    int loaded = 0;
    // Connected before the logs are opened, so that neither load can be missed by the count
    // awaited below.
    project.logLoaded.connect([&] { ++loaded; });
    std::filesystem::copy_file(logs.sized(), logs.path("second.wnlog"));
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.path("second.wnlog").c_str())));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return loaded == 2; }));
    const ProjectModel& model = project.projectModel();
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.columnHeaderText(0), L"Lap");
    EXPECT_EQ(model.columnHeaderText(1), L"Time");
    EXPECT_EQ(model.rowCount(), 2);
    checkModel(model, ulvo::ModelIndex::invalid);
    const ulvo::ModelIndex second = model.index(1, 0);
    // Goes from index to item and back, which must end at the same place.
    EXPECT_EQ(model.indexOf(model.itemAt(second)), model.index(1, 0));
    EXPECT_EQ(model.itemOfLogFile(project.logFileAt(1)), model.itemAt(second));
}

} // namespace
