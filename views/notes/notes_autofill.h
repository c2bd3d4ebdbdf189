#pragma once
// Autofill of log notes: the values of chosen fields are remembered in the user settings, either
// for the user or for the logger that recorded the log (by its name and serial number), and
// written into the notes of later logs.
#include "ulvo_elementmodel.h"
#include "ulvo_guarded.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_settings.h"
#include "ulvo_string.h"

#include <vector>

namespace ryn
{
class LogNotes;
}

class NotesAutoFill
{
public:
    // The numbers are stored, so they are fixed.
    enum LinkType : int
    {
        Disabled = 0,
        CurrentUser = 1,
        LoggerSerial = 2,
    };

    struct Item
    {
        ulvo::String name;
        // Below "notes/main/", such as "details/team".
        ulvo::String path;
        LinkType linkTo = Disabled;

        LinkType linkType() const { return linkTo; }
    };

    struct Settings
    {
        // The default item list with its default links.
        Settings();

        // The two flags and every item's link type; absent keys and values that are no number
        // leave the defaults.
        void loadOptions(ulvo::ISettings& store);
        void storeOptions(ulvo::ISettings& store) const;
        void loadLinkTypes(ulvo::ISettings& store);
        void saveLinkTypes(ulvo::ISettings& store) const;

        bool enabled = true;
        bool overwrite = false;
        std::vector<Item> items;
    };

    class ItemTraits : public ulvo::ModelTraits<Item>
    {
    public:
        ItemTraits();
        ulvo::String getDisplayText(const Item& item, int column) const override;

        // The window whose rows the editors write into; an editor left over after it died writes
        // nothing.
        ulvo::GuardedPtr<ulvo::GuardedObject> owner;

    private:
        wxWindow* createLinkEditor(Item& item, wxWindow* parent);
    };
    using ItemModel = ulvo::DequeModel<Item, ItemTraits>;

    class SetingsDialog;
    using SettingsDialog = SetingsDialog;
    using Engine = NotesAutoFill;

    static constexpr const wchar_t* kOptionsPrefix = L"autofill/notes/opt/";
    static constexpr const wchar_t* kDataPrefix = L"autofill/notes/data/";
    // Longer encoded names and serials are cut: keys stay bounded whatever a log file holds.
    static constexpr std::size_t kMaxEncodedPart = 200;

    // Works on the user settings of the process, or on the given store.
    explicit NotesAutoFill(ryn::LogNotes& notes);
    NotesAutoFill(ryn::LogNotes& notes, ulvo::ISettings& store);

    // Fills empty fields (every linked field with overwrite) from the remembered values; true
    // when any field of the document changed.
    bool apply();
    bool fill() { return apply(); }
    // Remembers the linked fields' values (an empty field forgets its value), then saves a
    // settings store that can be saved.
    void store();

    const Settings& settings() const { return m_settings; }
    // "autofill/notes/data/ns/" + name + "/" + serial + "/", both trimmed and encoded.
    ulvo::String loggerPrefix() const;
    static ulvo::String userPrefix();

    // The UTF-8 bytes, percent-encoded: only ASCII letters, digits and "-._~" stay.
    static ulvo::String percentEncode(const ulvo::String& text);
    // The link types' texts: "Disabled", "Logger Serial", "Current User", default Disabled.
    static ulvo::EnumLabelTable<LinkType>& linkTypeNames();
    static ulvo::ISettings& userSettings();

private:
    ulvo::String fieldValue(const Item& item) const;
    void remember(const Item& item, const ulvo::String& prefix);
    void fillItem(const Item& item, const ulvo::String& prefix);

    ryn::LogNotes& m_notes;
    ulvo::ISettings& m_store;
    Settings m_settings;
    bool m_changed = false;
};

void fillEnumLabels(ulvo::EnumLabelTable<NotesAutoFill::LinkType>& table);
