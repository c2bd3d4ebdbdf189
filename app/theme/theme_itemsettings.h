#pragma once
// The registered entries of a theme tree: the colour tree and the gradient tree share this list,
// its reading and writing of the user's overrides and its property pages. `Derived` observes
// every item and supplies how one item is read from its element (readItem) and what follows a
// whole read (readDone).
#include "ulvo_archive.h"
#include "ulvo_coloursource.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_logging.h"
#include "ulvo_propertymodel.h"
#include "ulvo_settings.h"
#include "ulvo_string.h"
#include "ulvo_stringarg.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ryn
{

template<class Derived, class Item>
class ItemSettingsBase
{
public:
    struct Entry
    {
        Item* item;
        ulvo::String key;
        ulvo::String name;
        ulvo::String label;
        ulvo::String description;
        ulvo::String groupKey;
        ulvo::String groupLabel;
    };

    ItemSettingsBase(const ItemSettingsBase&) = delete;
    ItemSettingsBase& operator=(const ItemSettingsBase&) = delete;

    const std::vector<Entry>& entries() const { return m_entries; }
    // Null for a key the tree does not have.
    Item* find(const ulvo::String& key) const
    {
        for (const Entry& entry : m_entries)
        {
            if (entry.key == key)
                return entry.item;
        }
        return nullptr;
    }

    void add(Item& item, ulvo::String key, ulvo::String name, ulvo::String label, ulvo::String description,
             ulvo::String groupKey, ulvo::String groupLabel)
    {
        m_entries.push_back({&item, std::move(key), std::move(name), std::move(label), std::move(description),
                             std::move(groupKey), std::move(groupLabel)});
        item.addObserver(derived());
        m_observed.push_back(&item);
    }

    void resetToDefaults()
    {
        for (const Entry& entry : m_entries)
            entry.item->resetToDefault();
    }

    // Reading starts from the defaults and takes each entry's element when present; one entry
    // that would follow itself is refused alone, so the rest of the file still counts. Writing
    // stores only the entries that differ from their defaults.
    void serialize(ulvo::Archive& archive)
    {
        if (archive.isLoading())
            read(archive);
        else
            write(archive);
    }

    void addProperties(ulvo::PropertyModel& model)
    {
        for (const Entry& entry : m_entries)
        {
            ulvo::Property* category = nullptr;
            if (!entry.groupLabel.empty())
                category = model.category(entry.groupKey, entry.groupLabel);
            model.add(
                new ulvo::SmartValueProperty<Item>(entry.name, entry.label, entry.item, entry.description),
                category);
        }
    }

protected:
    ItemSettingsBase() = default;
    ~ItemSettingsBase() { stopObserving(); }

    void reserve(std::size_t count)
    {
        m_entries.reserve(count);
        m_observed.reserve(count);
    }

    // The derived destructor calls this first, before any of its items goes.
    void stopObserving()
    {
        for (Item* item : m_observed)
            item->removeObserver(derived());
        m_observed.clear();
    }

    // While a read runs, the derived object's change callbacks stay silent.
    bool reading() const { return m_reading; }

    static void logEntryProblem(const ulvo::String& problem, const ulvo::String& key)
    {
        if (ulvo::logging::Logger* logger = ulvo::logging::logger())
            logger->write(ulvo::logging::Level::Warning, problem, ulvo::String(L" ") + key);
    }

private:
    Derived* derived() { return static_cast<Derived*>(this); }

    void read(ulvo::Archive& archive)
    {
        // One announcement for the whole read, not one for each colour that moved.
        struct ReadingScope
        {
            bool& flag;
            explicit ReadingScope(bool& reading) : flag(reading) { flag = true; }
            ~ReadingScope() { flag = false; }
        } scope(m_reading);
        resetToDefaults();
        if (!readByPosition(archive))
            readByKey(archive);
        m_reading = false;
        derived()->readDone();
    }

    // One walk over the stored elements, in their order (which is the list order in the files
    // this writes); the first element of a key counts.
    bool readByPosition(ulvo::Archive& archive)
    {
        if (!archive.enterFirstChild())
            return false;
        ulvo::Archive::LeaveChildGuard leave(archive);
        std::vector<bool> seen(m_entries.size(), false);
        do
        {
            const auto found = keyIndex().find(archive.currentName().ToStdWstring());
            if (found == keyIndex().end() || seen[found->second])
                continue;
            seen[found->second] = true;
            readEntry(archive, m_entries[found->second]);
        } while (archive.nextChild());
        return true;
    }

    // For archives that cannot walk their elements by position.
    void readByKey(ulvo::Archive& archive)
    {
        for (const Entry& entry : m_entries)
        {
            ulvo::Archive::LeaveChildGuard leave(archive);
            if (archive.enterChild(entry.key.wc_str()))
                readEntry(archive, entry);
        }
    }

    void readEntry(ulvo::Archive& archive, const Entry& entry)
    {
        try
        {
            derived()->readItem(archive, entry);
        }
        catch (const ulvo::gui::wx::CircularReferenceError& error)
        {
            logEntryProblem(error.message(), entry.key);
        }
    }

    const std::unordered_map<std::wstring, std::size_t>& keyIndex()
    {
        if (m_keyIndex.size() != m_entries.size())
        {
            m_keyIndex.clear();
            for (std::size_t i = 0; i < m_entries.size(); ++i)
                m_keyIndex.emplace(m_entries[i].key.ToStdWstring(), i);
        }
        return m_keyIndex;
    }

    void write(ulvo::Archive& archive)
    {
        for (const Entry& entry : m_entries)
        {
            if (entry.item->isDefault())
                continue;
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.enterChild(entry.key.wc_str());
            entry.item->serialize(archive);
        }
    }

    std::vector<Entry> m_entries;
    std::vector<Item*> m_observed;
    std::unordered_map<std::wstring, std::size_t> m_keyIndex;
    bool m_reading = false;
};

} // namespace ryn
