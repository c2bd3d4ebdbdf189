/*
 * Checks the layer sets that decide which logs and laps are shown, the events they send, their
 * colours and their archive. Three log files come from a fake source that also resolves names for
 * loading, and an event log writes each announcement down as a short word. Tests change the
 * layers, then compare the rows of the current set and take the words collected since the last
 * look. Since taking them empties the list, a test that wants only the later events has to take
 * the earlier ones first.
 */
#include "log_layers.h"
#include "log_valuetexts.h"

#include "ulvo_archivexml.h"
#include "ulvo_colourgroups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace
{

using ryn::Layer;
using ryn::LayerPtr;
using ryn::Layers;
using ryn::LogFile;
using ryn::LogFilePtr;

// The cases show which rule wins. Lap -1 is the whole log, and so is any lap of a log without
// laps. Lap 0 is "Out" even when it is also the last (0 of 1), and the last lap otherwise is "In"
// (4 of 5). Other negative numbers have no name.
TEST(LapNameTest, NamesFollowTheLapsOfTheLog)
{
    const struct
    {
        int lap;
        unsigned count;
        const wchar_t* name;
    } cases[] = {
        {-1, 5, L"All"},  {2, 0, L"All"},  {0, 1, L"Out"}, {4, 5, L"In"},
        {2, 5, L"Lap 2"}, {-5, 5, L"???"}, {0, 5, L"Out"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ryn::lapName(c.lap, c.count), ulvo::String(c.name)) << c.lap << " of " << c.count;
}

// Log files by name for the archive; relative names are the file names.
class FakeSource : public ryn::LogFileSource
{
public:
    // The source holds the reference; the pointer returned is valid until drop() is called for it.
    LogFile* add(const ulvo::String& path)
    {
        LogFilePtr file(new LogFile(nullptr, nullptr));
        file->setFileName(path);
        m_files.push_back(file);
        return file.get();
    }
    // Takes the full path or the name without "/logs/". Null for an unknown name is what lets a
    // load leave that layer out.
    LogFile* findLogFile(const ulvo::String& name) override
    {
        for (const LogFilePtr& file : m_files)
            if (file->getFileName() == name || file->getFileName() == L"/logs/" + name)
                return file.get();
        return nullptr;
    }
    ulvo::String makeRelativePath(const ulvo::String& path) override
    {
        // "/logs/" has six characters, so "/logs/a.vmf" becomes "a.vmf". Paths elsewhere stay
        // whole.
        return path.StartsWith(L"/logs/") ? ulvo::String(path.Mid(6)) : path;
    }
    std::uint64_t getLogFileCount() override { return m_files.size(); }
    LogFile* getLogFile(unsigned index) override
    {
        return index < m_files.size() ? m_files[index].get() : nullptr;
    }
    // Gives up the source's reference. If nothing else holds the file it is destroyed here, and
    // the caller's raw pointer must not be used again.
    void drop(LogFile* file)
    {
        std::erase_if(m_files, [file](const LogFilePtr& held) { return held.get() == file; });
    }

private:
    std::vector<LogFilePtr> m_files;
};

// Writes down every LayersChanged with its flag and every appearance change.
class EventLog : public ulvo::GuardedObject,
                 public ulvo::EventHandler<ryn::events::LayersChanged>,
                 public ulvo::EventHandler<ryn::events::LayerConfigChanged>,
                 public ulvo::EventHandler<ryn::events::OffsetsChanged>
{
public:
    void handleEvent(const ryn::events::LayersChanged& event) override
    {
        lines.push_back(event.mainLayerChanged ? "layers main" : "layers");
    }
    void handleEvent(const ryn::events::LayerConfigChanged&) override { lines.push_back("config"); }
    void handleEvent(const ryn::events::OffsetsChanged&) override { lines.push_back("offsets"); }
    // Swapping leaves the member empty, so each call returns only what came since the one before.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }
    std::vector<std::string> lines;
};

class LayersTest : public ::testing::Test
{
protected:
    LayersTest() : layers(&source)
    {
        a = source.add(L"/logs/a.vmf");
        b = source.add(L"/logs/b.vmf");
        c = source.add(L"/logs/c.vmf");
        layers.addEventHandler(&events);
    }

    // (file name, lap) of the current set's rows.
    std::vector<std::string> currentSet()
    {
        // A row whose file is gone shows as "-". Lap -1 is the whole log, so "a.vmf:-1" is all of
        // a.
        std::vector<std::string> rows;
        for (const LayerPtr& layer : layers.getCurrentSetLayers().elements())
            rows.push_back(
                std::string(layer->getLogFile() ? layer->getLogFile()->getDisplayName().utf8_string() : "-") +
                ":" + std::to_string(layer->getLapIndex()));
        return rows;
    }

    // The source and the event log are declared before layers and so outlive it, as it has been
    // given pointers to both.
    FakeSource source;
    EventLog events;
    Layers layers;
    LogFile* a;
    LogFile* b;
    LogFile* c;
};

TEST_F(LayersTest, AFreshObjectHasOneEmptyCurrentSet)
{
    EXPECT_EQ(layers.getLayerSetModel().count(), 1);
    EXPECT_EQ(layers.getCurrentSet()->name(), ulvo::String(L"Layer Set 0"));
    EXPECT_EQ(layers.getMainLayer(), nullptr);
    EXPECT_EQ(layers.getMainLogFile(), nullptr);
    // Index 0 and 1 have starting details of their own; a later index such as 5 falls back to a
    // fixed colour and full opacity.
    EXPECT_EQ(layers.getColourMode(0), ryn::LayerColourMode::Palette);
    EXPECT_EQ(layers.getColourMode(1), ryn::LayerColourMode::Fixed);
    EXPECT_EQ(layers.getAlpha(1), 0.8);
    EXPECT_EQ(layers.getColourMode(5), ryn::LayerColourMode::Fixed);
    EXPECT_EQ(layers.getAlpha(5), 1.0);
}

TEST_F(LayersTest, MainLayerReplacesTheOldReferenceAndItsDuplicates)
{
    layers.addLayer(a, -1);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"layers"}));
    layers.addLayer(b, 2);
    layers.addLayer(a, -1);
    events.take();
    // This log and lap are the main layer already, so nothing is announced and the second copy
    // further down stays.
    layers.setMainLayer(a, -1);
    EXPECT_TRUE(events.take().empty());

    // Both rows of the old main layer go, the first and its copy, and c takes the front: a, b, a
    // becomes c, b.
    layers.setMainLayer(c, 1);
    EXPECT_EQ(currentSet(), (std::vector<std::string>{"c.vmf:1", "b.vmf:2"}));
    EXPECT_EQ(events.take(), (std::vector<std::string>{"layers main"}));
    EXPECT_EQ(layers.getMainLogFile(), c);
    EXPECT_EQ(layers.getLogFiles(), (std::vector<LogFile*>{c, b}));
}

