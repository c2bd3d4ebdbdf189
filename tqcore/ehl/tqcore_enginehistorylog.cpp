/*
 * Turns the bytes of an engine history log into settings and recorded values, and writes edited
 * settings back into the same bytes. Loading a file and creating a blank log both end in parse(),
 * which decodes into a scratch Decoded object and hands it to adopt() once nothing has thrown. Two
 * layouts exist, told apart by a 14-byte header; a Binder attaches names, items and value types
 * from the calibration's definition. Edits gather in current_ and reach the image through
 * writeCalibration(), which compares them with saved_ to decide which histograms start again from
 * zero.
 */
#include "tqcore_enginehistorylog.h"

#include "tqcore_ehlproperties.h"
#include "tqcore_ehlreport.h"

#include "ulvocom_dimensions.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <cmath>
#include <cstring>

namespace tqcore
{

namespace
{

using ulvocom::Var;
using Image = std::vector<std::uint8_t>;

constexpr char kHeaderVersion1[] = "EHL FILE V0.01";
constexpr char kHeaderVersion2[] = "EHL FILE V0.02";
// Length of either header text without its terminating zero, which the image does not store.
constexpr std::size_t kHeaderSize = 14;

[[noreturn]] void failModel(const wchar_t* message)
{
    throw ulvo::Exception(ulvo::translate(message));
}

struct Binding
{
    const wchar_t* key;
    const wchar_t* defaultName;
};
// By channel; engine speed is never bound.
constexpr Binding kBindings[kEhlChannelCount] = {
    {nullptr, nullptr},
    {L"EHL_COOLANT", L"Coolant"},
    {L"EHL_OIL_TEMP", L"Oil Temperature"},
    {L"EHL_OIL_PRESS", L"Oil Pressure"},
    {L"EHL_FUEL_PRESS", L"Fuel Pressure"},
};
// The version-1 filters and extremes, in their stored order.
constexpr int kVersion1Channels[4] = {kEhlCoolant, kEhlFuelPressure, kEhlOilPressure, kEhlOilTemperature};

// Each read moves forward by the field's size, so the order of the calls is the file layout.
class ImageReader
{
public:
    ImageReader(const Image& image, std::size_t at) : image_(image), at_(at) {}

    std::size_t position() const { return at_; }
    // Takes at most 4 bytes, lowest first: 0x34 0x12 gives 0x1234. Reading past the image throws
    // std::out_of_range from at().
    std::uint32_t read(std::size_t bytes)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            value |= std::uint32_t(image_.at(at_ + i)) << (8 * i);
        at_ += bytes;
        return value;
    }
    EHLScaledValue scaled(std::size_t bytes)
    {
        return {Var(read(bytes), bytes == 1 ? Var::kU8 : Var::kU16), nullptr};
    }
    EHLTimestamp timestamp()
    {
        EHLTimestamp stamp;
        stamp.low = read(4);
        stamp.high = std::uint16_t(read(2));
        return stamp;
    }

private:
    const Image& image_;
    std::size_t at_;
};

class ImageWriter
{
public:
    ImageWriter(Image& image, std::size_t at) : image_(image), at_(at) {}

    // Tests the whole field before touching the image, so a field is written completely or not at
    // all. Higher bytes are dropped: 0x1234 written as one byte stores 0x34.
    void write(std::uint32_t value, std::size_t bytes)
    {
        if (at_ + bytes > image_.size())
            throw ulvo::Exception(L"Buffer overrun");
        for (std::size_t i = 0; i < bytes; ++i)
            image_[at_ + i] = std::uint8_t(value >> (8 * i));
        at_ += bytes;
    }
    // Reals are cut toward zero, integers keep their low 32 bits.
    void write(const Var& raw, std::size_t bytes)
    {
        // The step through a signed integer matters for negative reals, whose direct conversion to
        // an unsigned type is undefined. -1.5 becomes -1 and is stored in two bytes as 0xFFFF.
        const std::uint64_t whole =
            raw.isFloating() ? std::uint64_t(std::int64_t(std::trunc(raw.toDouble()))) : raw.payload();
        write(std::uint32_t(whole), bytes);
    }
    std::size_t position() const { return at_; }

private:
    Image& image_;
    std::size_t at_;
};

// Binds scaled values to the definition items a definition's settings name.
class Binder
{
public:
    // Keeps plain pointers, so the calibration has to outlive the binder. Without a calibration
    // the definition is null too, and the lookups fall back to defaults.
    explicit Binder(const ulvocom::CalibrationPtr& calibration)
        : calibration_(calibration.get()), definition_(calibration_ ? calibration_->definition() : nullptr)
    {
    }

