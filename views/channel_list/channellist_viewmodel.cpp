/*
 * Presents the channel model as a table: optional cursor details, a blank row, then the chosen
 * channels. m_rows maps each channel row to a row of the source model and is rebuilt when the
 * model, the channel list, the show-all flag or the sort mode changes; the other options only call
 * reset(). Column 0 holds names and column n holds layer n - 1. Texts are made on request, channel
 * rows by the source model and detail rows from the cursor records of the log data.
 */
#include "channellist_viewmodel.h"

#include "log_logcontext.h"
#include "log_logfilemodel.h"
#include "log_valuetexts.h"

#include "ulvo_archive.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace ryn
{

namespace
{

constexpr int kDisplayRole = 5;
constexpr int kTooltipRole = 6;

// A missing record counts as time 0, so a layer without cursor data still shows a time, and a
// difference against it equals the layer's own time.
TimeValue detailTimeOf(const CursorRecord* record, int kind)
{
    if (!record)
        return TimeValue(0);
    if (kind == kDetailTime)
        return record->time;
    if (kind == kDetailLapTime)
        return record->timeInLap();
    return record->lapTime;
}

// kDetailDistance adds the start distance of the lap to the record's distance; the last return,
// for the layer distance, gives the record's distance alone. A missing record counts as 0.
double detailMetresOf(const CursorRecord* record, int kind)
{
    if (!record)
        return 0.0;
    if (kind == kDetailDistance)
        return record->distance + record->lapStartDistance;
    if (kind == kDetailLapDistance)
        return record->distanceInLap;
    return record->distance;
}

// The '*' takes the number of decimals from the argument list. With signedForm, 1.5 at two
// decimals is "+1.50".
ulvo::String fixedDistanceText(double value, int decimals, bool signedForm)
{
    return ulvo::String(wxString::Format(signedForm ? L"%+.*f" : L"%.*f", decimals, value));
}

} // namespace

// Unstructured archives hold a count followed by that many names; structured ones hold a length
// field and one "item" child per name. Loading replaces the list.
void serializeChannelNameList(ulvo::Archive& archive, std::vector<ulvo::String>& names)
{
    if (!archive.isStructured())
    {
        unsigned int count = static_cast<unsigned int>(names.size());
        archive.value(count);
        if (archive.isLoading())
        {
            names.clear();
            // The count comes from the data, so only the reservation is capped. A longer list
            // still loads in full, growing as names are added.
            names.reserve(std::min(count, kMaxChannelListReserve));
            for (unsigned int i = 0; i < count; ++i)
            {
                // The entry is added first because the archive reads straight into it. If that
                // throws, it is removed again, so the list keeps only names that were read
                // completely.
                names.emplace_back();
                try
                {
                    archive.namedValue(L"name", names.back());
                }
                catch (...)
                {
                    names.pop_back();
                    throw;
                }
            }
            return;
        }
        for (ulvo::String& name : names)
            archive.namedValue(L"name", name);
        return;
    }
    if (!archive.isLoading())
    {
        // An empty list writes nothing, not even its length. On loading, the length then stays 0
        // and no item is found, which gives an empty list again.
        if (names.empty())
            return;
        std::uint64_t length = names.size();
        archive.namedValue(L"length", length);
        for (ulvo::String& name : names)
        {
            if (!archive.enterChild(L"item"))
                continue;
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.namedValue(L"name", name);
        }
        return;
    }
    // Any count a saved file claims; the items that follow decide the list.
    std::uint64_t length = 0;
    archive.namedValue(L"length", length);
    names.clear();
    names.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(length, kMaxChannelListReserve)));
    // Walks the items actually present and not the claimed length, which serves only to reserve
    // memory.
    for (ulvo::Archive::ChildIterator item(archive, L"item"); item.next();)
    {
        names.emplace_back();
        try
        {
            archive.namedValue(L"name", names.back());
        }
        catch (...)
        {
            names.pop_back();
            throw;
        }
    }
}

ChannelViewModel::ChannelViewModel() = default;

ChannelViewModel::~ChannelViewModel()
{
    // Disconnects the model's signals, whose handlers capture this object and must not run after
    // it is gone.
    setChannelsModel(nullptr);
}

