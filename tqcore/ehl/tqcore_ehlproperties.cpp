/*
 * Fills a property model with the entries of a decoded engine history log. buildEhlProperties
 * empties the model, adds the general entries and then picks addVersion1 or addVersion2 by the
 * log's format version. The entries hold no settings of their own: their accessors carry pointers
 * into the log's calibration or to the log itself, so an edit lands directly in the log. The small
 * helpers pair a description, an accessor and a policy, and the persistence code travels inside
 * the policy.
 */
#include "tqcore_ehlproperties.h"

#include "tqcore_enginehistorylog.h"

#include "ulvocom_ort.h"

#include "ulvo_boundproperty.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_stringarg.h"

namespace tqcore
{

namespace
{

using ulvo::translate;

// Translates the label here but takes the description finished, because addChannel has to put the
// channel name into its text after translating it. Pass the label untranslated, or it goes through
// translate twice.
ulvo::PropertyDescriptionPtr describe(const ulvo::String& key, const wchar_t* label,
                                      const ulvo::String& description)
{
    return ulvo::makePropertyDescription(key, translate(label), description);
}

// Returns the policy by value, default-built apart from its persistence, so a caller can still
// adjust it, as addChannel does with the bounds of the bin count.
template<class Policy>
Policy persisted(int persistence)
{
    Policy policy;
    policy.persistence = persistence;
    return policy;
}

// The getter moves into the accessor, so pointers it captures must stay valid for as long as the
// property exists.
template<class Getter>
ulvo::RCPtr<ulvo::Property> readOnlyText(ulvo::PropertyDescriptionPtr description, Getter getter,
                                         int persistence)
{
    using Accessor = ulvo::PropertyAccessorReadOnly<Getter>;
    const auto policy = persisted<ulvo::ReadOnlyStringPolicy>(persistence);
    return new ulvo::Property2<Accessor, ulvo::ReadOnlyStringPolicy>(std::move(description), policy,
                                                                     Accessor{std::move(getter)});
}

// Binds to the value's address, not to a copy: the value must stay in place while the property
// exists, though its contents may be replaced. Text goes both ways through EHLScaledValue, so
// scaling and bin widths are dealt with there. Text that does not parse throws out of the setter
// with the old raw number still in place.
ulvo::RCPtr<ulvo::Property> scaledText(ulvo::PropertyDescriptionPtr description, EHLScaledValue* value)
{
    return ulvo::makeAccessorProperty(
        std::move(description), [value] { return value->text(); },
        [value](const ulvo::String& text) { value->setText(text); },
        persisted<ulvo::StringPropertyPolicy>(ulvo::kAlwaysStored));
}

// Empty when there is no calibration or it has no definition. Otherwise both parts are trimmed at
// both ends and joined by one space, so "AB " and " 12" give "AB 12".
ulvo::String ecuVersionText(const EngineHistoryLog& log)
{
    const ulvocom::Calibration* calibration = log.container()->calibration().get();
    const ulvocom::Ort* definition = calibration ? calibration->definition() : nullptr;
    if (definition == nullptr)
        return {};
    ulvo::String name = definition->name();
    ulvo::String identity = definition->identityText();
    return name.Trim(true).Trim(false) + L" " + identity.Trim(true).Trim(false);
}

// Version 1 keeps its pedal filter and RPM bins in the engine speed channel's block, while the
// four measurement filters sit in EHLCalibration::filters. The other channels' blocks are not
// offered here.
void addVersion1(ulvo::PropertyModel& model, EngineHistoryLog& log)
{
    EHLCalibration& settings = log.calibration();
    EHLChannelSettings& speed = settings.channels[kEhlEngineSpeed];
    ulvo::Property* filters = model.category(L"filters", translate(L"Filters"));
    ulvo::Property* histogram = model.category(L"rpm_histogram", translate(L"RPM Histogram"));
    model.add(
        scaledText(describe(L"pedal_f", L"Pedal", translate(L"Pedal filter value")), &speed.pedalFilter),
        filters);
    const struct
    {
        const wchar_t* key;
        const wchar_t* label;
        const wchar_t* description;
    } rows[] = {
        {L"coolant_f", L"Coolant", L"Coolant filter value"},
        {L"fuelpressure_f", L"Fuel Pressure", L"Fuel pressure filter value"},
        {L"oilpressure_f", L"Oil Pressure", L"Oil pressure filter value"},
        {L"oiltemperature_f", L"Oil Temperature", L"Oil temperature filter value"},
    };
    // Rows pair with settings.filters by index, so their order has to stay coolant, fuel pressure,
    // oil pressure, oil temperature; swapping two rows would put a label on another filter's
    // value.
    for (std::size_t i = 0; i < 4; ++i)
        model.add(scaledText(describe(rows[i].key, rows[i].label, translate(rows[i].description)),
                             &settings.filters[i]),
                  filters);
    model.add(scaledText(describe(L"rpm_h_start", L"Bin Start", translate(L"RPM histogram starting value")),
                         &speed.binStart),
              histogram);
    model.add(scaledText(describe(L"rpm_h_binsize", L"Bin Size", translate(L"RPM histogram bin width")),
                         &speed.binSize),
              histogram);
    // Version 1 records 42 bins; another count would write over the extremes.
    using Count = ulvo::PropertyAccessorReadOnly<ulvo::FieldGetterObj<std::uint16_t>>;
    model.add(new ulvo::Property2<Count, ulvo::UnsignedIntPolicy>(
                  describe(L"rpm_h_bincount", L"Bin Count", translate(L"RPM histogram bin count")),
                  persisted<ulvo::UnsignedIntPolicy>(ulvo::kStoredWhenNotDefault), Count{{&speed.binCount}}),
              histogram);
}

// Keys are built from the displayed label, lower-cased and with spaces turned into underscores:
// "Oil Pressure" gives the category oil_pressure and entries such as oil_pressure_rpm_f. The
// prefix tells the entries of differently named channels apart, and a changed label changes the
// keys too.
void addChannel(ulvo::PropertyModel& model, EHLChannelSettings& block)
{
    const ulvo::String label = ehlChannelName(block.channel, block.binStart.name);
    ulvo::String key = label.Lower();
    key.Replace(L" ", L"_");
    ulvo::Property* category = model.category(key, label);
    // Translates before filling in %0, so one translated sentence serves all channels.
    const auto description = [&label](const wchar_t* text) { return translate(text).arg(label).toString(); };
    model.add(scaledText(
                  describe(key + L"_rpm_f", L"RPM Filter",
                           description(L"%0 - Engine RPM filter value.  Engine RPM must exceed this value in "
                                       L"order to log values to the histogram.  A value of zero turns off "
                                       L"the histogram.")),
                  &block.rpmFilter),
              category);
    model.add(
        scaledText(describe(key + L"_pedal_f", L"Pedal Filter",
                            description(L"%0 pedal filter value.  Pedal must be greater than this value in "
                                        L"order to log values to the histogram.")),
                   &block.pedalFilter),
        category);
    model.add(scaledText(
                  describe(key + L"_value_f", L"Value Filter",
                           description(L"%0 value filter value.  The histogram input value must be LESS than "
                                       L"this filter value in order to log values to the histogram.")),
                  &block.valueFilter),
              category);
    model.add(scaledText(describe(key + L"_bin_start", L"Bin Start",
                                  description(L"%0 - histogram starting value for the first bin.")),
                         &block.binStart),
              category);
    model.add(scaledText(describe(key + L"_bin_size", L"Bin Size", description(L"%0 - histogram bin size")),
                         &block.binSize),
              category);
    // The image holds one count byte per channel and 255 bins in all.
    auto policy = persisted<ulvo::BoundedIntPolicy>(ulvo::kAlwaysStored);
    policy.minimum = 0;
    policy.maximum = 255;
    model.add(ulvo::makeFieldProperty(
                  describe(key + L"_bin_count", L"Bin Count", description(L"%0 - histogram bin count")),
                  &block.binCount, policy),
              category);
}

void addVersion2(ulvo::PropertyModel& model, EngineHistoryLog& log)
{
    EHLCalibration& settings = log.calibration();
    ulvo::Property* control = model.category(L"control", translate(L"Control"));
    // Both lambdas work on the stored byte itself and touch bit 0 alone: 0x06 becomes 0x07 when
    // switched on and 0x06 again when switched off, so the other bits survive an edit.
    std::uint8_t* flags = &settings.control[0];
    model.add(
        ulvo::makeAccessorProperty(
            describe(L"logbook_enable", L"Enable Log Book", translate(L"Enable/disable log book feature.")),
            [flags] { return (*flags & 1) != 0; },
            [flags](bool on) { *flags = std::uint8_t(on ? (*flags | 1) : (*flags & ~1)); },
            persisted<ulvo::YesNoPolicy>(ulvo::kAlwaysStored)),
        control);
    // Adds the channels in the order of the images: engine speed, coolant, oil pressure, fuel
    // pressure, oil temperature. The numbers are channel ids and serve directly as indexes into
    // channels.
    for (const int channel : kEhlStoredOrder)
        addChannel(model, settings.channels[std::size_t(channel)]);
}

} // namespace

void buildEhlProperties(ulvo::PropertyModel& model, EngineHistoryLog& log)
{
    // Without this a rebuild would add the same keys again beside entries still bound from the
    // previous call.
    model.clear();
    ulvo::Property* general = model.category(L"general", translate(L"General"));
    const EngineHistoryLog* reader = &log;
    model.add(readOnlyText(
                  describe(L"version", L"Version", translate(L"EHL calibration format version.")),
                  [reader] { return ehlVersionText(reader->version()); }, ulvo::kNeverStored),
              general);
    model.add(readOnlyText(
                  describe(L"ecuver", L"ECU Version", translate(L"Ecu version.")),
                  [reader] { return ecuVersionText(*reader); }, ulvo::kAlwaysStored),
              general);
    // Another version, such as 0 when nothing has been decoded, gets just the general entries.
    if (log.version() == 1)
        addVersion1(model, log);
    else if (log.version() == 2)
        addVersion2(model, log);
    using Real = ulvo::PropertyAccessorReadOnly<std::function<double()>>;
    // std::function gives the accessor a type that can be named before the lambda is written. The
    // entry joins the general category whatever the version, after that version's own settings.
    model.add(new ulvo::Property2<Real, ulvo::RealPropertyPolicy>(
                  describe(L"rss", L"Road Speed Scalar", translate(L"Scaling applied to road speed.")),
                  persisted<ulvo::RealPropertyPolicy>(ulvo::kNeverStored),
                  Real{[reader] { return reader->values().roadSpeedScalar; }}),
              general);
}

} // namespace tqcore