    // When the definition has an item of the configured name, the raw number is converted to that
    // item's value type; otherwise it keeps the 8-bit or 16-bit type it was read with.
    void bind(EHLScaledValue& value, int channel) const
    {
        const Binding& binding = kBindings[channel];
        const ulvo::String name = settingName(binding);
        if (!name.empty())
        {
            value.name = name;
            value.item = findItem(name);
            if (value.item != nullptr)
                value.raw.convertTo(value.item->valueType(calibration_));
        }
        if (value.name.empty())
            value.name = binding.defaultName;
    }

    double roadSpeedScalar() const
    {
        if (definition_ == nullptr)
            return 0;
        ulvocom::Option* option = definition_->findOption(L"Road Speed Scalar");
        return option ? option->readReal(ulvocom::Dimensions(), calibration_).toDouble() : 0;
    }

private:
    ulvo::String settingName(const Binding& binding) const
    {
        if (definition_ == nullptr)
            return binding.defaultName;
        // The name is the second entry of the row, hence the need for at least two.
        const std::vector<ulvo::String>* row = definition_->systemConstant(binding.key);
        if (row == nullptr || row->size() < 2)
            return binding.defaultName;
        ulvo::String name = (*row)[1];
        // One pair of single quotes is removed, so 'Abc' becomes Abc. The length test excludes a
        // lone quote, which both starts and ends the text.
        if (name.length() >= 2 && name.StartsWith(L"'") && name.EndsWith(L"'"))
            name = name.Mid(1, name.length() - 2);
        return name;
    }

    ulvocom::MetaObject* findItem(const ulvo::String& name) const
    {
        if (definition_ == nullptr)
            return nullptr;
        // A parameter wins over an option of the same name.
        if (ulvocom::Parameter* parameter = definition_->findParameter(name))
            return parameter;
        return definition_->findOption(name);
    }

    ulvocom::Calibration* calibration_;
    ulvocom::Ort* definition_;
};

ulvo::String headerText(const Image& image)
{
    ulvo::String text;
    for (std::size_t i = 0; i < std::min(kHeaderSize, image.size()); ++i)
        text += (image[i] < 32 || image[i] > 127) ? wchar_t('?') : wchar_t(image[i]);
    return text;
}

bool hasHeader(const Image& image, const char* header)
{
    return image.size() >= kHeaderSize && std::memcmp(image.data(), header, kHeaderSize) == 0;
}

void resetHistogram(EHLHistogram& histogram, const EHLChannelSettings& settings)
{
    histogram.binStart = settings.binStart;
    histogram.binSize = settings.binSize;
    histogram.bins.assign(settings.binCount, 0);
}

} // namespace

// Result of one decode, kept apart from the log until complete. Writing and clearing later need
// its offsets and expected size.
struct EngineHistoryLog::Decoded
{
    EHLVersionId version = 0;
    EHLCalibration settings;
    EHLValues values;
    std::size_t expectedSize = 0;
    std::size_t valuesStart = 0;
    std::size_t binsStart = 0;