// Null when there is no channel model or no context behind it, so each caller checks the result.
LogFileModel* ChannelViewModel::logData() const
{
    ChannelsModel* model = m_channelsModel.get();
    LogContext* context = model ? model->context() : nullptr;
    return context ? context->getLogFileModel() : nullptr;
}

void ChannelViewModel::setChannelsModel(ChannelsModel* model)
{
    // The old model must be disconnected before the pointer is replaced; otherwise it would go on
    // resetting this view after another model has taken its place.
    if (ChannelsModel* old = m_channelsModel.get())
    {
        old->channelsRebuilt().disconnectReceiver(this);
        old->cursorValuesChanged().disconnectReceiver(this);
        old->changedSignal().disconnectReceiver(this);
    }
    m_channelsModel = model;
    if (model)
    {
        // Only a rebuilt channel list makes the stored source rows stale. New cursor values and
        // other changes leave m_rows valid, so reset() is enough for them.
        model->channelsRebuilt().connect(this, [this] { rebuildRows(); });
        model->cursorValuesChanged().connect(this, [this] { reset(); });
        model->changedSignal().connect(this,
                                       [this](const ulvo::ModelSelection&, const ulvo::Model*) { reset(); });
    }
    rebuildRows();
}

// Without a model the row list ends empty, but reset() still runs so that the view drops its old
// rows.
void ChannelViewModel::rebuildRows()
{
    m_rows.clear();
    if (ChannelsModel* model = m_channelsModel.get())
    {
        if (m_showAll)
        {
            const int count = model->rowCount();
            m_rows.reserve(static_cast<std::size_t>(count));
            for (int row = 0; row < count; ++row)
                m_rows.push_back(row);
        }
        else
        {
            for (const ulvo::String& name : m_channels)
            {
                // A name the model does not know gets no row but stays in m_channels, so it shows
                // up again at the next rebuild that finds it.
                const ulvo::ModelIndex found = model->findRow(ChannelName(name));
                if (found.isValid())
                    m_rows.push_back(found.row());
            }
        }
        // Mode 1 sorts ascending and 2 descending; any other mode keeps the order of the model or
        // of the configured list.
        if (m_sort == 1 || m_sort == 2)
            sortRowsByName(*model, m_sort == 2);
    }
    reset();
}

void ChannelViewModel::sortRowsByName(ChannelsModel& model, bool descending)
{
    // Each name folded once, not once per comparison.
    std::vector<std::wstring> keys;
    keys.reserve(m_rows.size());
    for (int row : m_rows)
        keys.push_back(ulvo::foldCaseForCompare(model.rowName(row).text()));
    // Positions are sorted and not the rows, because the keys are indexed by position. Rows {7, 3}
    // with keys {"b", "a"} give the order {1, 0} and so the rows {3, 7}.
    std::vector<std::size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Descending swaps the operands instead of reversing an ascending result, so names that are
    // equal after folding keep their earlier order in both directions.
    if (descending)
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[b] < keys[a]; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<int> sorted;
    sorted.reserve(m_rows.size());
    for (std::size_t position : order)
        sorted.push_back(m_rows[position]);
    m_rows.swap(sorted);
}

int ChannelViewModel::layerCount() const
{
    ChannelsModel* model = m_channelsModel.get();
    // Column 0 of the source model is the channel name, so it does not count as a layer.
    return model ? model->columnCount() - 1 : 0;
}

// The master switch hides all detail rows without touching the individual flags.
int ChannelViewModel::detailRowCount() const
{
    if (!m_showCursorDetails)
        return 0;
    return static_cast<int>(std::count(std::begin(m_showDetail), std::end(m_showDetail), true));
}

int ChannelViewModel::firstChannelRow() const
{
    const int details = detailRowCount();
    // The extra 1 is the blank row: with three details they take rows 0 to 2, row 3 is blank and
    // channels begin at row 4. Without details there is no blank row either.
    return details > 0 ? details + 1 : 0;
}

int ChannelViewModel::rowCount(const ulvo::ModelIndex&) const
{
    return firstChannelRow() + static_cast<int>(m_rows.size());
}

