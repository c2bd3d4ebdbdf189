/*
 * Pushes projects through their XML serialization and back, and mostly compares the resulting text
 * instead of single fields. One pair of helpers, writeData and readData, nests the content in
 * project and data elements; the other, compactData and readDocument, uses data alone as the root
 * and serves the fixture and writer comparisons. Both saving helpers call clearSavedImages after
 * serialize, so one project can be saved several times in a row. Tests that load logs have to run
 * the event loop until the loads and their follow-up work are in, because the text changes until
 * then. Where a test checks a save made before that, it must not pump in between.
 */
#include "project_appproject.h"
#include "project_test_frame.h"

#include "log_channelinfo.h"
#include "log_layer.h"
#include "log_layers.h"
#include "log_marker.h"
#include "log_track.h"

#include "scratch_folder.h"

#include "ulvo_archivexml.h"
#include "ulvo_base64.h"
#include "ulvo_colourgroups.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{

using projecttest::LogFolder;
using projecttest::RecordingFrame;

// Combined with kSaving or kLoading by writeData and readData. The compact helpers further down
// open their archives without it.
constexpr std::uint32_t kXml = ulvo::Archive::kTextForm;

// Enters the same two elements that readData looks for, and takes the text after both are left.
// The archive already holds the image data by then, so clearing the saved images first takes
// nothing from the text.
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

// The guards are declared before the elements are entered, so they also run when enterChild
// returns false or serialize throws. They unwind in reverse order, data before project, which
// matters for the tests that expect an exception from here.
void readData(AppProject& project, const ulvo::String& text, bool withLogs = true)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading | kXml);
    in.fromString(text);
    ulvo::Archive::LeaveChildGuard leaveProject(in);
    // A document without this element is passed over silently: the project stays as it was and the
    // caller gets no sign of it.
    if (!in.enterChild(L"project"))
        return;
    ulvo::Archive::LeaveChildGuard leaveData(in);
    if (in.enterChild(L"data"))
        project.serialize(in, withLogs);
}

// The data goes in as it is, without escaping, so callers must pass well-formed XML.
ulvo::String document(const std::wstring& data)
{
    return ulvo::String(L"<?xml version=\"1.0\"?><project><data>" + data + L"</data></project>");
}

// The bytes of a PNG up to its header, claiming the given size.
std::string pngHeaderBase64(std::uint32_t width, std::uint32_t height)
{
    // The explicit lengths are needed because the second literal starts with zero bytes: converted
    // without a length it would give an empty string.
    std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores sizes with the high byte first: 30000 is 0x7530 and becomes the bytes 00 00 75
    // 30.
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char((value >> shift) & 0xff));
    // The length 5 keeps the three closing zeros, which a plain conversion would drop. Neither a
    // checksum nor pixel data follows, so the result is 29 bytes long whatever size it claims.
    bytes += std::string("\x08\x06\0\0\0", 5);
    return ulvo::base64Encode(bytes.data(), bytes.size());
}

TEST(ProjectDocument, DataIsWrittenInItsOrderAndReadsBackToTheSameText)
{
    RecordingFrame frame;
    AppProject project;
    // The ampersand and angle brackets have to be escaped on writing and restored on reading for
    // the notes to compare equal below.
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
    // Each search starts where the last tag was found, so a section written too early is not found
    // and the test stops there. The tags have no closing bracket because attributes may follow.
    // The opening bracket keeps "<settings" from matching inside "<project_settings".
    for (const std::wstring& tag : order)
    {
        const std::size_t found = first.find(tag, at);
        ASSERT_NE(found, ulvo::String::npos) << tag << " after " << at << "\n" << first.utf8_string();
        at = found;
    }
    // Searched from the start of the text, so this checks the version but not where the log list
    // stands among the sections.
    EXPECT_NE(first.find(L"<files version=\"1\""), ulvo::String::npos);

    AppProject reread;
    readData(reread, first);
    EXPECT_EQ(reread.notes(), project.notes());
    EXPECT_EQ(reread.logsFolderSetting(), L"logs2");
    // Nobody sets a project folder on reread, so the "/work/p" part must have come from the
    // document, while the setting itself stays the relative "logs2".
    EXPECT_EQ(reread.logsFolder(), L"/work/p/logs2");
    // Comparing the second text with the first also covers the sections that have no check of
    // their own here, such as the project setting.
    EXPECT_EQ(writeData(reread), first);
    EXPECT_EQ(frame.status, "Ready.");
}