    void decode(const Image& image, const Binder& binder)
    {
        if (hasHeader(image, kHeaderVersion1))
            version = 1, expectedSize = kVersion1Size;
        else if (hasHeader(image, kHeaderVersion2))
            version = 2, expectedSize = kVersion2Size;
        else
            throw ulvo::Exception(
                ulvo::translate(L"Engine history log file header invalid or unsupported: ") + L"\"" +
                headerText(image) + L"\"");
        // Checked before any field is read. A longer image is accepted; its extra bytes are not
        // decoded.
        if (image.size() < expectedSize)
            failModel(L"Invalid engine history log file.  The file is smaller than expected.");
        if (version == 1)
            decodeVersion1(image, binder);
        else
            decodeVersion2(image, binder);
        values.roadSpeedScalar = binder.roadSpeedScalar();
    }

    // 14 bytes of header, 6 of timestamp, 5 one-byte filters and a 2-byte bin start put the run
    // distance at 27 and the bins at 31. The 42 bins take 168 bytes up to 199, and four extremes
    // of 7 bytes end at 227, which is kVersion1Size.
    void decodeVersion1(const Image& image, const Binder& binder)
    {
        ImageReader in(image, kHeaderSize);
        values.logStart = in.timestamp();
        EHLChannelSettings& speed = settings.channels[kEhlEngineSpeed];
        speed.pedalFilter = in.scaled(1);
        for (std::size_t i = 0; i < 4; ++i)
            settings.filters[i] = in.scaled(1);
        speed.binStart = in.scaled(2);
        // This layout stores neither bin size nor bin count, so both are fixed here.
        speed.binSize.raw = Var(250, Var::kU16);
        speed.binCount = 42;
        for (std::size_t i = 0; i < 4; ++i)
            binder.bind(settings.filters[i], kVersion1Channels[i]);
        valuesStart = in.position();
        values.runDistance = in.read(4);
        binsStart = in.position();
        EHLHistogram& histogram = values.histograms[kEhlEngineSpeed];
        readBins(in, histogram, speed);
        for (std::size_t i = 0; i < 4; ++i)
        {
            values.extremes[i].value = in.scaled(1);
            values.extremes[i].when = in.timestamp();
            binder.bind(values.extremes[i].value, kVersion1Channels[i]);
        }
    }

    // The histograms lie end to end with lengths set by the bin counts, so all channel blocks are
    // read before the first bin. Blocks and bins must be walked in the same stored order.
    void decodeVersion2(const Image& image, const Binder& binder)
    {
        ImageReader in(image, kHeaderSize);
        values.logStart = in.timestamp();
        for (std::uint8_t& byte : settings.control)
            byte = std::uint8_t(in.read(1));
        for (const int channel : kEhlStoredOrder)
        {
            EHLChannelSettings& block = settings.channels[std::size_t(channel)];
            block.rpmFilter = in.scaled(2);
            block.pedalFilter = in.scaled(1);
            block.valueFilter = in.scaled(2);
            block.binStart = in.scaled(2);
            block.binSize = in.scaled(2);
            block.binSize.width = true;
            block.binCount = std::uint16_t(in.read(1));
        }
        for (EHLScaledValue EHLChannelSettings::*field :
             {&EHLChannelSettings::valueFilter, &EHLChannelSettings::binStart, &EHLChannelSettings::binSize})
            for (const int channel : kEhlStoredOrder)
                if (channel != kEhlEngineSpeed)
                    binder.bind(settings.channels[std::size_t(channel)].*field, channel);
        valuesStart = in.position();
        values.runDistance = in.read(4);
        binsStart = in.position();
        for (const int channel : kEhlStoredOrder)
        {
            EHLHistogram& histogram = values.histograms[std::size_t(channel)];
            const EHLChannelSettings& block = settings.channels[std::size_t(channel)];
            // The limit is the layout's size, not the image's, so a longer file gains no room.
            // From position 1000, 24 bins end at 1096 and pass, while 25 end at 1100 and exceed
            // 1098.
            if (in.position() + 4 * std::size_t(block.binCount) > expectedSize)
            {
                // readBins() has not filled this histogram, so it gets its bin start before the
                // message asks for its name.
                histogram.binStart = block.binStart;
                throw ulvo::Exception(
                    ulvo::translate(
                        L"Corrupted engine history log: bin count would lead to buffer overrun [%0]=%1.")
                        .arg(histogram.name())
                        .arg(ulvo::toString(int(block.binCount))));
            }
            readBins(in, histogram, block);
        }
    }