int ChannelViewModel::columnCount(const ulvo::ModelIndex&) const
{
    ChannelsModel* model = m_channelsModel.get();
    // Without a model the table still has a name column and one layer column.
    const int source = model ? model->columnCount() : 2;
    // The limit counts layers, so the name column is added to it; a limit of 0 leaves only the
    // names.
    return std::min(source, m_maxLayerColumns + 1);
}

ulvo::String ChannelViewModel::columnHeaderText(int column, const ulvo::ModelIndex&) const
{
    ChannelsModel* model = m_channelsModel.get();
    if (!model)
        return {};
    if (column == 0 && m_showRawValues)
        return ulvo::translate(L"Channel [raw]");
    // Layers shown as differences say so; the reference column does not.
    if (column >= 1 && m_deltaLayer != -1 && column != m_deltaLayer + 1)
        return L"\u0394 " + model->columnHeaderText(column);
    return model->columnHeaderText(column);
}

ulvo::Variant ChannelViewModel::columnHeaderData(const ulvo::ModelIndex& index, int role) const
{
    if (role != ulvo::RoleToolTip)
        return Model::columnHeaderData(index, role);
    return index.column() == 0 ? ulvo::translate(L"Click to change sorting mode.")
                               : ulvo::translate(L"Click to show differences relative to this column.");
}

// Translates a view row to a row of the source model, or -1 for detail rows, the blank row and
// rows outside the table. With channels starting at row 4, view row 5 reads m_rows[1].
int ChannelViewModel::channelRowOf(int viewRow) const
{
    const int i = viewRow - firstChannelRow();
    if (viewRow < 0 || i < 0 || i >= static_cast<int>(m_rows.size()))
        return -1;
    return m_rows[static_cast<std::size_t>(i)];
}

ulvo::String ChannelViewModel::channelNameAt(int viewRow) const
{
    const int row = channelRowOf(viewRow);
    ChannelsModel* model = m_channelsModel.get();
    return row >= 0 && model ? model->rowName(row).text() : ulvo::String();
}

// The counterpart of channelRowOf for the rows at the top; -1 means the row shows no detail.
int ChannelViewModel::detailKindAt(int viewRow) const
{
    if (!m_showCursorDetails || viewRow < 0)
        return -1;
    int seen = 0;
    for (int kind = 0; kind < kDetailKindCount; ++kind)
    {
        // The order of the && matters: a hidden kind must not advance the counter. With kinds 0, 2
        // and 3 shown, view row 1 skips kind 1 and returns kind 2.
        if (m_showDetail[kind] && seen++ == viewRow)
            return kind;
    }
    return -1;
}

ulvo::gui::wx::Colour ChannelViewModel::rowColour(int viewRow) const
{
    const int row = channelRowOf(viewRow);
    ChannelsModel* model = m_channelsModel.get();
    if (row < 0 || !model)
        return ulvo::gui::wx::Colour{0, 0, 0, 255};
    return model->rowColour(row);
}

// False for detail rows and the blank row, as they have no row in the source model.
bool ChannelViewModel::showsColourSwatch(int viewRow) const
{
    const int row = channelRowOf(viewRow);
    ChannelsModel* model = m_channelsModel.get();
    return row >= 0 && model && model->rowUsesGlobalColour(row);
}

int ChannelViewModel::iconKind(int viewRow) const
{
    const int kind = detailKindAt(viewRow);
    // Relies on the order of the kinds, times before distances, as detailValue does too. The lower
    // bound keeps out the -1 of rows that show no detail.
    if (kind >= kDetailTime && kind <= kDetailLayerTime)
        return kKindTimeRow;
    if (kind >= kDetailDistance)
        return kKindDistanceRow;
    const int row = channelRowOf(viewRow);
    ChannelsModel* model = m_channelsModel.get();
    return row >= 0 && model ? model->rowKind(row) : 0;
}