TEST_F(LayersTest, ToggleAddsAtTheEndOrRemovesEveryCopy)
{
    layers.addLayer(a, -1);
    layers.toggleLayer(b, 0);
    EXPECT_EQ(currentSet(), (std::vector<std::string>{"a.vmf:-1", "b.vmf:0"}));
    layers.toggleLayer(b, 0);
    EXPECT_EQ(currentSet(), (std::vector<std::string>{"a.vmf:-1"}));
    // A second copy of the same row; one toggle must remove both, and the next one adds a single
    // row again.
    layers.addLayer(a, -1);
    layers.toggleLayer(a, -1);
    EXPECT_TRUE(currentSet().empty());
    layers.toggleLayer(a, -1);
    EXPECT_EQ(currentSet(), (std::vector<std::string>{"a.vmf:-1"}));
}

TEST_F(LayersTest, DisablingRowZeroMovesTheMainLayerButNotTheReference)
{
    layers.addLayer(a, -1);
    layers.addLayer(b, -1);
    events.take();
    layers.getCurrentSetLayers().element(0)->setEnabled(false);
    // The refresh is what finds that the main layer is now b and says so. A second refresh with
    // nothing changed stays silent.
    layers.refresh();
    EXPECT_EQ(events.take(), (std::vector<std::string>{"layers main"}));
    EXPECT_EQ(layers.getMainLogFile(), b);
    EXPECT_EQ(layers.getActiveLayerCount(), 1u);
    // The index is the row in the set, not the place among enabled layers: b is the only active
    // layer and still has 1.
    EXPECT_EQ(layers.getMainLayer()->getActiveIndex(), 1);
    layers.refresh();
    EXPECT_TRUE(events.take().empty());
}