// The spellings refused are a space before the unit, a unit in capitals, a hex prefix with a
// capital X, an empty value and a number too large for 64 bits. The related forms "1500ns", "2ms"
// and "0x10" are read without failure in the rich document below.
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

TEST(ProjectDocument, ATrackComesBackWithItsSegmentsBeaconsAndStoredPoints)
{
    RecordingFrame frame;
    // Both settings of alwaysRecalculate go through the same steps. What differs is whether the
    // points are in the document.
    for (const bool recalculate : {false, true})
    {
        AppProject project;
        ryn::Track track;
        track.name = L"Club & Co";
        track.customData = true;
        track.params.alwaysRecalculate = recalculate;
        track.params.segments = {{L"Turn 1", 0.0, ryn::TrackSegment::LeftTurn},
                                 {L"Back", 350.5, ryn::TrackSegment::Straight}};
        ryn::GpsLapBeacon beacon;
        beacon.geo = {0.1, 0.9, 0.0};
        beacon.isSplit = true;
        track.params.gpsLapBeacons.beacons = {beacon};
        // The points are filled in before updateBounds, and the track is handed to the model after
        // it, so the model gets a finished track.
        track.points = {{0, 0, 0, 0, 0.5}, {10, 5, 0, 11.2, 0.7}};
        track.updateBounds();
        project.logFileModel().setTrack(track);
        const ulvo::String saved = writeData(project);
        AppProject again;
        readData(again, saved);
        const ryn::TrackPtr back = again.logFileModel().getTrack();
        ASSERT_TRUE(back) << saved.utf8_string();
        EXPECT_EQ(back->name, track.name);
        EXPECT_EQ(back->params.segments, track.params.segments);
        EXPECT_EQ(back->params.gpsLapBeacons, track.params.gpsLapBeacons);
        // The test never sets lapBeacons. The expected 0.0 and 350.5 are the starts of the two
        // segments.
        EXPECT_EQ(back->lapBeacons, (std::vector<ryn::LapBeacon>{{0.0}, {350.5}}));
        // Points that are calculated again are not stored.
        EXPECT_EQ(back->points.size(), recalculate ? 0u : 2u) << saved.utf8_string();
        // The version attribute is part of the search because the document has a plain data
        // element around everything, which "<data" alone would always find. With recalculation on,
        // the element must be missing; with it off, it must be there.
        EXPECT_EQ(writeData(again).find(L"<data version") == ulvo::String::npos, recalculate);
    }
}

TEST(ProjectDocument, OnlyImagesOfASensibleSizeAreDecodedAndOnlyLiveOnesWritten)
{
    RecordingFrame frame;
    AppProject project;
    auto kept = std::make_shared<wxBitmap>(4, 3, 32);
    auto dropped = std::make_shared<wxBitmap>(2, 2, 32);
    // The name is registered in mixed case, written as "gauge.face" and found again as
    // "GAUGE.FACE", so keys are matched without regard to case.
    project.registerImage(L"Gauge.Face", kept);
    project.registerImage(L"closed", dropped);
    // This releases the test's one reference. The image can be gone from the saved text only if
    // the project does not keep it alive itself.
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

    // The claimed size is 900 million pixels, about 3.6 GB at four bytes each, from a header of a
    // few dozen bytes.
    const std::string huge = pngHeaderBase64(30000, 30000);
    AppProject attacked;
    // The call stands outside any expectation of an exception, so an image that is refused must be
    // left out without failing the rest of the read.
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
    // The cuts start with an empty text and go up in steps of five characters, staying short of
    // the full length. A fresh project for each cut keeps a partial read from leaking into the
    // next.
    for (std::size_t length = 0; length < full.length(); length += 5)
    {
        AppProject project;
        // ulvo::Exception is the one failure accepted. An exception of another type leaves the
        // test body and fails it, and a crash ends the run.
        try
        {
            readData(project, full.Left(length));
        }
        catch (const ulvo::Exception&)
        {
        }
    }
    // Getting this far is the whole check. What a partly read project holds is not compared.
    SUCCEED();
}