// Returns the first status text of the layer's channel; an empty text means there is no warning.
// The other two outputs of getStatus are not used.
ulvo::String ChannelViewModel::warningText(const ulvo::String& name, int layer) const
{
    LogFileModel* data = logData();
    // The layer is tested before the cast, which would turn -1 into 4294967295.
    const LogChannelPtr channel =
        data && layer >= 0 ? data->findLayerChannel(name, static_cast<unsigned>(layer)) : nullptr;
    if (!channel)
        return {};
    ulvo::String text;
    ulvo::String second;
    MathStatus status{};
    channel->getStatus(text, second, status);
    return text;
}

bool ChannelViewModel::hasWarning(const ulvo::ModelIndex& index) const
{
    const ulvo::String name = channelNameAt(index.row());
    if (name.empty())
        return false;
    // The name column has no layer of its own and reports the state of layer 0, as channelTip
    // does.
    return !warningText(name, index.column() <= 0 ? 0 : index.column() - 1).empty();
}

void ChannelViewModel::cellValueText(ulvo::String& out, double& value, bool& alarm, const ulvo::String& name,
                                     int layer, int deltaLayer) const
{
    // The outputs are set before the model is checked, so the caller gets an empty text, 0 and no
    // alarm when there is none.
    out.clear();
    value = 0.0;
    alarm = false;
    ChannelsModel* model = m_channelsModel.get();
    if (!model)
        return;
    // 0 asks for the normal text, 1 for raw values and 2 for raw hexadecimal. The hexadecimal flag
    // has no effect while raw values are off.
    const int rawMode = !m_showRawValues ? 0 : (m_showRawHex ? 2 : 1);
    model->cellText(out, value, alarm, ChannelName(name), layer, deltaLayer, rawMode);
}

ulvo::String ChannelViewModel::labelWithUnits(const ulvo::String& name) const
{
    ChannelsModel* model = m_channelsModel.get();
    return model ? model->getLabelWithUnits(ChannelName(name)) : name;
}

bool ChannelViewModel::isOutOfLimits(const ulvo::String& name, int layer) const
{
    ChannelsModel* model = m_channelsModel.get();
    return model && layer >= 0 && model->isAlarm(ChannelName(name), static_cast<unsigned>(layer));
}

// Null without a model; otherwise the address of what the model returns by reference, not a copy.
ChannelProperties* ChannelViewModel::channelSettings(const ulvo::String& name) const
{
    ChannelsModel* model = m_channelsModel.get();
    return model ? &model->getChannelColour(ChannelName(name)) : nullptr;
}

ulvo::String ChannelViewModel::detailLabel(int kind) const
{
    LogFileModel* data = logData();
    ulvo::String unit = data ? data->getDistanceUnit() : ulvo::String();
    // Metres are also what detailValue shows when there is no log data to convert with, so label
    // and number agree.
    if (unit.empty())
        unit = L"m";
    switch (kind)
    {
    case kDetailTime:
        return ulvo::translate(L"Time");
    case kDetailLapTime:
        return ulvo::translate(L"Lap Time");
    case kDetailLayerTime:
        return ulvo::translate(L"Layer Time");
    case kDetailDistance:
        return ulvo::String(ulvo::translate(L"Distance [%0]")).arg(unit);
    case kDetailLapDistance:
        return ulvo::String(ulvo::translate(L"Lap Distance [%0]")).arg(unit);
    default:
        return ulvo::String(ulvo::translate(L"Layer Distance [%0]")).arg(unit);
    }
}

ulvo::String ChannelViewModel::detailValue(int kind, int layer) const
{
    LogFileModel* data = logData();
    const CursorRecord* record = data ? data->getLayerCursorRecord(static_cast<unsigned>(layer)) : nullptr;
    // The reference layer itself keeps its absolute values; only the other layers show
    // differences.
    const bool delta = m_deltaLayer != -1 && layer != m_deltaLayer;
    const CursorRecord* reference =
        delta && data ? data->getLayerCursorRecord(static_cast<unsigned>(m_deltaLayer)) : nullptr;
    if (kind <= kDetailLayerTime)
    {
        const TimeValue time = detailTimeOf(record, kind);
        if (!delta)
            return formatLogTime(time, m_timePrecision);
        // With 65 s here and 60 s in the reference layer, the signed form shows 5 s more. A
        // missing reference record counts as 0.
        return formatLogTimeSigned(TimeValue(time.count() - detailTimeOf(reference, kind).count()),
                                   m_timePrecision);
    }
    const auto toUnit = [data](double metres) { return data ? data->metresToDistanceUnit(metres) : metres; };
    double value = toUnit(detailMetresOf(record, kind));
    // Both sides are converted to the display unit before they are subtracted.
    if (delta)
        value -= toUnit(detailMetresOf(reference, kind));
    // The plus sign is asked for only on differences of 0 or more; a negative one prints its own
    // minus.
    return fixedDistanceText(value, m_distancePrecision, delta && value >= 0.0);
}

