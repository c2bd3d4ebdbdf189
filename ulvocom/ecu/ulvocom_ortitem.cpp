#include "ulvocom_ortitem.h"

#include "ulvocom_category.h"
#include "ulvocom_datastream.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_logmap.h"
#include "ulvocom_logmaptarget.h"
#include "ulvocom_map.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_parametertable.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

namespace ulvocom
{

namespace
{

void assignText(ulvo::String& text, std::wstring_view chars)
{
    if (chars.empty())
        text.clear();
    else
        text.assign(chars.data(), chars.size());
}

} // namespace

OrtItem::OrtItem(const OrtItem& other)
    : MetaObject(other), m_name(other.m_name), m_owner(other.m_owner), m_position(other.m_position),
      m_namingOption(other.m_namingOption),
      m_texts(other.m_texts ? std::make_unique<Texts>(*other.m_texts) : nullptr),
      m_displayCaches(other.m_displayCaches ? std::make_unique<DisplayCaches>(*other.m_displayCaches)
                                            : nullptr),
      m_attributes(other.m_attributes),
      m_stamp(other.m_stamp ? std::make_unique<CacheStamp>(*other.m_stamp) : nullptr)
{
}

const ulvo::String& OrtItem::noText()
{
    static const ulvo::String empty;
    return empty;
}

const std::vector<ulvo::String> OrtItem::kNoNames;
const std::vector<std::int32_t> OrtItem::kNoCategories;

OrtItem::Texts& OrtItem::texts()
{
    if (!m_texts)
        m_texts = std::make_unique<Texts>();
    return *m_texts;
}

OrtItem::DisplayCaches& OrtItem::displayCaches() const
{
    if (!m_displayCaches)
        m_displayCaches = std::make_unique<DisplayCaches>();
    return *m_displayCaches;
}

void OrtItem::setItemText(ulvo::String text)
{
    if (m_texts || !text.empty())
        texts().itemText = std::move(text);
}

void OrtItem::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<OrtItem>(visitor, *this))
        MetaObject::accept(visitor);
}

ulvo::String OrtItem::text(int kind, ICalibration* calibration) const
{
    switch (kind)
    {
    case 0:
        return displayName(calibration);
    case 1:
        return itemText();
    case 2:
        return kindWord(*this);
    case 4:
        return name();
    case 5:
        return attribute(L"_v");
    default:
        return {};
    }
}

Var OrtItem::stepRaw(const Var& raw, int steps, const Dimensions&, ICalibration*) const
{
    return raw.adjustBy(steps);
}

Var OrtItem::fromText(const ulvo::String&, const Dimensions&, bool* ok, ICalibration*) const
{
    if (ok)
        *ok = false;
    return {};
}

void OrtItem::setName(const ulvo::String& name)
{
    setName(name.wx_str(), name.length());
}

void OrtItem::setName(const wchar_t* chars, std::size_t length)
{
    m_name.assign(chars, length);
    if (m_owner)
        m_owner->invalidateNameIndex(*this);
}

void OrtItem::setOldNames(std::vector<ulvo::String> names)
{
    if (m_texts || !names.empty())
        texts().oldNames = std::move(names);
    if (m_owner)
        m_owner->invalidateNameIndex(*this);
}

OrtItem* OrtItem::getDependency(int index, ICalibration*) const
{
    return index == 0 ? namingOptionItem() : nullptr;
}

ulvo::String OrtItem::preferredUnitText(ICalibration* calibration) const
{
    const ulvo::units::UnitID units = displayUnits(calibration);
    if (m_displayCaches && m_displayCaches->unitCached && units == m_displayCaches->unitKey)
        return m_displayCaches->unitText;
    if (!m_owner)
        return units.unit;
    DisplayCaches& caches = displayCaches();
    caches.unitKey = units;
    caches.unitCached = true;
    const ulvo::String shown =
        m_owner->unitSystem().lookupUnit(units) ? m_owner->unitSystem().displayUnit(units) : ulvo::String();
    caches.unitText = shown.empty() ? units.unit : shown;
    return caches.unitText;
}

bool OrtItem::isInCategory(const OrtItem& category) const
{
    const std::int32_t position = category.position();
    const std::vector<std::int32_t>& held = categories();
    return position >= 0 && std::find(held.begin(), held.end(), position) != held.end();
}

OrtItem* OrtItem::category(std::uint32_t index, ICalibration*) const
{
    const std::vector<std::int32_t>& held = categories();
    if (index >= held.size() || !m_owner)
        return nullptr;
    return m_owner->itemAt(ItemKind::kCategory, held[index]);
}

ulvo::String OrtItem::oldName(std::uint32_t index) const
{
    const std::vector<ulvo::String>& held = oldNames();
    return index < held.size() ? held[index] : ulvo::String();
}

ulvo::String OrtItem::attribute(const ulvo::String& key) const
{
    const std::optional<std::wstring_view> value = m_attributes.value({key.wx_str(), key.length()});
    return value ? ulvo::String(value->data(), value->size()) : ulvo::String();
}

