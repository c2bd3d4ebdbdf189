/*
 * Reads and writes the layer sets and the appearance of the layer indices as two separate branches
 * of a project archive. Archive calls take their values by reference and serve both directions, so
 * saving passes local copies and loading passes variables preset with the value for a missing
 * entry. Saving leaves out what equals a default, and loading depends on the same defaults being
 * in place before it reads. The load methods only fill in the data; serialize then refreshes once
 * for both.
 */
#include "log_layers.h"

#include "log_laps.h"
#include "log_timevalue.h"

#include "ulvo_archive.h"
#include "ulvo_logging.h"

namespace ryn
{
namespace
{

// Indices come from project files: one past this would size the appearance vector at will.
constexpr std::uint64_t kMaxAppearanceIndex = 4095;

// The text is made only when there is a log to take it: reads without logs drop every layer.
template<class MakeText>
void logWarning(MakeText&& makeText)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, makeText());
}

void serializeLap(ulvo::Archive& archive, int& lap)
{
    // The lap passes through LapOrMode in both directions and is copied back, so the caller's
    // variable holds the result after loading.
    LapOrMode value(lap);
    value.serialize(archive, L"lap");
    lap = value.value();
}

void serializeUserOffset(ulvo::Archive& archive, std::int64_t& time, double& distance)
{
    // The guard is made before the child is entered, so it covers the early return as well. If the
    // child is missing, time and distance keep the caller's values.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"user_offset"))
        return;
    TimeValue value(time);
    serializeTimeValue(archive, L"t", value);
    time = value.count();
    archive.namedValue(L"d", distance);
}

} // namespace

void Layers::serialize(ulvo::Archive& archive)
{
    if (archive.isLoading())
    {
        loadSets(archive);
        loadAppearance(archive);
        // Must come last: loadSets can leave m_current null, and refresh picks row 0 then or
        // creates a set if none was read. Listeners told of the new layers also find the loaded
        // appearance in place.
        refresh();
        return;
    }
    saveSets(archive);
    saveAppearance(archive);
}

void Layers::saveSets(ulvo::Archive& archive)
{
    ulvo::Archive::LeaveChildGuard leaveSets(archive);
    archive.enterChild(L"layer_sets");
    for (const LayerSetPtr& set : m_sets.elements())
    {
        ulvo::Archive::LeaveChildGuard leaveSet(archive);
        archive.enterChild(L"layer_set");
        ulvo::String name = set->name();
        archive.namedValue(L"name", name);
        // Written for the current set alone; the others are read back as false.
        if (set.get() == m_current)
        {
            bool selected = true;
            archive.namedValue(L"selected", selected);
        }
        for (const LayerPtr& layer : set->layers().elements())
        {
            LogFile* file = layer ? layer->getLogFile() : nullptr;
            // A layer without a file cannot be found again by path, so it is not written and the
            // following ones move up. If row 0 is left out, the next written layer is the
            // reference after loading.
            if (!file)
                continue;
            ulvo::Archive::LeaveChildGuard leaveLayer(archive);
            archive.enterChild(L"layer");
            // Without a source the file name is stored as it is.
            ulvo::String path =
                m_source ? m_source->makeRelativePath(file->getFileName()) : file->getFileName();
            archive.namedValue(L"file", path);
            int lap = layer->getLapIndex();
            // A negative lap is expressed by leaving the entry out; loadSets starts from -1.
            if (lap >= 0)
                serializeLap(archive, lap);
            std::int64_t time = layer->getUserTimeOffset();
            double distance = layer->getUserDistanceOffset();
            serializeUserOffset(archive, time, distance);
        }
    }
}