// The document as the fixture keeps it: compact, with the logs folder by a stand-in name.
std::string storedForm(const ulvo::String& text, const std::string& logsFolder)
{
    std::string utf8 = text.utf8_string();
    // The test for an empty folder name is needed because an empty string is found at any
    // position, so the loop would insert "LOGS" without end. With a folder "/tmp/x", the text
    // "/tmp/x/a.wnlog" becomes "LOGS/a.wnlog".
    for (std::size_t at = 0; !logsFolder.empty() && (at = utf8.find(logsFolder, at)) != std::string::npos;)
        utf8.replace(at, logsFolder.size(), "LOGS");
    return utf8;
}

std::string fixtureText(const std::string& name)
{
    // Without the variable the path is relative, so the fixtures are then found only from a
    // working directory that has tests/fixtures under it.
    const char* fixtures = std::getenv("RYN_TEST_FIXTURES");
    std::ifstream in(std::string(fixtures ? fixtures : "tests/fixtures") + "/app/project/" + name);
    std::ostringstream text;
    // A file that cannot be opened gives an empty string, so a missing fixture shows up as a text
    // difference in the caller and not as an error here.
    text << in.rdbuf();
    return text.str();
}

// An XML archive the project's writers do not recognise: everything goes through the archive's
// calls, which the writers straight into the document must match.
class ArchiveCallsXml : public ulvo::ArchiveXml
{
public:
    using ulvo::ArchiveXml::ArchiveXml;
};

// ArchiveCallsXml adds nothing but its own type, so passing it as Out changes which way serialize
// writes and nothing else. Both ways must give the same text.
template<class Out = ulvo::ArchiveXml>
ulvo::String compactData(AppProject& project, bool withLogs)
{
    Out out(ulvo::Archive::kSaving);
    out.enterChild(L"data");
    project.serialize(out, withLogs);
    out.leaveChild();
    project.clearSavedImages();
    ulvo::String text;
    out.toString(text, false);
    return text;
}

// A project read from the text of a whole document.
void readDocument(AppProject& project, const ulvo::String& text, bool withLogs = false)
{
    // The root must be data, since the result of enterChild is not looked at. Unlike readData,
    // this leaves the logs out unless asked for them.
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"data");
    project.serialize(in, withLogs);
    in.leaveChild();
}

// The loads report before their channels and layer updates arrive: the document once every log's
// work is in.
ulvo::String settledData(AppProject& project)
{
    // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns text. After a timeout the failure is recorded and the text is still
    // returned for comparison.
    EXPECT_TRUE(projecttest::awaitLogWork(project));
    return compactData(project, true);
}