std::optional<std::wstring_view> OrtItem::plainDisplayName(ICalibration* calibration) const
{
    if (m_namingOption < 0 || !m_owner || !m_owner->namesItemsByOptions() || !resolve(calibration))
        return std::wstring_view(m_name);
    return std::nullopt;
}

ulvo::String OrtItem::displayName(ICalibration* calibration) const
{
    if (const std::optional<std::wstring_view> plain = plainDisplayName(calibration))
        return ulvo::String(plain->data(), plain->size());
    ICalibration* context = resolve(calibration);
    DisplayCaches& caches = displayCaches();
    if (const OrtItem* option = namingOptionItem())
    {
        const Var value = option->readValue({}, nullptr, context);
        if (!(value == caches.displayNameKey && value.type() == caches.displayNameKey.type()) ||
            caches.displayName.empty())
        {
            caches.displayNameKey = value;
            if (const Enumeration* names = option->enumeration(context))
                caches.displayName = names->textAt(names->indexOfValue(value));
        }
    }
    if (!caches.displayName.empty() && caches.displayName != L"-")
        return caches.displayName;
    return name();
}

ICalibration* OrtItem::currentCalibration() const
{
    return m_owner ? m_owner->currentCalibration() : nullptr;
}

bool OrtItem::isInProfiles(const std::vector<std::int32_t>& profiles) const
{
    return profiles.empty() ||
           std::any_of(profiles.begin(), profiles.end(),
                       [](std::int32_t profile) { return profile == -1 || profile == -2; });
}

OrtItem* OrtItem::namingOptionItem() const
{
    return m_owner && m_namingOption >= 0 ? m_owner->itemAt(ItemKind::kOption, m_namingOption) : nullptr;
}

Option* OrtItem::namingOption() const
{
    OrtItem* option = namingOptionItem();
    return option ? option->asOption() : nullptr;
}

void OrtItem::setNamingOption(std::int32_t index)
{
    if (index == m_namingOption)
        return;
    m_namingOption = index;
    if (m_displayCaches)
    {
        m_displayCaches->displayName.clear();
        m_displayCaches->displayNameKey = Var();
    }
}

void OrtItem::renumberNamingOption(std::int32_t from, std::int32_t to)
{
    if (m_namingOption == from)
        setNamingOption(to);
}

void OrtItem::renumberCategory(std::int32_t from, std::int32_t to)
{
    if (m_texts)
        std::replace(m_texts->categories.begin(), m_texts->categories.end(), from, to);
}

void OrtItem::checkCacheStamp(ICalibration* calibration) const
{
    const ICalibration* context = resolve(calibration);
    if (!context)
    {
        invalidateCaches();
        return;
    }
    const std::uint32_t revision = context->changeCounter();
    const std::uint32_t generation = m_owner ? m_owner->changeCount() : 0;
    if (m_stamp && context == m_stamp->calibration.get() && revision == m_stamp->revision &&
        generation == m_stamp->generation)
        return;
    if (!m_stamp)
        m_stamp = std::make_unique<CacheStamp>();
    m_stamp->calibration = const_cast<ICalibration*>(context);
    m_stamp->revision = revision;
    m_stamp->generation = generation;
    invalidateCaches();
}

ulvo::String OrtItem::kindWord(const MetaObject& item)
{
    // Built once, on first use; conversion reports and lookup errors name items by it.
    static const std::unordered_map<std::type_index, const wchar_t*> words = {
        {typeid(EcuRegister), L"ECU Register"},
        {typeid(EcuLogBuffer), L"Log Buffer"},
        {typeid(SecurityChar), L"Security"},
        {typeid(Option), L"Option"},
        {typeid(Parameter), L"Channel"},
        {typeid(Table), L"Table"},
        {typeid(Map), L"Map"},
        {typeid(LogMap), L"Log Map"},
        {typeid(LogMapTarget), L"Log Map Target"},
        {typeid(EcuString), L"String"},
        {typeid(DataStream), L"Data Stream"},
        {typeid(UserScalar), L"User Scalar"},
        {typeid(Enumeration), L"Enumeration"},
        {typeid(ParameterTable), L"Channel Table"},
        {typeid(Profile), L"Profile"},
        {typeid(Category), L"Category"},
    };
    const auto found = words.find(typeid(item));
    return found == words.end() ? ulvo::String(typeid(item).name()) : ulvo::String(found->second);
}

void OrtItem::setIdentifiers(std::wstring_view identifier, std::wstring_view longIdentifier,
                             std::wstring_view displayIdentifier)
{
    if (!m_texts && identifier.empty() && longIdentifier.empty() && displayIdentifier.empty())
        return;
    Texts& held = texts();
    assignText(held.identifier, identifier);
    assignText(held.longIdentifier, longIdentifier);
    assignText(held.displayIdentifier, displayIdentifier);
}

} // namespace ulvocom
