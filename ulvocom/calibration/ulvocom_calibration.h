#pragma once
// The calibration image: the program's copy of an ECU's calibration memory bound to one loaded
// definition. It keeps the bytes of every held region with one state byte per data byte, the
// bytes it was loaded with, the bytes met outside held regions in 4096-byte pages, log-map
// learning data, properties, notes, settings and the system constants, and announces changes.
#include "ulvocom_extensionfilesource.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"
#include "ulvocom_stringpair.h"

#include "ulvo_guarded.h"
#include "ulvo_string.h"
#include "ulvo_variant.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace ulvocom
{

class Calibration;
class ZorAzaExtension;
using CalibrationPtr = ulvo::RefCountedGuardedPtr<Calibration>;

// Told of every raw read, before it happens.
class CalibrationReadObserver : public ulvo::GuardedObject
{
public:
    virtual void onRead(const EcuDataRef& ref, bool inRegion) = 0;
};

class Calibration : public ICalibration
{
public:
    // State bits.
    static constexpr std::uint8_t kStateUnknown = 0x40;
    static constexpr std::uint8_t kStateProtected = 0x80;
    static constexpr std::uint8_t kStateDirect = 0x20;
    // A new state of 31 keeps the stored one.
    static constexpr std::uint8_t kKeepState = 31;
    static constexpr std::uint32_t kPageSize = 4096;

    // Save results.
    static constexpr int kSaved = 0;
    static constexpr int kReadOnly = 3;
    static constexpr int kSaveFailed = 4;
    static constexpr int kNotAbsolute = 5;

    struct Page
    {
        Page() { states.fill(kStateUnknown); }
        std::array<std::uint8_t, kPageSize> data{};
        std::array<std::uint8_t, kPageSize> states{};
    };
    // Key: (address extension × 2^48 + address) / 4096.
    using PageStore = std::map<std::uint64_t, std::unique_ptr<Page>>;

    struct LogMapCell
    {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        bool operator==(const LogMapCell&) const = default;
    };
    struct LogMapState
    {
        std::vector<LogMapCell> cells;
        std::uint32_t targetType = 0;
        std::uint32_t targetSize = 0;
        std::vector<std::uint8_t> targets;
        std::vector<std::int32_t> modifiers;
        std::vector<std::uint8_t> states;
        bool operator==(const LogMapState&) const = default;
    };

    // Each region's bytes: empty vectors for a region that is not held.
    struct RegionBytes
    {
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> loaded;
        std::vector<std::uint8_t> states;
    };

    struct UserScalarRecord
    {
        ulvo::String text;
        bool flagA = true;
        bool flagB = false;
        Var valueA{1, 132};
        Var valueB{0, 132};
    };

    // Holds no reference on the definition when it is empty.
    explicit Calibration(const OrtPtr& definition);
    ~Calibration() override;

    // A calibration image embedded in a log, read for the definition: a calibration document as
    // its file is read (IncorrectCalibration for another definition), else held regions take the
    // bytes at their own addresses. Throws std::invalid_argument when the bytes do not cover
    // every held region.
    static CalibrationPtr load(const OrtPtr& definition, std::vector<std::uint8_t> bytes);
    // Bytes of an address extension from an address: 0 when every byte lies in a held region,
    // else 1 with `out` unchanged. Regions are found whatever the extension.
    int read(std::uint32_t space, std::uint32_t address, std::span<std::uint8_t> out) const;

    // While on (from start-up), writes leave protected bytes alone; the undo of raw writes turns
    // it off for its duration.
    static bool writeProtection();
    static void setWriteProtection(bool on);
    // Creator brands a file may carry; "*" accepts every brand.
    static std::vector<ulvo::String> acceptedBrands();
    static void setAcceptedBrands(std::vector<ulvo::String> brands);

    // ICalibration.
    Ort* definition() const override { return m_definition.get(); }
    Calibration* asCalibration() override { return this; }
    void announceAllChanged() override;
    int saveToFile(const ulvo::String& path, std::uint32_t options) override;
    int saveToBuffer(std::vector<std::uint8_t>& buffer, std::uint32_t options) override;
    EcuRaw readRaw(const EcuDataRef& ref, std::uint8_t* state = nullptr) override;
    // From the loaded image.
    EcuRaw peekRaw(const EcuDataRef& ref) override;
    bool writeRawMasked(const EcuDataRef& ref, const EcuRaw& raw, const EcuRaw& mask, std::uint8_t state,
                        std::uint32_t flags) override;
    void beginChange() override { openChangeGroup(); }
    void endChange() override { closeChangeGroup(); }
    void updateChecksums() override;
    // States only when `states` comes back non-empty: the states of held regions are copied.
    bool readBytes(const EcuDataRef& ref, std::vector<std::uint8_t>& bytes,
                   std::vector<std::uint8_t>& states) override;
    bool writeBytes(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes, std::uint8_t state,
                    std::uint32_t flags) override;
    bool writeBytesWithFlags(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                             const std::vector<std::uint8_t>& states, std::uint32_t flags) override;
    ulvo::String name() const override { return m_name; }
    void setName(const ulvo::String& name) override { m_name = name; }
    void clearList(std::vector<const EcuObject*>& items) override { items.clear(); }
    bool getLogMapEntry(const LogMap& map, int i, int j, std::int32_t& first, std::int32_t& second,
                        std::uint8_t& state) override;
    bool getLogMapTarget(const LogMap& map, int i, int j, Var& target) override;
    bool getLogMapAux(const LogMap& map, int i, int j, std::int32_t& modifier) override;
    bool setLogMapEntry(const LogMap& map, int i, int j, std::int32_t first, std::int32_t second,
                        std::uint8_t state) override;
    bool setLogMapTarget(const LogMap& map, int i, int j, const Var& target) override;
    bool setLogMapAux(const LogMap& map, int i, int j, std::int32_t modifier) override;
    void fill(std::uint8_t state) override { fillStates(state); }
    ulvo::GuardedObject* auxiliaryData() override { return m_aspect; }
    ulvo::String description() const override { return m_description; }
    void setDescription(const ulvo::String& text) override;
    ulvo::String property(const ulvo::String& key) const override { return m_properties.valueOf(key); }
    std::pair<ulvo::String, ulvo::String> propertyAt(int index) const override;
    ulvo::String propertyValueAt(int index) const override { return m_properties.valueAt(index); }
    int propertyCount() const override { return m_properties.count(); }
    void setProperty(const ulvo::String& key, const ulvo::String& value) override;
    void removeProperty(const ulvo::String& key) override;
    void clearProperties() override;
    // The notes.
    bool setFileName(const ulvo::String& text) override { return setNotes(text); }
    ulvo::String fileName() const override { return m_notes; }
    void applyLogMapSettings() override { applyUserScalars(); }
    bool checksumsValid() override;
    void noteChanged(const ChangeDetail& change) override;
    bool computeChecksum(int region, std::uint32_t& value) override;
    // `held` comes back 1 when the reference lies in a held region, else 0.
    EcuRaw peekRawWithFlags(const EcuDataRef& ref, std::uint8_t* held) override;
    void addReadObserver(ulvo::GuardedObject* observer) override;
    void removeReadObserver(ulvo::GuardedObject* observer) override;
    Calibration* calibrationData() override { return this; }
    std::string contentHash() override;
    // Each made on first use and kept with the calibration.
    SwitchModel* switchModel() override;
    PwmPinModel* pwmPinModel() override;
    OutPinModel* outPinModel() override;
    A2DPinModel* a2dPinModel() override;
    const IPinNames* pinNames(PinSelector kind) override;
    // Made again with the extension set by rebuildExtensions.
    ExtensionRuntime* extensionRuntime() override { return m_runtime.get(); }
    const IPinFilters* pinFilters() const override;
    // The definition's extension files merged with the calibration's; never null once built.
    const ZorAzaExtension* extension() const override { return m_extension.get(); }
    const std::string* systemConstant(const std::string& name) const override;
    const std::unordered_map<std::string, std::string>& systemConstants() const override
    {
        return m_systemConstants;
    }

    // ulvo::ISettings.
    bool setValueForKey(const ulvo::String& key, const ulvo::Variant& value) override;
    ulvo::Variant valueForKey(const ulvo::String& key, const ulvo::Variant& defaultValue) override;
    void clearValueForKey(const ulvo::String& key) override;

    // The same operations under the names the calibration's own callers use.
    Ort* ort() const { return definition(); }
    const OrtPtr& definitionRef() const { return m_definition; }
    void notifyAllRegionsChanged() { announceAllChanged(); }
    EcuRaw readLoadedRaw(const EcuDataRef& ref) { return peekRaw(ref); }
    EcuRaw readLoadedRaw(const EcuDataRef& ref, bool& held) const;
    void beginUpdate() { beginChange(); }
    void endUpdate() { endChange(); }
    bool readBlock(const EcuDataRef& ref, std::vector<std::uint8_t>& bytes,
                   std::vector<std::uint8_t>* states);
    bool writeRaw(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes, std::uint8_t state);
    bool writeRaw(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                  const std::vector<std::uint8_t>& states);
    void pendingWrites(std::vector<const EcuObject*>& items) { clearList(items); }
    bool getLogMapCell(const LogMap& map, int i, int j, std::int32_t& first, std::int32_t& second,
                       std::uint8_t* state = nullptr);
    bool setLogMapCell(const LogMap& map, int i, int j, std::int32_t first, std::int32_t second,
                       std::uint8_t state)
    {
        return setLogMapEntry(map, i, j, first, second, state);
    }
    bool getLogMapModifier(const LogMap& map, int i, int j, std::int32_t& value)
    {
        return getLogMapAux(map, i, j, value);
    }
    bool setLogMapModifier(const LogMap& map, int i, int j, std::int32_t value)
    {
        return setLogMapAux(map, i, j, value);
    }
    void fillStates(std::uint8_t state);
    ulvo::GuardedObject* aspect() const { return m_aspect; }
    // The aspect sets and clears itself.
    void setAspect(ulvo::GuardedObject* aspect) { m_aspect = aspect; }
    bool setNotes(const ulvo::String& text);
    const ulvo::String& notes() const { return m_notes; }
    void applyUserScalars();
    void notifyChanged(const EcuDataRef& ref) { noteChanged({ref}); }
    bool computeRegionChecksum(int region, std::uint32_t& value) { return computeChecksum(region, value); }
    Calibration* calibration() { return this; }
    const std::string* findSystemConstant(const std::string& name) const { return systemConstant(name); }
    // A new calibration by the copy constructor.
    CalibrationPtr clone() const;

    // Copies the region bytes of a calibration of the same definition version with the same
    // regions; false, unchanged, otherwise. Emits nothing.
    bool copyFrom(ICalibration& source);
    // Both on live definitions with the same region count, and every held region of the types
    // 0 to 4, 6 and 7 byte-identical.
    bool sameRegionData(const Calibration& other) const;
    // A copy of the calibration behind any calibration, else one made for its definition's
    // installed version; null when the source has neither.
    static CalibrationPtr makeCalibration(ICalibration& source);

    // The file saves with their non-fatal problems appended to `messages` (the file layer's).
    int save(const ulvo::String& path, std::vector<ulvo::String>& messages);
    int saveToBuffer(std::vector<std::uint8_t>& bytes, std::vector<ulvo::String>& messages);
    bool saveEnciphered(const ulvo::String& path, const std::vector<std::uint8_t>& key,
                        std::vector<ulvo::String>& messages);

    // What the file layer reads and writes.
    std::uint32_t regionCount() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    // Start, length (up to and including the checksum) and extension of each region.
    const std::vector<EcuDataRef>& regionTable() const { return m_table; }
    const RegionBytes& regionBytes(std::uint32_t index) const { return m_bytes.at(index); }
    // A region's bytes to change in place; their vectors keep their sizes, so the read path's
    // pointers stay valid. Whoever may change the bytes makes the content hash stale.
    struct RegionView
    {
        std::span<std::uint8_t> data;
        std::span<std::uint8_t> loaded;
        std::span<std::uint8_t> states;
    };
    RegionView editableRegion(std::uint32_t index)
    {
        m_contentHash.clear();
        RegionBytes& region = m_bytes.at(index);
        return {region.data, region.loaded, region.states};
    }
    bool isHeld(std::uint32_t index) const { return index < m_bytes.size() && !m_bytes[index].data.empty(); }
    // -1 outside every region; the address extension is not compared.
    std::int32_t regionIndexOf(std::uint32_t address) const
    {
        // Every entry, last to first, without an early exit: a branch on which region a random
        // address falls in mispredicts and stalls the memory reads behind it.
        std::int32_t found = -1;
        for (std::size_t i = m_spans.size(); i-- > 0;)
        {
            const bool inside = address - m_spans[i].start < m_spans[i].length;
            found = inside ? static_cast<std::int32_t>(i) : found;
        }
        return found;
    }
    PageStore& pageStore() { return m_pages; }
    const PageStore& pageStore() const { return m_pages; }
    std::map<const LogMap*, LogMapState>& logMapStates() { return m_logMapStates; }
    const std::map<const LogMap*, LogMapState>& logMapStates() const { return m_logMapStates; }
    // The state of a log map, made on first touch (from an owned log map of the same name when
    // one fits).
    LogMapState& logMapState(const LogMap& map);
    std::vector<std::unique_ptr<LogMap>>& ownLogMaps() { return m_ownLogMaps; }
    const std::vector<std::unique_ptr<LogMap>>& ownLogMaps() const { return m_ownLogMaps; }
    const StringPairList& properties() const { return m_properties; }
    const std::map<ulvo::String, ulvo::Variant>& settings() const { return m_settings; }
    std::vector<ExtensionFileSourcePtr>& extensionTexts() { return m_extensionTexts; }
    const std::vector<ExtensionFileSourcePtr>& extensionTexts() const { return m_extensionTexts; }
    std::vector<UserScalarRecord>& userScalarRecords() { return m_userScalars; }
    const ulvo::String& creatorName() const { return m_creatorName; }
    const ulvo::String& creatorVersion() const { return m_creatorVersion; }
    const ulvo::String& creatorBrand() const { return m_creatorBrand; }
    void setCreator(const ulvo::String& name, const ulvo::String& version, const ulvo::String& brand);
    const std::string& attachedText() const { return m_attachedText; }
    void setAttachedText(const std::string& text) { m_attachedText = text; }
    // The extension set and the system constants made again, after a file load.
    void rebuildExtensions();
    void rebuildSystemConstants();

protected:
    Calibration(const Calibration& other);

    // A file load sets the texts without notifications.
    friend class CalibrationFile;

private:
    void buildRegionTable();
    void makeRegionBytes();
    // The one way the region vectors are replaced: the spans follow them.
    void setRegionBytes(std::vector<RegionBytes> bytes);
    void refreshSpans();
    void buildSlices();
    void refreshPlainSlices();
    void makeUserScalarRecords();
    const LogMap* ownLogMapFor(const LogMap& map, bool& equivalent) const;
    bool sameLayout(const LogMap& a, const LogMap& b) const;
    void inheritOwnLogMapState(const LogMap& map, LogMapState& state);
    LogMapState* cellState(const LogMap& map, int i, int j, std::size_t& index);
    bool writeBytesAt(const EcuDataRef& ref, const std::uint8_t* bytes, std::uint32_t count,
                      const std::uint8_t* states, std::uint8_t state);
    bool writePageStore(const EcuDataRef& ref, const std::uint8_t* bytes, std::uint32_t count,
                        const std::uint8_t* states, std::uint8_t state);
    void readPageStore(const EcuDataRef& ref, std::uint8_t* bytes, std::uint8_t* states) const;
    Page& page(std::uint64_t key);
    void tellObservers(const EcuDataRef& ref, bool inRegion);
    // Every read but the plain one: observers, region ends and the page store.
    EcuRaw readRawAt(const EcuDataRef& ref, std::uint8_t* state);
    void reportPropertyChange();

    OrtPtr m_definition;
    std::vector<RegionBytes> m_bytes;
    std::vector<UserScalarRecord> m_userScalars;
    ulvo::String m_notes;
    std::map<const LogMap*, LogMapState> m_logMapStates;
    std::vector<std::unique_ptr<LogMap>> m_ownLogMaps;
    StringPairList m_properties;
    PageStore m_pages;
    ulvo::String m_name;
    ulvo::String m_description;
    ulvo::String m_creatorName;
    ulvo::String m_creatorVersion;
    ulvo::String m_creatorBrand;
    ulvo::GuardedObject* m_aspect = nullptr;
    std::vector<EcuDataRef> m_table;
    // The table's ranges as the region search reads them, with the held bytes behind each.
    struct Span
    {
        std::uint64_t start;
        std::uint64_t length;
        const std::uint8_t* data;
        const std::uint8_t* states;
        // Offsets below it have 8 bytes left in the region; 0 for a region not held.
        std::uint64_t wholeWordEnd;
    };
    std::vector<Span> m_spans;
    // The first span touching each equal slice of the regions' address range, so that a read
    // finds its region without a search; kNoSpan where none touches it.
    static constexpr std::uint8_t kNoSpan = 0xFF;
    std::vector<std::uint8_t> m_slices;
    std::uint64_t m_slicesStart = 0;
    unsigned m_sliceShift = 0;
    // Slices a read may take without the long way: none while anyone watches the reads.
    std::size_t m_plainSlices = 0;
    std::string m_attachedText;
    std::vector<ulvo::GuardedPtr<CalibrationReadObserver>> m_observers;
    std::map<ulvo::String, ulvo::Variant> m_settings;
    std::unordered_map<std::string, std::string> m_systemConstants;
    std::vector<ExtensionFileSourcePtr> m_extensionTexts;
    std::string m_contentHash;
    // Last, so that the runtime goes first and gives back the items it disabled.
    std::shared_ptr<ZorAzaExtension> m_extension;
    std::unique_ptr<ExtensionRuntime> m_runtime;
    ulvo::RefCountedGuardedPtr<SwitchModel> m_switchModel;
    ulvo::RefCountedGuardedPtr<PwmPinModel> m_pwmPinModel;
    ulvo::RefCountedGuardedPtr<OutPinModel> m_outPinModel;
    ulvo::RefCountedGuardedPtr<A2DPinModel> m_a2dPinModel;
    // Set while a model is made, whose rows may ask for models again.
    bool m_makingPinModel = false;
};

} // namespace ulvocom