// Set values in every section that has its own reader, kept byte for byte as they were written.
const wchar_t kRichData[] =
    L"<snap enabled=\"0\" mode=\"2\" divisor=\"4\"/><notes><![CDATA[Wet & <cold>]]></notes>"
    L"<distance_config use_distance_channel=\"0\" use_speed_channel=\"1\" use_gps=\"0\" "
    L"distance_units=\"km\" "
    L"latlon_units=\"rad\" speed_units=\"km/h\"><distance_channels length=\"2\"><item>Dist "
    L"A</item><item>Dist "
    L"B</item></distance_channels><speed_channels "
    L"length=\"1\"><item>Speed</item></speed_channels></distance_config>"
    L"<channels is_global_colour_on_all=\"1\" zero_offset_global=\"0\"><properties><item><key name=\"Brake "
    L"Pressure\"/><value global_colour_override=\"1\" decimal_places=\"2\" interpolation=\"Linear\"><colour "
    L"value=\"#FF8000\"/><alarms><min enabled=\"1\" value=\"-2.5\" style=\"3\"/><max enabled=\"1\" "
    L"value=\"120\" style=\"1\"/></alarms><limits><min enabled=\"0\" value=\"0.125\" style=\"4\"/><max "
    L"enabled=\"1\" value=\"1e+300\" style=\"0\"/></limits><display_units unit=\"bar\" quantity=\"Pressure\" "
    L"group=\"\"/><user_base_units unit=\"kPa\" quantity=\"Pressure\" "
    L"group=\"SI\"/><zero_offset>0</zero_offset>"
    L"<base_unit_lookup><item><key unit=\"psi\" quantity=\"Pressure\" group=\"\"/><value unit=\"bar\" "
    L"quantity=\"Pressure\" group=\"\"/></item><item><key unit=\"m\" quantity=\"Length\" group=\"\"/><value "
    L"unit=\"mm\" quantity=\"Length\" group=\"x\"/></item></base_unit_lookup></value></item><item><key "
    L"name=\":Lap\"/><value decimal_places=\"-1\"><colour value=\"Named/Blue\"/></value></item></properties>"
    L"</channels><layers><details_new><layer index=\"0\"/><layer index=\"1\" alpha=\"0.5\" "
    L"saturation=\"0.25\" "
    L"colour_mode=\"1\"><colour value=\"#102030\"/></layer><layer index=\"3\" line_width=\"2\" "
    L"hue_offset=\"30\"/></details_new></layers><selected_range min=\"1500ns\" max=\"3\"/><view_range "
    L"min=\"2ms\" max=\"0x10\"/><main_palette><palette2 nchan=\"2\" nlayer=\"2\"><data length=\"2\"><item "
    L"length=\"2\"><item value=\"#11223344\"/><item value=\"Named/Red\"/></item><item length=\"2\"><item "
    L"value=\"\"/><item value=\"#ABCDEF\"/></item></data></palette2></main_palette>";

TEST(ProjectDocument, DocumentsAreWrittenByteForByteAsTheFixturesHoldThem)
{
    // The fixtures hold the colours of a process without theme colours, as CTest runs each test.
    if (ulvo::gui::wx::preferencesGroup().count() > 0)
        GTEST_SKIP() << "theme colours of an earlier test in this process change the palette written";
    RecordingFrame frame;
    // A read of set values in every section, without logs.
    AppProject rich;
    readDocument(rich, ulvo::String(L"<?xml version=\"1.0\"?><data>") + kRichData + L"</data>");
    // Written with logs although it was read without them: the project has none, so the fixture
    // shows how an empty log list is written.
    const ulvo::String richText = compactData(rich, true);
    EXPECT_EQ(storedForm(richText, ""), fixtureText("rich_document.xml"));
    AppProject richAgain;
    readDocument(richAgain, richText);
    // The input uses several spellings for the same kind of value, such as "1500ns" and "0x10".
    // Once written, the text must be a fixed point: reading and writing it again changes nothing.
    EXPECT_EQ(compactData(richAgain, true), richText);

    // A project of two loaded logs, written once their layer and view have settled.
    LogFolder logs;
    ASSERT_TRUE(logs.ok());
    const std::string second = logs.path("second.wnlog");
    // The second log is the same file under another name, so the fixture depends on the contents
    // of a single log.
    std::filesystem::copy_file(logs.sized(), second);
    AppProject project;
    // The same folder string is set on the project and later given to storedForm, so whatever the
    // document still says of this temporary path turns into "LOGS".
    const std::string folder = std::filesystem::path(logs.sized()).parent_path().string();
    project.setLogsFolder(ulvo::fromUtf8(folder.c_str()));
    // One after the other: the log that finishes loading first takes the main layer.
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.getLayers().getMainLogFile() != nullptr; }));
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(second.c_str())));
    ASSERT_TRUE(projecttest::awaitLoaded(project, 2));
    const ulvo::String written = settledData(project);
    EXPECT_EQ(storedForm(written, folder), fixtureText("logs_document.xml"));
}