TEST_F(LayersTest, SetRemovalPicksTheNextCurrentSet)
{
    layers.addLayerSet(L"one");
    layers.addLayerSet(L"two");
    layers.selectLayerSet(layers.getLayerSetModel().element(2).get());
    // The removed set was the current one, so the current set moves to the row before it, "one".
    layers.removeLayerSet(2);
    EXPECT_EQ(layers.getCurrentSet()->name(), ulvo::String(L"one"));
    layers.removeLayerSet(0);
    EXPECT_EQ(layers.getCurrentSet()->name(), ulvo::String(L"one"));
    // Outside the list nothing goes, yet the current set moves to the row before it.
    layers.addLayerSet(L"three");
    // The sets are now "one" and "three", so row 2 does not exist. Nothing is removed, but "three"
    // in row 1 becomes current.
    layers.removeLayerSet(2);
    EXPECT_EQ(layers.getCurrentSet()->name(), ulvo::String(L"three"));
    layers.removeLayerSet(0);
    // Removes the last set. The list is never left empty: a new "Layer Set 0" takes its place.
    layers.removeLayerSet(0);
    EXPECT_EQ(layers.getLayerSetModel().count(), 1);
    EXPECT_EQ(layers.getCurrentSet()->name(), ulvo::String(L"Layer Set 0"));
}

TEST_F(LayersTest, AFailedLoadDropsTheFileFromEverySet)
{
    layers.addLayer(a, -1);
    layers.addLayer(b, 1);
    layers.addLayerSet(L"other");
    layers.selectLayerSet(layers.getLayerSetModel().element(1).get());
    layers.addLayer(b, -1);
    // The file is used in both sets, and only one of them is current. The current set ends up
    // empty, and the other keeps just a.
    layers.logFileLoadFinished(false, b);
    EXPECT_TRUE(currentSet().empty());
    layers.selectLayerSet(layers.getLayerSetModel().element(0).get());
    EXPECT_EQ(currentSet(), (std::vector<std::string>{"a.vmf:-1"}));
}

TEST_F(LayersTest, LayersOfADestroyedFileStayButDescribeNothing)
{
    LogFile* gone = source.add(L"/logs/gone.vmf");
    layers.addLayer(gone, -1);
    layers.addLayer(a, -1);
    // Destroys the file while a layer still names it. From here gone may not be used, and the
    // layer must answer with null and not the old pointer.
    source.drop(gone);
    layers.refresh();
    EXPECT_EQ(layers.getCurrentSetLayers().count(), 2);
    EXPECT_EQ(layers.getLogFiles(), (std::vector<LogFile*>{a}));
    const auto descriptions = layers.describeActiveLayers();
    ASSERT_EQ(descriptions.size(), 2u);
    EXPECT_EQ(descriptions[0].logFile, nullptr);
    EXPECT_EQ(descriptions[1].logFile, a);
}

TEST_F(LayersTest, UserOffsetsAnnounceOnlyChangesAndMakeLayersDiffer)
{
    // These layers belong to no set; their offset events are sent through the log file, so the
    // event log listens there.
    a->addEventHandler(&events);
    LayerPtr first(new Layer(a, 2));
    LayerPtr second(new Layer(a, 2));
    EXPECT_TRUE(*first == *second);
    first->setUserOffset(0, 0.0);
    EXPECT_TRUE(events.take().empty());
    first->setUserOffset(0, 12.5);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"offsets"}));
    EXPECT_FALSE(*first == *second);
    // NaN never equals the stored value, so setting it twice counts as two changes.
    first->setUserOffset(0, std::nan(""));
    first->setUserOffset(0, std::nan(""));
    EXPECT_EQ(events.take(), (std::vector<std::string>{"offsets", "offsets"}));
    // Both files gone counts as the same file.
    LayerPtr orphanA(new Layer(nullptr, 1));
    LayerPtr orphanB(new Layer(nullptr, 1));
    EXPECT_TRUE(*orphanA == *orphanB);
    // A layer measured against itself has no offset.
    first->updateOffset(first.get());
    EXPECT_EQ(first->getOffsetToReference(), 0);
    EXPECT_EQ(first->getReferenceStart(), 0);
}

TEST_F(LayersTest, LayerTextsAndSetOrder)
{
    layers.addLayer(a, -1);
    const LayerPtr& layer = layers.getCurrentSetLayers().element(0);
    EXPECT_EQ(ryn::layerColumnText(*layer, 0), ulvo::String(L"All - a.vmf"));
    // With no time offset the column shows the distance, 12.5 m. Once a time of 1.5 s is set it
    // shows that instead.
    layer->setUserOffset(0, 12.5);
    EXPECT_EQ(ryn::layerColumnText(*layer, 1), ulvo::String(L"12.5 [m]"));
    layer->setUserOffset(1500000000, 0.0);
    EXPECT_EQ(ryn::layerColumnText(*layer, 1), ryn::formatLogTime(ryn::TimeValue(1500000000), -1));
    EXPECT_TRUE(ryn::layerColumnText(*layer, 2).empty());

    auto& sets = layers.getLayerSetModel();
    // The last argument asks for matching case, so the lower-case text is found only without it.
    EXPECT_TRUE(sets.find(L"layer set 0", ulvo::RoleText, false).isValid());
    EXPECT_FALSE(sets.find(L"layer set 0", ulvo::RoleText, true).isValid());
    EXPECT_TRUE(sets.text(sets.index(0, 0, ulvo::ModelIndex::invalid), 0).empty());
}

