#include "project_appproject.h"
#include "project_test_frame.h"

#include "ulvo_archivexml.h"
#include "ulvo_base64.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>

#include <memory>
#include <string>

namespace
{

using projecttest::RecordingFrame;

constexpr std::uint32_t kXml = ulvo::Archive::kTextForm;

ulvo::String writeData(AppProject& project, bool withLogs = true)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving | kXml);
    out.enterChild(L"project");
    out.enterChild(L"data");
    project.serialize(out, withLogs);
    out.leaveChild();
    out.leaveChild();
    project.clearSavedImages();
    ulvo::String text;
    out.toString(text, true);
    return text;
}

void readData(AppProject& project, const ulvo::String& text, bool withLogs = true)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading | kXml);
    in.fromString(text);
    ulvo::Archive::LeaveChildGuard leaveProject(in);
    if (!in.enterChild(L"project"))
        return;
    ulvo::Archive::LeaveChildGuard leaveData(in);
    if (in.enterChild(L"data"))
        project.serialize(in, withLogs);
}

ulvo::String document(const std::wstring& data)
{
    return ulvo::String(L"<?xml version=\"1.0\"?><project><data>" + data + L"</data></project>");
}

// The bytes of a PNG up to its header, claiming the given size.
std::string pngHeaderBase64(std::uint32_t width, std::uint32_t height)
{
    std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char((value >> shift) & 0xff));
    bytes += std::string("\x08\x06\0\0\0", 5);
    return ulvo::base64Encode(bytes.data(), bytes.size());
}

TEST(ProjectDocument, DataIsWrittenInItsOrderAndReadsBackToTheSameText)
{
    RecordingFrame frame;
    AppProject project;
    project.setNotes(L"Brake balance & <wet> run");
    project.setProjectFolder(L"/work/p");
    project.setLogsFolder(L"logs2");
    project.setProjectSetting(L"weather", ulvo::Variant(ulvo::String(L"rain")));
    const ulvo::String first = writeData(project);

    // The sections follow one another as they are listed, with the log list's version.
    const std::vector<std::wstring> order = {L"<images",          L"<snap",
                                             L"<notes",           L"<settings",
                                             L"<distance_config", L"<model",
                                             L"<channels",        L"<layers",
                                             L"<global_maths",    L"<global_adjustment_channels",
                                             L"<selected_range",  L"<view_range",
                                             L"<main_palette",    L"<project_settings"};
    std::size_t at = 0;
    for (const std::wstring& tag : order)
    {
        const std::size_t found = first.find(tag, at);
        ASSERT_NE(found, ulvo::String::npos) << tag << " after " << at << "\n" << first.utf8_string();
        at = found;
    }
    EXPECT_NE(first.find(L"<files version=\"1\""), ulvo::String::npos);

    AppProject reread;
    readData(reread, first);
    EXPECT_EQ(reread.notes(), project.notes());
    EXPECT_EQ(reread.logsFolderSetting(), L"logs2");
    EXPECT_EQ(reread.logsFolder(), L"/work/p/logs2");
    EXPECT_EQ(writeData(reread), first);
    EXPECT_EQ(frame.status, "Ready.");
}

TEST(ProjectDocument, ABadTimestampFailsTheRead)
{
    RecordingFrame frame;
    for (const wchar_t* bad : {L"5 ms", L"5MS", L"0X10", L"", L"99999999999999999999"})
    {
        AppProject other;
        EXPECT_THROW(readData(other, document(std::wstring(L"<view_range min=\"") + bad + L"\" max=\"3\"/>")),
                     ulvo::Exception)
            << bad;
    }
}

TEST(ProjectDocument, ElementsWithoutAReaderComeBackAsTheyWere)
{
    RecordingFrame frame;
    AppProject project;
    const std::wstring track =
        L"<track><points count=\"2\"><p x=\"1.5\" y=\"-2\"/><p x=\"3\" y=\"4\">text</p>"
        L"</points><meta source=\"run1.vmf\"/></track>";
    readData(project, document(track));
    const ulvo::String saved = writeData(project);
    EXPECT_NE(saved.find(ulvo::String(track)), ulvo::String::npos) << saved.utf8_string();
    AppProject again;
    readData(again, saved);
    EXPECT_EQ(writeData(again), saved);
}

TEST(ProjectDocument, OnlyImagesOfASensibleSizeAreDecodedAndOnlyLiveOnesWritten)
{
    RecordingFrame frame;
    AppProject project;
    auto kept = std::make_shared<wxBitmap>(4, 3, 32);
    auto dropped = std::make_shared<wxBitmap>(2, 2, 32);
    project.registerImage(L"Gauge.Face", kept);
    project.registerImage(L"closed", dropped);
    dropped.reset();
    const ulvo::String saved = writeData(project);
    EXPECT_NE(saved.find(L"gauge.face"), ulvo::String::npos);
    EXPECT_EQ(saved.find(L"closed"), ulvo::String::npos);

    AppProject reread;
    readData(reread, saved);
    const std::shared_ptr<wxBitmap> image = reread.findImage(L"GAUGE.FACE");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 4);
    reread.clearSavedImages();

    const std::string huge = pngHeaderBase64(30000, 30000);
    AppProject attacked;
    readData(attacked,
             document(L"<images><item><key>big</key><value><data>" +
                      ulvo::fromUtf8(huge.c_str()).ToStdWstring() + L"</data></value></item></images>"));
    EXPECT_FALSE(attacked.findImage(L"big"));
}

TEST(ProjectDocument, EveryCutOfADocumentReadsPartlyOrFailsCleanly)
{
    RecordingFrame frame;
    AppProject source;
    source.setNotes(L"notes");
    source.registerImage(L"face", std::make_shared<wxBitmap>(2, 2, 32));
    readData(source, document(L"<view_range min=\"1500ns\" max=\"3\"/><track><a b=\"1\"/></track>"));
    const ulvo::String full = writeData(source);
    for (std::size_t length = 0; length < full.length(); length += 5)
    {
        AppProject project;
        try
        {
            readData(project, full.Left(length));
        }
        catch (const ulvo::Exception&)
        {
        }
    }
    SUCCEED();
}

} // namespace
