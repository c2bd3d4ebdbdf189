#include "setup_item.h"
#include "setup_kpsids.h"
#include "setup_mathseditor.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "kps_test_tree.h"
#include "log_channelinfo.h"
#include "maths_mathinfo.h"
#include "shown_frame_fixture.h"
#include "ulvo_commandhistory.h"

#include <algorithm>

namespace ryn::testing
{
namespace
{

constexpr std::uint16_t kTidMaths = 269;
constexpr std::uint16_t kVidScript = 4007;
constexpr std::uint16_t kVidProgramIndex = 8207;

// A logger with one logged message "S" holding the field "Speed" and the maths "Double" over it.
class MathsEditorTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        m_logger = Node(m_setup.createLoggerItem());
        m_message = m_logger.add(kps::TID_SOURCE).add(245, "S").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 4);
        m_message.add(246, "Speed").u16(8054, 0).u8(6074, 8);
        m_maths = m_logger.add(kTidMaths, "Double").wide(kVidScript, u"'Speed' * 2").u8(kps::VID_PRESENT, 1);
        m_setup.attachUndoHandler(m_history);
    }
    static std::vector<std::string> channelNames(kps::MathsEditor& editor)
    {
        std::vector<std::string> names;
        if (const auto& info = editor.mathInfo())
            for (const auto& channel : info->channels)
                names.push_back(channel->name.utf8_string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ulvo::CommandHistory m_history;
    kps::SetupFile m_setup;
    Node m_logger{nullptr};
    Node m_message{nullptr};
    Node m_maths{nullptr};
};

TEST_F(MathsEditorTest, TheLoggersCompileGivesTheChannelsAndFunctionsWithoutTouchingTheSetup)
{
    const int steps = m_history.rowCount();
    auto* editor = new kps::MathsEditor(frame);
    editor->setLoggerItem(m_logger.item());
    EXPECT_EQ(channelNames(*editor), (std::vector<std::string>{"Double", "Speed"}));
    ASSERT_TRUE(editor->mathInfo()->functions);
    EXPECT_GT(editor->mathInfo()->functions->rowCount(), 0) << "the reads of the compile";

    std::uint16_t index = 0;
    EXPECT_FALSE(kps::Item::readValue(m_maths.item(), kVidProgramIndex, index))
        << "the compile placed its programs in the edited setup";
    EXPECT_EQ(m_history.rowCount(), steps);

    // Known again only once the logger is given again.
    {
        kps::SetupUndoScope scope(&m_setup, "Add");
        m_message.add(246, "Revs").u16(8054, 8).u8(6074, 8);
    }
    EXPECT_EQ(channelNames(*editor), (std::vector<std::string>{"Double", "Speed"}));
    editor->setLoggerItem(m_logger.item());
    EXPECT_EQ(channelNames(*editor), (std::vector<std::string>{"Double", "Revs", "Speed"}));
}

TEST_F(MathsEditorTest, NoLoggerOrADetachedOneKnowsNothing)
{
    auto* editor = new kps::MathsEditor(frame);
    EXPECT_FALSE(editor->mathInfo());
    editor->setLoggerItem(m_logger.item());
    ASSERT_TRUE(editor->mathInfo());
    {
        kps::SetupUndoScope scope(&m_setup, "Remove");
        BL5_deleteItem(m_logger.item());
    }
    editor->setLoggerItem(m_logger.item());
    EXPECT_FALSE(editor->mathInfo());
}

} // namespace
} // namespace ryn::testing