    // The histogram keeps its own copy of bin start and size, so later edits of the settings do
    // not relabel counts already recorded.
    static void readBins(ImageReader& in, EHLHistogram& histogram, const EHLChannelSettings& settings)
    {
        histogram.binStart = settings.binStart;
        histogram.binSize = settings.binSize;
        histogram.bins.resize(settings.binCount);
        for (std::uint32_t& bin : histogram.bins)
            bin = in.read(4);
        histogram.loaded = true;
    }
};

EngineHistoryLog::EngineHistoryLog() : container_(new ulvocom::EngineHistoryLog) {}

// Both limits are inclusive and coarse; decode() applies the size of the actual version. The file
// goes into a new container, so a failed load leaves the current one in place.
void EngineHistoryLog::loadFile(const ulvo::String& path)
{
    ulvocom::EngineHistoryLogPtr container(new ulvocom::EngineHistoryLog);
    container->load(path, 0);
    if (container->image().size() > kMaxImageSize)
        failModel(L"Invalid engine history log file.  The file is too big.");
    if (container->image().size() < kMinImageSize)
        failModel(L"Invalid engine history log file.  The file is too small.");
    parse(container);
}

void EngineHistoryLog::parse(const ulvocom::EngineHistoryLogPtr& container)
{
    Decoded decoded;
    decoded.decode(container->image(), Binder(container->calibration()));
    adopt(container, std::move(decoded));
}

void EngineHistoryLog::adopt(const ulvocom::EngineHistoryLogPtr& container, Decoded&& decoded)
{
    container_ = container;
    version_ = decoded.version;
    current_ = std::move(decoded.settings);
    values_ = std::move(decoded.values);
    expectedSize_ = decoded.expectedSize;
    valuesStart_ = decoded.valuesStart;
    binsStart_ = decoded.binsStart;
    // Copied from current_ because decoded.settings has been moved from. The properties come last,
    // as they are built from this object's new state.
    saved_ = current_;
    buildEhlProperties(properties_, *this);
}

// A blank log is a header followed by zeros, sent through the same decoding as a file. Version 1
// then has 42 zero bins; version 2 reads bin counts of 0 and has no bins.
void EngineHistoryLog::newLog(EHLVersionId version, const ulvocom::CalibrationPtr& calibration)
{
    Image image;
    if (version == 1)
        image.assign(kHeaderVersion1, kHeaderVersion1 + kHeaderSize);
    else if (version == 2)
        image.assign(kHeaderVersion2, kHeaderVersion2 + kHeaderSize);
    else
        failModel(L"Unexpected EHL version.");
    image.resize(version == 1 ? kVersion1Size : kVersion2Size, 0);
    ulvocom::EngineHistoryLogPtr container(new ulvocom::EngineHistoryLog);
    container->image() = std::move(image);
    // Needed before parse(), which takes the definition from the container's calibration.
    container->setCalibration(calibration);
    parse(container);
}

