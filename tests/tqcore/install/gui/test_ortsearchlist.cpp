// The list of found definition files: newest first whatever the arrival order, rows made from
// files that cannot be read, digests taken from the identity, and the row menu.
#include "install_ortsearchlist.h"

#include "scratch_folder.h"
#include "shown_frame_fixture.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_memorystream.h"
#include "ulvocom_zorazaarchive.h"

#include <gtest/gtest.h>

#include <wx/sizer.h>

namespace
{

tqcore::OrtSearchResult rowAt(const std::wstring& path, std::uint64_t time)
{
    tqcore::OrtSearchResult row;
    row.filename = row.original_path = path;
    row.modifiedTime = time;
    return row;
}

std::string writeArchive(const ulvo::testing::ScratchFolder& folder, const std::string& name,
                         const std::string& identityJson, const std::string& body)
{
    const std::string path = folder / name;
    ulvocom::EcuIdentity identity;
    identity.parse(identityJson);
    ulvo::TConstMemRefStream source(body.data(), static_cast<std::int64_t>(body.size()));
    ulvocom::writeDefinitionArchive(ulvo::fromUtf8(path.c_str()), identity, source);
    return path;
}

class OrtSearchListTest : public ShownFrameFixture
{
protected:
    tqcore::OrtSearchList* makeList()
    {
        auto* list = new tqcore::OrtSearchList(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        return list;
    }
};

TEST_F(OrtSearchListTest, ShowsNewestFirstAndKeepsArrivalOrderOfEqualTimes)
{
    tqcore::OrtSearchList* list = makeList();
    for (const auto& [path, time] : std::vector<std::pair<std::wstring, std::uint64_t>>{
             {L"/a/old", 10}, {L"/a/new", 30}, {L"/a/mid1", 20}, {L"/a/mid2", 20}})
        list->results().append(rowAt(path, time));
    settle();
    ASSERT_EQ(list->model()->rowCount(), 4);
    std::vector<ulvo::String> shown;
    for (int row = 0; row < 4; ++row)
        shown.push_back(list->cellText(row, 2));
    EXPECT_EQ(shown, (std::vector<ulvo::String>{L"/a/new", L"/a/mid1", L"/a/mid2", L"/a/old"}));
    EXPECT_EQ(list->model()->columnCount(), 3);
    EXPECT_EQ(list->results().columnHeaderText(1), ulvo::String(L"Date modified"));
}

TEST_F(OrtSearchListTest, RowMenuOnlyForRowsOfTheResults)
{
    tqcore::OrtSearchList* list = makeList();
    list->results().append(rowAt(L"/defs/one.ort", 1));
    for (const int row : {-1, 1, 5})
        EXPECT_EQ(list->rowMenu(list->results().index(row, 0)), nullptr) << row;
    const auto menu = list->rowMenu(list->results().index(0, 0));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), wxString(L"Open Containing Folder"));
}

TEST(OrtSearchResult, RowsFromFilesKeepWhatCouldBeRead)
{
    ulvo::testing::ScratchFolder folder;
    const std::string broken = folder.write("broken.a2l", "/begin PROJECT unterminated");
    const tqcore::OrtSearchResult bad = tqcore::OrtSearchResult::fromPath(ulvo::fromUtf8(broken.c_str()));
    EXPECT_EQ(bad.original_path, ulvo::fromUtf8(broken.c_str()));
    EXPECT_TRUE(bad.identity.has("Error"));
    EXPECT_NE(tqcore::OrtSearchResultTraits::columnName(bad), ulvo::String());

    // Equal stored digests make copies of differing files; the files are not read for them.
    const std::string digest = "00112233445566778899aabbccddeeff00112233";
    const std::string json = R"({"Name":"ENGINE","Version":"1.00","FileSha1":")" + digest + R"("})";
    const auto a = tqcore::OrtSearchResult::fromPath(
        ulvo::fromUtf8(writeArchive(folder, "a.zoraza", json, "one").c_str()));
    const auto b = tqcore::OrtSearchResult::fromPath(
        ulvo::fromUtf8(writeArchive(folder, "b.zoraza", json, "two").c_str()));
    EXPECT_EQ(a.fileSha1, digest);
    EXPECT_EQ(b.fileSha1, digest);
    EXPECT_NE(a.modifiedTime, 0u);
    EXPECT_FALSE(a.dateText.empty());

    const auto plain = tqcore::OrtSearchResult::fromPath(ulvo::fromUtf8(
        writeArchive(folder, "c.zoraza", R"({"Name":"ENGINE","Version":"2.00"})", "x").c_str()));
    EXPECT_EQ(plain.fileSha1, ulvocom::EcuInstall::sha1OfFile(plain.original_path));
}

} // namespace