TEST(LayerConfigTest, AdjustShiftsHueValueAndOpacity)
{
    ryn::LayerConfig config;
    ryn::Colour blue{0, 0, 255, 128};
    ryn::Colour unchanged = blue;
    // With default settings nothing is touched, and the colour keeps its own opacity of 128.
    EXPECT_FALSE(config.adjust(unchanged));
    EXPECT_EQ(unchanged, blue);

    // Blue has hue 240, and 240 + 120 = 360 is red. Once anything is adjusted, the opacity comes
    // from the config and not from the colour: 1.0 gives 255, and 0.5 gives 127.5, cut to 127.
    config.hueOffset = 120;
    ryn::Colour red = blue;
    EXPECT_TRUE(config.adjust(red));
    EXPECT_EQ(red, (ryn::Colour{255, 0, 0, 255}));
    config.alpha = 0.5;
    red = blue;
    config.adjust(red);
    EXPECT_EQ(red, (ryn::Colour{255, 0, 0, 127}));

    // A damaged project's NaN acts as the default factor.
    ryn::LayerConfig damaged;
    damaged.saturation = std::nan("");
    damaged.alpha = std::numeric_limits<double>::infinity();
    ryn::Colour kept{10, 20, 30, 40};
    // Neither the NaN nor the infinity counts as a change, so even the opacity of 40 is kept.
    EXPECT_FALSE(damaged.adjust(kept));
    EXPECT_EQ(kept, (ryn::Colour{10, 20, 30, 40}));
}

TEST_F(LayersTest, DefaultColoursComeFromTheTableAndNaNAlwaysAnnounces)
{
    EXPECT_EQ(layers.getLayerColour(3).colour(), (ryn::Colour{25, 25, 112, 255}));
    EXPECT_EQ(layers.getLayerColour(0).colour(), (ryn::Colour{143, 188, 139, 255}));
    EXPECT_EQ(layers.getLayerColour(29).colour(), (ryn::Colour{127, 127, 127, 255}));
    EXPECT_TRUE(layers.getLayerColour(3).isDefault());
    // 1.0 is the value already in force, so nothing is announced. NaN differs from itself and
    // announces each time.
    layers.setSaturation(2, 1.0);
    EXPECT_TRUE(events.take().empty());
    layers.setSaturation(2, std::nan(""));
    layers.setSaturation(2, std::nan(""));
    EXPECT_EQ(events.take(), (std::vector<std::string>{"config", "config"}));

    ulvo::gui::wx::SmartColour chosen(ryn::Colour{1, 2, 3, 255});
    layers.setLayerColour(4, chosen);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"config"}));
    // The layer shares the colour object and does not copy its value: changing it from outside
    // shows in the layer and is announced as well.
    chosen.setColour(ryn::Colour{9, 9, 9, 255});
    EXPECT_EQ(layers.getLayerColour(4).colour(), (ryn::Colour{9, 9, 9, 255}));
    EXPECT_EQ(events.take(), (std::vector<std::string>{"config"}));
}

// Builds a new object for each lookup, so nothing one object remembers can hide a changed default.
ryn::Colour defaultLayerColour(unsigned index)
{
    Layers layers(nullptr);
    return layers.getLayerColour(index).colour();
}

// A "LayerDefaultN" preference added after a first lookup is taken, and its removal undone.
bool defaultsFollowLayerPreferences()
{
    // Looks the colour up before the preference exists, so the later checks prove that the first
    // answer was not kept for good. Index 4 must stay as it was, and the name is matched although
    // it is written in lower case.
    const bool table = defaultLayerColour(3) == ryn::Colour{25, 25, 112, 255};
    ulvo::gui::wx::SmartColour mine(ryn::Colour{7, 8, 9, 255});
    ulvo::gui::wx::ColourSourcePreference* added =
        ulvo::gui::wx::addPreferenceColour(&mine, L"layerdefault3");
    const bool followed = defaultLayerColour(3) == ryn::Colour{7, 8, 9, 255} &&
                          defaultLayerColour(4) == ryn::Colour{34, 139, 34, 255};
    ulvo::gui::wx::preferencesGroup().erase(added);
    const bool back = defaultLayerColour(3) == ryn::Colour{25, 25, 112, 255};
    return table && followed && back;
}