// Writes the fields in the order the decoders read them, so a layout change has to be made on both
// sides. An empty image is left alone without an error.
void EngineHistoryLog::writeCalibration()
{
    if (container_->image().empty())
        return;
    if (version_ != 1 && version_ != 2)
        failModel(L"Unexpected EHL version.");
    // Written into copies, so that a failure leaves image and values as they were.
    Image image = container_->image();
    EHLValues values = values_;
    bool reset = false;
    // Settings start at 20, after the header of 14 bytes and the timestamp of 6.
    ImageWriter out(image, 20);
    const auto writeScaled = [&out](const EHLScaledValue& value, std::size_t bytes)
    { out.write(value.raw, bytes); };
    if (version_ == 1)
    {
        const EHLChannelSettings& speed = current_.channels[kEhlEngineSpeed];
        writeScaled(speed.pedalFilter, 1);
        for (const EHLScaledValue& filter : current_.filters)
            writeScaled(filter, 1);
        writeScaled(speed.binStart, 2);
        if (speed.differsFrom(saved_.channels[kEhlEngineSpeed]))
        {
            resetHistogram(values.histograms[kEhlEngineSpeed], speed);
            reset = true;
        }
    }
    else
    {
        for (const std::uint8_t byte : current_.control)
            out.write(byte, 1);
        for (const int channel : kEhlStoredOrder)
        {
            const EHLChannelSettings& block = current_.channels[std::size_t(channel)];
            writeScaled(block.rpmFilter, 2);
            writeScaled(block.pedalFilter, 1);
            writeScaled(block.valueFilter, 2);
            writeScaled(block.binStart, 2);
            writeScaled(block.binSize, 2);
            out.write(block.binCount & 0xFFu, 1);
            if (block.differsFrom(saved_.channels[std::size_t(channel)]))
            {
                resetHistogram(values.histograms[std::size_t(channel)], block);
                reset = true;
            }
        }
    }
    // Placed after the loop because a changed bin count moves the histograms stored behind it: 10
    // more bins shift them by 40 bytes.
    if (reset)
        writeBins(image, values);
    container_->image().swap(image);
    values_ = std::move(values);
    saved_ = current_;
}

// Expects values whose bins already match the counts in current_, and rewrites all histograms, not
// just the changed ones.
void EngineHistoryLog::writeBins(Image& image, const EHLValues& values) const
{
    ImageWriter out(image, binsStart_);
    if (version_ == 1)
    {
        for (const std::uint32_t bin : values.histograms[kEhlEngineSpeed].bins)
            out.write(bin, 4);
        return;
    }
    std::size_t total = 0;
    for (const EHLChannelSettings& block : current_.channels)
        total += block.binCount;
    // A count the count byte cannot hold, or bins past the histogram area, would corrupt the image.
    if (binsStart_ + 4 * total > expectedSize_ || image.size() < expectedSize_)
        failModel(L"The histogram calibration does not fit in the available data area.");
    for (const int channel : kEhlStoredOrder)
        for (const std::uint32_t bin : values.histograms[std::size_t(channel)].bins)
            out.write(bin, 4);
    // Fewer bins than before would otherwise leave old counts behind the last histogram.
    std::fill(image.begin() + std::ptrdiff_t(out.position()), image.end(), 0);
}

void EngineHistoryLog::clearValues()
{
    // 0 means nothing has been decoded; both layouts place the values after the header, so a real
    // offset is larger.
    if (valuesStart_ == 0)
        failModel(L"Unexpected values_start_ value.");
    if (version_ != 1 && version_ != 2)
        failModel(L"Unexpected EHL version.");
    Image& image = container_->image();
    // Bytes 14 to 19 hold the start timestamp, which lies before the settings and so needs its own
    // fill.
    std::fill(image.begin() + 14, image.begin() + 20, 0);
    std::fill(image.begin() + std::ptrdiff_t(valuesStart_), image.end(), 0);
    values_ = EHLValues();
}

// Saves the image as it stands: edits in current_ are included once writeCalibration() has run.
void EngineHistoryLog::saveFile(const ulvo::String& path) const
{
    if (container_->image().empty())
        failModel(L"Can't save - No data is loaded.");
    container_->save(path, 0);
}

ulvo::String EngineHistoryLog::htmlReport(const IEhlColours& colours) const
{
    return ehlHtmlReport(*this, colours);
}

bool EngineHistoryLog::isCalibrationModified() const
{
    for (std::size_t channel = 0; channel < current_.channels.size(); ++channel)
        if (current_.channels[channel].differsFrom(saved_.channels[channel]))
            return true;
    return false;
}

} // namespace tqcore