// Uses the model without a check, so the caller must have made sure that there is one, as text()
// does. A warning takes precedence over the name and script.
ulvo::String ChannelViewModel::channelTip(int channelRow, int column) const
{
    ChannelsModel* model = m_channelsModel.get();
    const ulvo::String& name = model->rowName(channelRow).text();
    const int layer = column <= 0 ? 0 : column - 1;
    ulvo::String warning = warningText(name, layer);
    if (!warning.empty())
        return warning;
    // Cells that show a difference get no channel description; a warning has already been returned
    // above.
    if (column > 0 && m_deltaLayer != -1 && layer != m_deltaLayer)
        return {};
    LogFileModel* data = logData();
    const LogChannelPtr channel = data ? data->findLayerChannel(name, static_cast<unsigned>(layer)) : nullptr;
    const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
    if (!info)
        return {};
    ulvo::String tip = info->name;
    if (!info->script.empty())
        tip += L"\n\n" + info->script;
    return tip;
}

// Answers the display and tooltip roles only, and gives an empty text for rows or columns outside
// the table.
ulvo::String ChannelViewModel::text(const ulvo::ModelIndex& index, int role) const
{
    const int row = index.row();
    const int column = index.column();
    if ((role != kDisplayRole && role != kTooltipRole) || row < 0 || row >= rowCount() || column < 0)
        return {};
    const int channelRow = channelRowOf(row);
    if (channelRow >= 0)
    {
        ChannelsModel* model = m_channelsModel.get();
        if (!model)
            return {};
        if (role == kTooltipRole)
            return channelTip(channelRow, column);
        // Only the row needs translating; columns have the same numbers in both models.
        return model->text(ulvo::ModelIndex(channelRow, column), kDisplayRole);
    }
    const int kind = detailKindAt(row);
    // The blank row is neither a channel nor a detail and ends here. Detail rows have no tooltip.
    if (kind < 0 || role == kTooltipRole)
        return {};
    return column == 0 ? detailLabel(kind) : detailValue(kind, column - 1);
}

void ChannelViewModel::setShowAll(bool flag)
{
    // An unchanged flag returns early and so saves looking up and sorting all rows again.
    if (m_showAll == flag)
        return;
    m_showAll = flag;
    rebuildRows();
}

void ChannelViewModel::setSort(int mode)
{
    if (m_sort == mode)
        return;
    m_sort = mode;
    rebuildRows();
}

void ChannelViewModel::setChannels(const std::vector<ulvo::String>& names)
{
    // A caller may pass m_channels itself; the copy is then skipped, but the rows are still
    // rebuilt.
    if (&names != &m_channels)
        m_channels = names;
    rebuildRows();
}

void ChannelViewModel::setMaxLayerColumns(int count)
{
    // Columns do not affect m_rows, so a reset is enough and no rebuild is needed.
    m_maxLayerColumns = std::clamp(count, 0, kMaxLayerColumnsLimit);
    reset();
}

void ChannelViewModel::setDistancePrecision(int decimals)
{
    m_distancePrecision = std::clamp(decimals, 0, kMaxDistancePrecision);
    reset();
}

void ChannelViewModel::setTimePrecision(int decimals)
{
    m_timePrecision = std::clamp(decimals, kMinTimePrecision, kMaxTimePrecision);
    reset();
}

void ChannelViewModel::setShowRawValues(bool flag)
{
    m_showRawValues = flag;
    reset();
}

void ChannelViewModel::setShowRawHex(bool flag)
{
    m_showRawHex = flag;
    reset();
}

