#pragma once
// A named entry of an ECU definition: its name, owning definition, position in its kind's table,
// old names, categories, item text, identifiers, attributes and the Option that names it.
#include "ulvocom_itemattributes.h"
#include "ulvocom_itemstore.h"
#include "ulvocom_metaobject.h"

#include "ulvo_guarded.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace ulvocom
{

class OrtItem : public MetaObject
{
public:
    explicit OrtItem(Ort* owner, const ulvo::String& name = {})
        : m_name(name.wx_str(), name.length()), m_owner(owner)
    {
    }

    // Items read from a file lie in their definition's item store.
    static void* operator new(std::size_t size) { return ItemStore::allocate(size); }
    static void operator delete(void* item, std::size_t size) noexcept { ItemStore::release(item, size); }

    void accept(ulvo::Visitor& visitor) override;
    OrtItem* asOrtItem() override { return this; }
    ulvo::String text(int kind, ICalibration* calibration = nullptr) const override;
    std::uint32_t dimensionCount(ICalibration* = nullptr) const override { return 0; }
    std::uint32_t cellCount(ICalibration* = nullptr) const override { return 0; }
    bool isWritable(ICalibration* = nullptr) const override { return false; }
    MetaObject* dimension(std::uint32_t, ICalibration* = nullptr) const override { return nullptr; }
    Var readValue(const Dimensions&, std::uint8_t*, ICalibration* = nullptr) const override { return {}; }
    Var readLoadedValue(const Dimensions&, ICalibration* = nullptr) const override { return {}; }
    bool writeValue(const Var&, const Dimensions&, std::uint8_t, ICalibration* = nullptr) override
    {
        return false;
    }
    Var stepRaw(const Var& raw, int steps, const Dimensions& cell,
                ICalibration* calibration = nullptr) const override;
    Var toReal(const Var& raw, const Dimensions&, ICalibration* = nullptr) const override { return raw; }
    Var toRaw(const Var&, const Dimensions&, ICalibration* = nullptr) const override { return {}; }
    void toText(ulvo::String& out, const Var&, const Dimensions&, int, ICalibration* = nullptr) const override
    {
        out.clear();
    }
    Var fromText(const ulvo::String&, const Dimensions&, bool* ok, ICalibration* = nullptr) const override;
    void rawRange(Var*, Var*, ICalibration* = nullptr) const override {}
    void range(Var*, Var*, const Dimensions&, bool, ICalibration* = nullptr) const override {}
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 1; }
    // 0: the naming Option.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    // Stores the name; the definition's lookups answer for it at once.
    void setName(const ulvo::String& name) override;
    // For a reader that has the characters in a buffer of its own.
    void setName(const wchar_t* chars, std::size_t length);
    ulvo::String preferredUnitText(ICalibration* calibration = nullptr) const override;
    bool isInCategory(const OrtItem& category) const override;
    Ort* owner() const override { return m_owner; }
    std::uint32_t categoryCount() const override { return static_cast<std::uint32_t>(categories().size()); }
    OrtItem* category(std::uint32_t index, ICalibration* calibration = nullptr) const override;
    std::int32_t position() const override { return m_position; }
    std::uint32_t oldNameCount() const override { return static_cast<std::uint32_t>(oldNames().size()); }
    ulvo::String oldName(std::uint32_t index) const override;
    bool hasAttribute(const ulvo::String& key) const override
    {
        return m_attributes.contains({key.wx_str(), key.length()});
    }
    ulvo::String attribute(const ulvo::String& key) const override;
    ulvo::String displayName(ICalibration* calibration = nullptr) const override;
    // The name when it is the display name (no naming Option in force), else none: for a look
    // that need not copy it.
    std::optional<std::wstring_view> plainDisplayName(ICalibration* calibration = nullptr) const;
    ulvo::String name(ICalibration* = nullptr) const override
    {
        return ulvo::String(m_name.data(), m_name.size());
    }
    // For a writer: the name without a copy.
    std::wstring_view nameChars() const { return m_name; }
    ICalibration* currentCalibration() const override;

    virtual int kind() const = 0;
    virtual void attributesChanged() {}
    virtual void notifyChanged() {}
    virtual void setOwner(Ort* owner) { m_owner = owner; }
    // True for an empty list or one holding -1 or -2.
    virtual bool isInProfiles(const std::vector<std::int32_t>& profiles) const;
    virtual void invalidateCaches() const {}

    // The Option at the naming index; null for none, an index past the table or no owner.
    Option* namingOption() const;
    std::int32_t namingOptionIndex() const { return m_namingOption; }
    // Clears the display-name cache when the index changes.
    void setNamingOption(std::int32_t index);
    void renumberNamingOption(std::int32_t from, std::int32_t to);
    void renumberCategory(std::int32_t from, std::int32_t to);
    // Drops the caches of derived classes when the calibration, its revision or the
    // definition's change count moved since the last call.
    void checkCacheStamp(ICalibration* calibration) const;
    // "ECU Register", "Channel", ... by the item's exact class; its type name for other classes.
    static ulvo::String kindWord(const MetaObject& item);

    void setPosition(std::int32_t position) { m_position = position; }
    const std::vector<ulvo::String>& oldNames() const { return m_texts ? m_texts->oldNames : kNoNames; }
    void setOldNames(std::vector<ulvo::String> names);
    const std::vector<std::int32_t>& categories() const
    {
        return m_texts ? m_texts->categories : kNoCategories;
    }
    void setCategories(std::vector<std::int32_t> categories)
    {
        if (m_texts || !categories.empty())
            texts().categories = std::move(categories);
    }
    const ulvo::String& itemText() const { return m_texts ? m_texts->itemText : noText(); }
    void setItemText(ulvo::String text);
    const ulvo::String& identifier() const { return m_texts ? m_texts->identifier : noText(); }
    const ulvo::String& longIdentifier() const { return m_texts ? m_texts->longIdentifier : noText(); }
    const ulvo::String& displayIdentifier() const { return m_texts ? m_texts->displayIdentifier : noText(); }
    void setIdentifiers(std::wstring_view identifier, std::wstring_view longIdentifier,
                        std::wstring_view displayIdentifier);
    const ItemAttributes& attributes() const { return m_attributes; }
    void setAttribute(const ulvo::String& key, const ulvo::String& value)
    {
        m_attributes.set({key.wx_str(), key.length()}, {value.wx_str(), value.length()});
        attributesChanged();
    }
    // For a reader that has read them all: one change for the lot.
    void setAttributes(ItemAttributes attributes)
    {
        m_attributes = std::move(attributes);
        attributesChanged();
    }

protected:
    OrtItem(const OrtItem& other);

    // The naming Option as an item of the Option table.
    OrtItem* namingOptionItem() const;

private:
    // Texts and lists most items leave empty, and the display caches: kept apart and made on
    // first use, so that a definition of many items stays small and quick to build and free.
    struct Texts
    {
        ulvo::String itemText;
        ulvo::String identifier;
        ulvo::String longIdentifier;
        ulvo::String displayIdentifier;
        std::vector<ulvo::String> oldNames;
        std::vector<std::int32_t> categories;
    };
    struct DisplayCaches
    {
        ulvo::String displayName;
        Var displayNameKey;
        ulvo::units::UnitID unitKey;
        ulvo::String unitText;
        bool unitCached = false;
    };

    struct CacheStamp
    {
        // Guarded: a calibration made where a freed one lay must not pass for it.
        ulvo::GuardedPtr<ICalibration> calibration;
        std::uint32_t revision = 0;
        std::uint32_t generation = 0;
    };

    static const ulvo::String& noText();
    static const std::vector<ulvo::String> kNoNames;
    static const std::vector<std::int32_t> kNoCategories;
    Texts& texts();
    DisplayCaches& displayCaches() const;

    StoreText m_name;
    Ort* m_owner = nullptr;
    std::int32_t m_position = -1;
    std::int32_t m_namingOption = -1;
    std::unique_ptr<Texts> m_texts;
    mutable std::unique_ptr<DisplayCaches> m_displayCaches;
    ItemAttributes m_attributes;
    // Made on the first check against a calibration: items never read keep none.
    mutable std::unique_ptr<CacheStamp> m_stamp;
};

} // namespace ulvocom