TEST(LayersDefaults, DefaultColoursFollowLayerPreferencesThatComeAndGo)
{
    // Preference colours stay registered for the process, so this runs in a child of its own.
    EXPECT_EXIT(std::exit(defaultsFollowLayerPreferences() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

ulvo::String saved(Layers& layers)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"layers");
    layers.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    return text;
}

// Loads into the object as it stands, so a test can see what an archive leaves alone.
void load(Layers& layers, const ulvo::String& xml)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    in.enterChild(L"layers");
    layers.serialize(in);
    in.leaveChild();
}

TEST_F(LayersTest, ArchiveWritesSetsLayersAndChangedAppearanceOnly)
{
    const ulvo::String fresh = saved(layers);
    EXPECT_NE(
        fresh.find(L"<details_new><layer index=\"0\"/><layer index=\"1\" alpha=\"0.8\"/></details_new>"),
        ulvo::String::npos)
        << fresh;

    layers.addLayer(a, 3);
    layers.getCurrentSetLayers().element(0)->setUserOffset(1500000000, 0.0);
    layers.addLayer(b, -1);
    // A new set is not made current, so the layer for c below joins "Layer Set 0" as its third row
    // and "B" is saved without layers.
    layers.addLayerSet(L"B");
    layers.addLayer(c, -1);
    // One nanosecond more than a whole number of microseconds. 1500000000 ns is written as
    // 1500000, but this value would lose its last digit that way and is written with "ns".
    layers.getCurrentSetLayers().element(2)->setUserOffset(1500000001, 0.0);
    const ulvo::String text = saved(layers);
    EXPECT_NE(
        text.find(L"<layer_set name=\"Layer Set 0\" selected=\"1\"><layer file=\"a.vmf\" lap=\"3\">"
                  L"<user_offset t=\"1500000\" d=\"0\"/></layer><layer file=\"b.vmf\"><user_offset t=\"0\" "
                  L"d=\"0\"/></layer>"),
        ulvo::String::npos)
        << text;
    EXPECT_NE(text.find(L"t=\"1500000001ns\""), ulvo::String::npos) << text;
    EXPECT_NE(text.find(L"<layer_set name=\"B\"/>"), ulvo::String::npos) << text;

    Layers copy(&source);
    load(copy, text);
    EXPECT_EQ(copy.getLayerSetModel().count(), 2);
    EXPECT_EQ(copy.getCurrentSet()->name(), ulvo::String(L"Layer Set 0"));
    const auto& rows = copy.getCurrentSetLayers();
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.element(0)->getLapIndex(), 3);
    EXPECT_EQ(rows.element(1)->getLapIndex(), -1);
    EXPECT_EQ(rows.element(2)->getUserTimeOffset(), 1500000001);
    // Saving the loaded copy must give the same text, which also covers values not checked one by
    // one above.
    EXPECT_EQ(saved(copy), text);
}

TEST_F(LayersTest, DamagedArchivesLoadWhatTheyCan)
{
    // The layer with the unknown file is left out and its neighbour kept. No set is marked as
    // selected, so the first becomes current. Index 1 has no alpha and therefore reads 1.0, not
    // the 0.8 of a fresh object, and the NaN saturation has no effect on a colour.
    load(layers,
         L"<layers><layer_sets><layer_set name=\"x\"><layer file=\"missing.vmf\"/><layer file=\"a.vmf\"/>"
         L"</layer_set><layer_set name=\"y\"/></layer_sets>"
         L"<details_new><layer index=\"1\"/><layer index=\"4096\" alpha=\"0.5\"/>"
         L"<layer index=\"2\" saturation=\"nan\"/></details_new></layers>");
    EXPECT_EQ(layers.getCurrentSet()->name(), ulvo::String(L"x"));
    EXPECT_EQ(currentSet(), (std::vector<std::string>{"a.vmf:-1"}));
    EXPECT_EQ(layers.getAlpha(1), 1.0);
    EXPECT_EQ(layers.getColourMode(1), ryn::LayerColourMode::Fixed);
    EXPECT_EQ(layers.getActiveLayerCount(), 1u);
    ryn::Colour colour{0, 0, 255, 255};
    EXPECT_FALSE(layers.getLayerConfig(2).adjust(colour));

    // Without layer sets the sets stay and a refresh still runs.
    load(layers, L"<layers/>");
    EXPECT_EQ(layers.getCurrentSet()->name(), ulvo::String(L"x"));
}

} // namespace