void Layers::loadSets(ulvo::Archive& archive)
{
    ulvo::Archive::LeaveChildGuard leaveSets(archive);
    // An archive without this branch leaves the present sets and their selection untouched.
    if (!archive.enterChild(L"layer_sets"))
        return;
    m_sets.clear();
    // The set it pointed to has just been dropped from m_sets. From here until refresh the current
    // set may be missing, so nothing in between may use it.
    m_current = nullptr;
    // A missing name or file repeats the one read before.
    ulvo::String name;
    ulvo::String path;
    for (ulvo::Archive::ChildIterator setElement(archive, L"layer_set"); setElement.next();)
    {
        archive.namedValue(L"name", name);
        bool selected = false;
        archive.namedValue(L"selected", selected);
        LayerSetPtr set(new LayerSet(name));
        // The set is added before its layers are read, so it stays even when none of its files is
        // found.
        m_sets.append(set);
        // If several sets are marked, the last one wins.
        if (selected)
            m_current = set.get();
        for (ulvo::Archive::ChildIterator layerElement(archive, L"layer"); layerElement.next();)
        {
            // Preset anew for each layer, so an offset or lap missing from one layer is not taken
            // over from the layer before.
            std::int64_t time = 0;
            double distance = 0.0;
            int lap = -1;
            archive.namedValue(L"file", path);
            serializeLap(archive, lap);
            serializeUserOffset(archive, time, distance);
            // With no source nothing can be found, and the layers are dropped one by one.
            LogFile* file = m_source ? m_source->findLogFile(path) : nullptr;
            if (!file)
            {
                logWarning(
                    [&path]
                    {
                        return ulvo::String(
                            ulvo::String(L"Layer of \"%0\" dropped: the project holds no such log file.")
                                .arg(path));
                    });
                continue;
            }
            LayerPtr layer(new Layer(file, lap));
            layer->setUserOffset(time, distance);
            set->layers().append(layer);
        }
    }
}

void Layers::saveAppearance(ulvo::Archive& archive)
{
    ulvo::Archive::LeaveChildGuard leaveDetails(archive);
    archive.enterChild(L"details_new");
    for (std::size_t i = 0; i < m_configs.size(); ++i)
    {
        LayerConfig& entry = m_configs[i];
        ulvo::Archive::LeaveChildGuard leaveLayer(archive);
        archive.enterChild(L"layer");
        std::uint64_t index = i;
        archive.namedValue(L"index", index);
        if (entry.colour && !entry.colour->isDefault())
            archive.serializeObjectChild(L"colour", *entry.colour);
        // The fallbacks must match the values of a new LayerConfig, since loading starts from one
        // and an omitted value stays at that. Example: the constructor's alpha of 0.8 for index 1
        // is written, an alpha of 1 is not. NaN equals nothing and is written.
        const auto writeUnless = [&archive](const wchar_t* name, double value, double fallback)
        {
            if (!(value == fallback))
                archive.namedValue(name, value);
        };
        writeUnless(L"alpha", entry.alpha, 1);
        writeUnless(L"saturation", entry.saturation, 1);
        writeUnless(L"hsv_value", entry.hsvValue, 1);
        writeUnless(L"hue_offset", entry.hueOffset, 0);
        writeUnless(L"line_width", entry.lineWidth, 1);
        if (entry.colourMode != defaultColourMode(static_cast<unsigned>(i)))
        {
            int mode = static_cast<int>(entry.colourMode);
            archive.namedValue(L"colour_mode", mode);
        }
    }
}

void Layers::loadAppearance(ulvo::Archive& archive)
{
    ulvo::Archive::LeaveChildGuard leaveDetails(archive);
    if (!archive.enterChild(L"details_new"))
        return;
    // Detaches this object from the old colours before their entries are overwritten below.
    releaseColours();
    for (ulvo::Archive::ChildIterator layerElement(archive, L"layer"); layerElement.next();)
    {
        std::uint64_t index = 0;
        archive.namedValue(L"index", index);
        // Index 4095 is still read, 4096 is skipped along with its values; the layers after it are
        // read as usual.
        if (index > kMaxAppearanceIndex)
        {
            logWarning(
                [index]
                {
                    return ulvo::String(ulvo::String(L"Layer appearance %0 skipped: layer indices end at %1.")
                                            .arg(static_cast<std::int64_t>(index))
                                            .arg(static_cast<std::int64_t>(kMaxAppearanceIndex)));
                });
            continue;
        }
        const auto i = static_cast<unsigned>(index);
        LayerConfig& entry = config(i);
        // Starts from a new entry, so an index listed twice ends with the values of its last
        // occurrence alone. The reference survives the next call, because config has already grown
        // the vector far enough.
        entry = LayerConfig();
        ensureDefaultColour(i);
        // Saving omits the mode when it equals this default, so it has to be set before the
        // archive is asked.
        entry.colourMode = defaultColourMode(i);
        archive.serializeObjectChild(L"colour", *entry.colour);
        archive.namedValue(L"alpha", entry.alpha);
        archive.namedValue(L"saturation", entry.saturation);
        archive.namedValue(L"hsv_value", entry.hsvValue);
        archive.namedValue(L"hue_offset", entry.hueOffset);
        archive.namedValue(L"line_width", entry.lineWidth);
        int mode = static_cast<int>(entry.colourMode);
        if (archive.namedValue(L"colour_mode", mode))
            entry.colourMode = static_cast<LayerColourMode>(mode);
    }
}

} // namespace ryn