TEST(ProjectDocument, WritersIntoTheDocumentWriteWhatTheArchiveCallsWrite)
{
    RecordingFrame frame;
    AppProject rich;
    readDocument(rich, ulvo::String(L"<?xml version=\"1.0\"?><data>") + kRichData + L"</data>");
    // One project is saved twice in a row, so any difference comes from the way of writing and not
    // from a second read.
    EXPECT_EQ(compactData(rich, true).utf8_string(), compactData<ArchiveCallsXml>(rich, true).utf8_string());

    // Loaded logs: entries with markers unchanged, one primary, a logs folder to cut the names by.
    LogFolder logs;
    ASSERT_TRUE(logs.ok());
    const std::string second = logs.path("second.wnlog");
    std::filesystem::copy_file(logs.sized(), second);
    AppProject project;
    project.setLogsFolder(ulvo::fromUtf8(std::filesystem::path(logs.sized()).parent_path().c_str()));
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(second.c_str())));
    ASSERT_TRUE(projecttest::awaitLoaded(project, 2));
    // The settling save has to come first. The second save follows without running the event loop,
    // so both see the same state.
    const ulvo::String direct = settledData(project);
    // Shows that the log entries are really there, with the logs folder cut from the name.
    // Otherwise two documents without logs would also compare equal.
    EXPECT_NE(direct.find(L"<file name=\"second.wnlog\""), ulvo::String::npos) << direct.utf8_string();
    EXPECT_EQ(direct.utf8_string(), compactData<ArchiveCallsXml>(project, true).utf8_string());
}

TEST(ProjectDocument, ASaveBeforeTheLogAnswersInDistanceKeepsTheSelectionAndViewItWasGiven)
{
    RecordingFrame frame;
    LogFolder logs;
    ASSERT_TRUE(logs.ok());
    AppProject project;
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
    ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
    ASSERT_TRUE(projecttest::awaitLogWork(project));
    // The loader's answers come through the event loop, which does not run before these saves.
    project.setSelectionTimeRange({ryn::TimeValue(5000000), ryn::TimeValue(6000000)});
    project.setViewTimeRange({ryn::TimeValue(10000000), ryn::TimeValue(20000000)});
    // The document holds thousandths of the TimeValue count: 5000000 is written as 5000. The two
    // elements are searched for as one string, so they must also stand side by side, in this order
    // and with no space between.
    const wchar_t ranges[] =
        L"<selected_range min=\"5000\" max=\"6000\"/><view_range min=\"10000\" max=\"20000\"/>";
    // This calls compactData because settledData would run the event loop and let the loader's
    // answers in.
    const ulvo::String saved = compactData(project, true);
    EXPECT_NE(saved.find(ranges), ulvo::String::npos) << saved.utf8_string();

    // Saved again while its log still loads, and once it has loaded.
    AppProject reopened;
    readDocument(reopened, saved, true);
    // Taken straight after the read, so the ranges must come from what the document gave, as the
    // log has not been able to supply them yet.
    const ulvo::String loading = compactData(reopened, true);
    EXPECT_NE(loading.find(ranges), ulvo::String::npos) << loading.utf8_string();
    ASSERT_TRUE(projecttest::awaitLoaded(reopened, 1));
    // By now the log's answers have arrived, and they must not have replaced the given ranges with
    // recalculated ones.
    const ulvo::String loaded = settledData(reopened);
    EXPECT_NE(loaded.find(ranges), ulvo::String::npos) << loaded.utf8_string();
}