void ChannelViewModel::setShowCursorDetails(bool flag)
{
    m_showCursorDetails = flag;
    reset();
}

void ChannelViewModel::setShowDetail(int kind, bool flag)
{
    // The kind is used as an index into m_showDetail, so values outside the array are ignored.
    if (kind < 0 || kind >= kDetailKindCount)
        return;
    m_showDetail[kind] = flag;
    reset();
}

void ChannelViewModel::toggleDeltaLayer(int layer)
{
    // Choosing the reference layer a second time switches differences off; -1 stands for no
    // reference.
    m_deltaLayer = m_deltaLayer == layer ? -1 : layer;
    reset();
}

void ChannelViewModel::insertChannelAfter(const ulvo::String& name, const ulvo::String& after)
{
    // A name already in the list is neither moved nor added twice.
    if (std::find(m_channels.begin(), m_channels.end(), name) != m_channels.end())
        return;
    auto place = std::find(m_channels.begin(), m_channels.end(), after);
    // insert() puts the name before the iterator, so a found position is advanced by one. The end
    // must not be advanced; an unknown `after` therefore appends the name.
    m_channels.insert(place == m_channels.end() ? place : place + 1, name);
    rebuildRows();
}

// Loading writes the members directly and bypasses the limits in the setters, so they are applied
// again here.
void ChannelViewModel::clampOptions()
{
    m_maxLayerColumns = std::clamp(m_maxLayerColumns, 0, kMaxLayerColumnsLimit);
    m_timePrecision = std::clamp(m_timePrecision, kMinTimePrecision, kMaxTimePrecision);
    m_distancePrecision = std::clamp(m_distancePrecision, 0, kMaxDistancePrecision);
    // Without a project yet the layers are unknown: only the column limit bounds the layer.
    const int layers = m_channelsModel.get() ? layerCount() : kMaxLayerColumnsLimit;
    // -1 is valid and means no differences. With three layers, 0 to 2 are kept and 3 falls back to
    // -1.
    if (m_deltaLayer < -1 || m_deltaLayer >= layers)
        m_deltaLayer = -1;
    // An unknown sort mode becomes ascending by name.
    if (m_sort < 0 || m_sort > 2)
        m_sort = 1;
}

// The same calls serve saving and loading, so the names are part of the stored format: renaming
// one loses that setting in data saved before.
void ChannelViewModel::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"show_all", m_showAll);
    archive.namedValue(L"delta_layer", m_deltaLayer);
    archive.namedValue(L"max_layer_columns", m_maxLayerColumns);
    archive.namedValue(L"show_cursor_details", m_showCursorDetails);
    archive.namedValue(L"show_raw_values", m_showRawValues);
    archive.namedValue(L"show_raw_hex", m_showRawHex);
    archive.namedValue(L"show_time", m_showDetail[kDetailTime]);
    archive.namedValue(L"show_lap_time", m_showDetail[kDetailLapTime]);
    archive.namedValue(L"show_layer_time", m_showDetail[kDetailLayerTime]);
    archive.namedValue(L"show_distance", m_showDetail[kDetailDistance]);
    archive.namedValue(L"show_lap_distance", m_showDetail[kDetailLapDistance]);
    archive.namedValue(L"show_layer_distance", m_showDetail[kDetailLayerDistance]);
    // A child that cannot be entered leaves its member as it is, so on loading the present value
    // stays. The guard leaves the child even if the transfer throws.
    const auto child = [&archive](const wchar_t* name, auto&& transfer)
    {
        if (!archive.enterChild(name))
            return;
        ulvo::Archive::LeaveChildGuard leave(archive);
        transfer();
    };
    child(L"sort", [&] { archive.value(m_sort); });
    child(L"channels", [&] { serializeChannelNameList(archive, m_channels); });
    child(L"distance_precision", [&] { archive.value(m_distancePrecision); });
    child(L"time_precision", [&] { archive.value(m_timePrecision); });
    if (archive.isLoading())
    {
        // The options are clamped before the rebuild, because rebuildRows already reads the sort
        // mode.
        clampOptions();
        rebuildRows();
    }
}

} // namespace ryn