// A project folder copied elsewhere with its log, the original gone: the log is found beside the
// project, and what the project kept of it (its layers with their laps and offsets, markers, lap
// start beacon, file maths, view and selection) comes back with it, to be written as before but
// for the folder.
TEST(ProjectDocument, AProjectCopiedWithItsLogKeepsWhatItKeptOfIt)
{
    RecordingFrame frame;
    LogFolder logs;
    ASSERT_TRUE(logs.ok());
    const std::string folder = std::filesystem::path(logs.sized()).parent_path().string();
    AppProject project;
    // No file run.rynp is created. The path alone tells the project which folder it lives in.
    project.setProjectPath(ulvo::fromUtf8((folder + "/run.rynp").c_str()));
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
    ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
    ryn::Layers& layers = project.getLayers();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return layers.getMainLogFile() != nullptr; }));
    ryn::LogFile& log = *layers.getMainLogFile();
    // The main layer is element 0, so this lap 0 layer becomes element 1, which gets the offset on
    // the next line and is looked up again in the copy. Its time offset 1500000000 is written as
    // t="1500000".
    layers.addLayer(&log, 0);
    layers.getCurrentSetLayers().element(1)->setUserOffset(1500000000, 2.5);
    log.addMarker(ryn::Marker(ryn::MarkerType::Custom, 20000000));
    log.setLapStartBeacon(2);
    auto channel = std::make_shared<ryn::LogChannelInfo>();
    channel->initMaths();
    channel->flags.maths = 1;
    channel->name = L"Twice";
    channel->script = L"2";
    // The channel goes into the maths of the first log, not those of the project, so it has to
    // come back with that log.
    project.addLocalMathsChannel(project.localMathsAt(0), channel);
    ryn::Track track;
    track.name = L"Drawn";
    track.customData = true;
    track.points = {{0, 0, 0, 0, 0.5}, {10, 5, 0, 11.2, 0.7}};
    track.updateBounds();
    track.setSourceLogFile(&log);
    project.logFileModel().setTrack(track);
    project.setSelectionTimeRange({ryn::TimeValue(5000000), ryn::TimeValue(6000000)});
    project.setViewTimeRange({ryn::TimeValue(10000000), ryn::TimeValue(20000000)});
    const ulvo::String saved = settledData(project);
    // Makes sure the saved text holds these parts in the first place. Without this, a part lost on
    // the first save would be missing from both texts and the comparison at the end would still
    // pass.
    for (const wchar_t* kept : {L"lap=\"0\"><user_offset t=\"1500000\" d=\"2.5\"", L"lap_start_beacon=\"2\"",
                                L"<items", L"Twice", L"<track", L"<view_range min=\"10000\" max=\"20000\""})
        ASSERT_NE(saved.find(kept), ulvo::String::npos) << kept << "\n" << saved.utf8_string();

    ulvo::testing::ScratchFolder elsewhere;
    const std::string copy = elsewhere / "copy";
    std::filesystem::copy(folder, copy);
    // The copy has to be made before this. With the original still in place, the project could
    // open it by the saved path and the search beside the project would go untested.
    std::filesystem::remove(logs.sized());
    AppProject copied;
    // Set before the read, because reading opens the log and needs to know which folder to look
    // in.
    copied.setProjectPath(ulvo::fromUtf8((copy + "/run.rynp").c_str()));
    readDocument(copied, saved, true);
    ASSERT_TRUE(projecttest::awaitLoaded(copied, 1));
    ASSERT_EQ(copied.logFileAt(0)->getFileName().utf8_string(), copy + "/sized.wnlog");
    const ryn::LayerListModel& set = copied.getLayers().getCurrentSetLayers();
    ASSERT_EQ(set.count(), 2);
    EXPECT_EQ(set.element(1)->getLapIndex(), 0);
    EXPECT_EQ(set.element(1)->getUserTimeOffset(), 1500000000);
    std::string expected = saved.utf8_string();
    // The search goes on behind the inserted path, so a new path that happened to contain the old
    // folder would not be replaced again.
    for (std::size_t at = 0; (at = expected.find(folder, at)) != std::string::npos; at += copy.size())
        expected.replace(at, folder.size(), copy);
    EXPECT_EQ(settledData(copied).utf8_string(), expected);
}

} // namespace
