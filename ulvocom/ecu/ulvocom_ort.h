#pragma once
// A loaded ECU definition, and the process-wide hook through which the ECU core and the log files
// ask the application for the installed definition of an identity. The definition holds its fixed
// items (registers, log buffer, fixed strings, security characters, data stream), one table per
// item kind with a lazily rebuilt name index, its memory regions, its settings sections and the
// weak link to its bound calibration; reading and writing definition files come with those files.
#include "ulvocom_accesscontrollist.h"
#include "ulvocom_ecucomcode.h"
#include "ulvocom_ecuidentity.h"
#include "ulvocom_ecuobject.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_extensionfilesource.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_itemrangeindex.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_ortfiledata.h"
#include "ulvocom_ortnameindex.h"
#include "ulvocom_region.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_unitsystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ulvocom
{

class Ort;

class OrtArchive;

class Ort : public ulvo::RefCountedGuardedObject
{
public:
    // Results of bindCalibration.
    static constexpr int kBound = 0;
    static constexpr int kWrongEcu = 8;
    static constexpr int kNotBound = 10;
    static constexpr std::int32_t kCurrentFileVersion = 35;
    static constexpr std::uint32_t kRegisterCount = 6;
    static constexpr std::uint32_t kFixedStringCount = 6;
    // The copro flash size when the definition gives none.
    static constexpr std::uint32_t kDefaultCoproIspSize = 0x62000;

    // A memory region given by its bytes and the endian mode of the items in it (0 = the default).
    struct RegionSpan
    {
        EcuDataRef ref;
        std::uint32_t endianMode = 0;
    };
    // One range of an address list; -1 starts none.
    struct AddressSpan
    {
        std::int32_t start = EcuDataRef::kNoAddress;
        std::uint32_t length = 0;
        bool excluded = false;
    };
    struct Blob
    {
        ulvo::String name;
        std::uint32_t first = 0;
        std::uint32_t second = 0;
    };
    // Every item's place in the all-items walk.
    enum Group : int
    {
        kGroupRegisters = 0,
        kGroupLogBuffer = 1,
        kGroupFixedString0 = 2,
        kGroupSecurity = 6,
        kGroupDataStream = 12,
        kGroupLogMapTargets = 19,
        kGroupFixedString4 = 20,
        kGroupFixedString5 = 21,
        kGroupCount = 23
    };

    Ort();
    // A deep copy owning copies of every item; no bound calibration, signals of its own.
    Ort(const Ort& other);
    Ort& operator=(const Ort&) = delete;
    // Emits destroyed first.
    ~Ort() override;

    // Appends the item to the table of its kind and gives it its position there; items of kind
    // 23 are kept without a position.
    OrtItem& addItem(std::unique_ptr<OrtItem> item);
    // Room for `count` more items of a table's kind, for a reader that knows how many follow.
    void reserveItems(int kind, std::size_t count);
    // Removes item `index` of a table; references of the other items follow the move.
    void removeItem(int kind, std::int32_t index);
    std::uint32_t itemCount(int kind) const;
    // Null for an index outside the table.
    OrtItem* itemAt(int kind, std::int32_t index) const;
    OrtItem* findItem(int kind, const ulvo::String& name, FindOptions options = {}) const;
    Option* findOption(const ulvo::String& name, FindOptions options = {}) const;
    Parameter* findParameter(const ulvo::String& name, FindOptions options = {}) const;
    Table* findTable(const ulvo::String& name, FindOptions options = {}) const;
    Map* findMap(const ulvo::String& name, FindOptions options = {}) const;
    EcuString* findString(const ulvo::String& name, FindOptions options = {}) const;
    UserScalar* findUserScalar(const ulvo::String& name, FindOptions options = {}) const;
    LogMap* findLogMap(const ulvo::String& name, FindOptions options = {}) const;
    Parameter* findParameterByAnyName(const ulvo::String& name) const { return findParameter(name); }
    // The table of the item's kind looks its names up again; a log-map target drops its map.
    void invalidateNameIndex(const OrtItem& item);

    Option* option(std::int32_t index) const;
    Parameter* parameter(std::int32_t index) const;
    Table* table(std::int32_t index) const;
    Map* map(std::int32_t index) const;
    EcuString* string(std::int32_t index) const;
    LogMap* logMap(std::int32_t index) const;
    UserScalar* userScalar(std::int32_t index) const;
    Enumeration* enumeration(std::int32_t index) const;
    ParameterTable* parameterTable(std::int32_t index) const;
    Profile* profile(std::int32_t index) const;
    Category* category(std::int32_t index) const;
    // The target binding of log map `index`, made on first use; null outside the table.
    LogMapTarget* logMapTarget(std::int32_t index) const;
    Region* region(std::int32_t index) const;
    std::uint32_t regionCount() const { return static_cast<std::uint32_t>(m_regions.size()); }
    // Null above 5.
    SecurityChar* securityChar(std::uint32_t index) const;
    Security& security() { return m_security; }
    const Security& security() const { return m_security; }
    bool hasSecurity() const { return m_security.enabled(); }
    EcuRegister& ecuRegister(std::uint32_t index) const { return *m_registers.at(index); }
    EcuLogBuffer& logBuffer() const { return *m_logBuffer; }
    EcuString& fixedString(std::uint32_t index) const { return *m_fixedStrings.at(index); }
    // Null without one, or when `none` asks for none.
    DataStream* dataStream(bool none = false) const;
    bool hasDataStream() const { return m_dataStream != nullptr; }
    void setDataStream(std::unique_ptr<DataStream> stream);
    // Makes this definition the owner of its fixed items again.
    void adoptEmbeddedItems();

    // Every item of the kinds 0 to 22 in the definition's walk order; regions are not visited.
    template<class F>
    void forEachItem(F&& visit) const
    {
        for (int group = 0; group < kGroupCount; ++group)
            forEachInGroup(group, visit);
    }
    // Only the listed groups, still in walk order; an empty list means every group.
    template<class F>
    void forEachItem(std::initializer_list<int> groups, F&& visit) const
    {
        for (int group = 0; group < kGroupCount; ++group)
            if (groups.size() == 0 || std::find(groups.begin(), groups.end(), group) != groups.end())
                forEachInGroup(group, visit);
    }
    template<class F>
    void forEachInGroup(int group, F&& visit) const;

    // Moves with every change of the definition's items that caches depend on.
    std::uint32_t changeCount() const { return m_changeCount; }
    void bumpChangeCount() { ++m_changeCount; }
    // 1 little-endian or 2 big-endian.
    std::uint32_t defaultEndianMode() const { return m_defaultEndianMode; }
    void setDefaultEndianMode(std::uint32_t mode) { m_defaultEndianMode = mode; }
    // The stored code: 0 little-endian, 1 big-endian.
    void setDefaultEndianCode(std::uint8_t code) { m_defaultEndianMode = std::uint32_t{code} + 1; }
    // Whether items take their display names from their naming Options.
    bool namesItemsByOptions() const { return m_namesItemsByOptions; }
    void setNamesItemsByOptions(bool names) { m_namesItemsByOptions = names; }
    void setDynamicNames(bool names) { m_namesItemsByOptions = names; }
    bool dynamicNames() const { return m_namesItemsByOptions; }

    // Regions are kept in file order; their index is the region number.
    Region& addRegion(std::unique_ptr<Region> region);
    Region& addRegion(const RegionSpan& span);
    const std::vector<std::unique_ptr<Region>>& regions() const { return m_regions; }
    // The first region holding the address on the page; null for none.
    const Region* regionAt(std::int32_t address, std::uint16_t page = 0) const;
    Region* findRegionForAddress(const EcuDataRef& ref) const;
    bool isInRegion(const EcuDataRef& ref) const { return findRegionForAddress(ref) != nullptr; }
    std::int32_t regionIndexForAddress(std::uint32_t address) const;
    bool isAddressInRegion(std::uint32_t address) const { return regionIndexForAddress(address) >= 0; }
    // Whether a range that is not excluded holds the address; -1 is in none.
    static bool isAddressInRanges(std::span<const AddressSpan> ranges, std::uint32_t address);
    // Outside every region, or in one of memory type 5 or 8.
    bool isOutsideCalibration(const EcuDataRef& ref) const;
    void addUnsecurePage(const EcuDataRef& page) { m_unsecurePages.push_back(page); }
    const std::vector<EcuDataRef>& unsecurePages() const { return m_unsecurePages; }
    // From the "UNSECURE_PAGES" row: 256 bytes at each page number × 256.
    void updateUnsecurePages();

    // Null for a code of size 0; else the first Parameter at exactly the code's memory.
    Parameter* findParameterByComCode(const EcuComCode& code) const;
    Parameter* parameterAtComCode(const EcuComCode& code) const { return findParameterByComCode(code); }
    Parameter* parameterByDataRef(const EcuDataRef& ref) const;
    // The first item, in definition order, whose memory holds the code's address on the code's
    // page; null for a code that names no memory.
    const EcuObject* itemAtAddress(const EcuComCode& code) const;
    // The first item whose memory is exactly the code's; null for a code of size 0.
    const EcuObject* itemAtCode(const EcuComCode& code) const;
    // The items whose memory shares a byte with the range on its page: one entry per segment of
    // the memory index that the range touches, in address order. The list is replaced.
    void itemsInRange(const EcuDataRef& ref, ItemRangeIndex::Items& out) const;
    // Each item sharing a byte with the range once, in definition order.
    std::vector<const EcuObject*> itemsOverlapping(const EcuDataRef& ref) const;
    // The items whose whole memory is exactly the reference, in definition order.
    const std::vector<const EcuObject*>& itemsAt(const EcuDataRef& ref) const;
    const std::vector<const EcuObject*>& buildAddressIndex(const EcuDataRef& ref) const
    {
        return itemsAt(ref);
    }

    // Settings sections: rows of texts whose first text is the key.
    const std::vector<std::vector<ulvo::String>>& sections() const { return m_sections; }
    void addSection(std::vector<ulvo::String> row);
    // The rows a file holds, in its order; a row made before them under a key the file holds,
    // such as the identity built from the name and version, gives way to the file's.
    void addFileSections(std::vector<std::vector<ulvo::String>> rows);
    // The first row of that key; null for none.
    const std::vector<ulvo::String>* systemConstant(const ulvo::String& key) const;
    ulvo::String systemConstantText(const ulvo::String& key) const;
    // Cuts an existing row to the key and the value, else appends one.
    void setSystemConstant(const ulvo::String& key, const ulvo::String& value);
    ulvo::String sectionText(const ulvo::String& key) const { return systemConstantText(key); }
    void setSectionText(const ulvo::String& key, const ulvo::String& value) { setSystemConstant(key, value); }
    // 0 without the row, 1 for a row without a value or a true one, 2 for any other value.
    int systemConstantFlag(const ulvo::String& key) const;
    // The "SYSTEM_CONSTANTS" row's key and value pairs; keys already in the map keep their value.
    void systemConstants(std::map<std::string, std::string>& out) const;
    ulvo::String minCoproVersion() const { return systemConstantText(L"MIN_COPRO_VERSION"); }
    ulvo::String minCoProVersion() const { return minCoproVersion(); }
    int commsReadOptimize() const { return systemConstantFlag(L"COMMS_READ_OPTIMIZE"); }
    std::uint32_t coproIspMaxSize() const;
    bool isCoproBootloader() const;
    const std::vector<Blob>& blobs() const;
    // Reads the "BLOB" rows again.
    void deriveBlobs()
    {
        m_blobsBuilt = false;
        blobs();
    }
    // A named row overrides a default row, whatever their order.
    void blobReadWriteSizes(const ulvo::String& name, std::uint32_t& readSize,
                            std::uint32_t& writeSize) const;
    // Read and write sizes for a port type's name.
    std::pair<std::uint32_t, std::uint32_t> blobReadWriteSize(const ulvo::String& name) const
    {
        std::pair<std::uint32_t, std::uint32_t> sizes;
        blobReadWriteSizes(name, sizes.first, sizes.second);
        return sizes;
    }

    // The type text (8 characters) and the version text (5); both go into the identity.
    const ulvo::String& ecuType() const { return m_ecuType; }
    const ulvo::String& version() const { return m_version; }
    void setTypeText(const ulvo::String& text);
    void setVersionText(const ulvo::String& text);
    // Narrow codes come from fixed-width fields: at most 8 and 5 characters are taken.
    void setTypeText(const char* text);
    void setVersionText(const char* text);
    bool isFromA2l() const { return m_fromA2l; }
    void setFromA2l(bool fromA2l) { m_fromA2l = fromA2l; }
    bool hasExactNames() const { return m_exactNames; }
    void setExactNames(bool exact) { m_exactNames = exact; }
    const EcuIdentity& identity() const { return m_identity; }
    // Also stores the identity's JSON as the "IDENTITY" row.
    void setIdentity(const EcuIdentity& identity);
    bool matches(const EcuIdentity& identity) const { return EcuIdentity::matches(m_identity, identity); }
    // The identity as shown, kept once made.
    const ulvo::String& identityText() const;
    bool hasKpsVersion() const { return m_identity.has("KpsVersion"); }
    // From the "IDENTITY" row, the type and version texts and the definition type.
    void buildIdentity();
    // Takes the first identity embedded after an "IDENTITY" marker whose name and version are
    // this definition's.
    bool adoptIdentityFromImage(std::span<const std::uint8_t> image);
    // The same for the given type and version texts, without a definition.
    static bool findIdentityRow(std::span<const std::uint8_t> image, const ulvo::String& type,
                                const ulvo::String& version, EcuIdentity& out);
    bool scanIdentity(std::span<const std::uint8_t> image) { return adoptIdentityFromImage(image); }

    const ulvo::String& filePath() const { return m_filePath; }
    void setFilePath(const ulvo::String& path) { m_filePath = path; }
    const std::string& fileSha1() const { return m_fileSha1; }
    void setFileSha1(const std::string& sha1) { m_fileSha1 = sha1; }
    std::int32_t fileVersion() const { return m_fileVersion; }
    void setFileVersion(std::int32_t version) { m_fileVersion = version; }
    // Kept and stored by the definition files; nothing here gives them a meaning.
    std::array<std::uint64_t, 2> extraId() const
    {
        return {m_fileData.headerValues[0], m_fileData.headerValues[1]};
    }
    void setExtraId(std::uint64_t low, std::uint64_t high)
    {
        m_fileData.headerValues[0] = low;
        m_fileData.headerValues[1] = high;
    }
    const ulvo::String& extraText() const { return m_fileData.headerText; }
    void setExtraText(const ulvo::String& text) { m_fileData.headerText = text; }
    // 1 or 2.
    std::uint32_t layoutMode() const { return m_layoutMode; }
    void setLayoutMode(std::uint32_t mode) { m_layoutMode = mode; }
    // Loads into or saves from this definition by the archive's direction (defined with the
    // definition-file format); a failed save leaves nothing in the archive.
    void serialize(OrtArchive& archive);
    void serializeFile(OrtArchive& archive) { serialize(archive); }
    // Completes a loaded definition; every step gives the same result when repeated.
    void prepareAfterLoad();
    void finishLoad() { prepareAfterLoad(); }
    // Parameters linked to the map "Fuel" or "Fuel throttle" get relation 1, others 2.
    void deriveMapRelations();
    // Set while a file loads into the definition: lookups that need every item wait.
    bool isLoadingFile() const { return m_loadingFile; }
    void setLoadingFile(bool loading) { m_loadingFile = loading; }
    // What the file carries beside the items, stored and restored unchanged.
    OrtFileData& fileData() { return m_fileData; }
    const OrtFileData& fileData() const { return m_fileData; }
    bool marksFuelMapLinks() const { return m_fuelMapLinks; }
    void setMarksFuelMapLinks(bool marks) { m_fuelMapLinks = marks; }
    const ulvo::String& protocolText() const { return m_fileData.secondText; }
    void setProtocolText(const ulvo::String& text) { m_fileData.secondText = text; }
    // Read and written from 3.31 on, unchanged.
    std::array<AccessControlList, 2>& accessLists() { return m_accessLists; }
    const std::array<AccessControlList, 2>& accessLists() const { return m_accessLists; }
    // The signature field of the file read last (3.31 and later); copies have none.
    const std::optional<std::array<std::uint8_t, 32>>& fileSignature() const { return m_fileSignature; }
    void setFileSignature(const std::array<std::uint8_t, 32>& signature) { m_fileSignature = signature; }
    // The extension files that came with the definition, in archive order.
    const std::vector<ExtensionFileSourcePtr>& extensions() const { return m_extensions; }
    void addExtension(ExtensionFileSourcePtr source) { m_extensions.push_back(std::move(source)); }

    // The definition's own protocol.
    const OrtProtocolReference& protocol() const { return m_fileData.protocol; }
    void setProtocol(const OrtProtocolReference& protocol) { m_fileData.protocol = protocol; }
    const std::vector<OrtConnectionProtocol>& connectionProtocols() const
    {
        return m_fileData.connectionProtocols;
    }
    void addConnectionProtocol(OrtConnectionProtocol entry);
    // The first entry of exactly that name, else -1.
    std::int32_t connectionProtocolIndex(const ulvo::String& name) const;
    // The empty reference for an index outside the list.
    OrtProtocolReference connectionProtocol(std::int32_t index) const;
    // The named entry's protocol; the definition's own when the name is unknown or the entry
    // names no protocol.
    OrtProtocolReference protocolReferenceFor(const ulvo::String& name) const;
    // -1 none, 0 the 13-bit protocol, 1 the extended protocol, 2 XCP.
    static std::int32_t protocolKind(const OrtProtocolReference& reference) { return reference.kind; }
    std::uint64_t loggingSize() const { return m_loggingSize; }
    void setLoggingSize(std::uint64_t size) { m_loggingSize = size; }
    bool hasLogCodes() const { return m_hasLogCodes; }
    void setHasLogCodes(bool has) { m_hasLogCodes = has; }
    std::uint32_t userScalarGeneration() const { return m_userScalarGeneration; }
    void setUserScalarsEnabled(bool enabled);
    void setUserScalarEvaluation(bool enabled) { setUserScalarsEnabled(enabled); }
    void collectUserScalars(std::vector<UserScalar*>& out) const;
    // Appends the Options marked as naming some item, in table order.
    void collectNamingOptions(std::vector<Option*>& out) const;
    // The String "SERIAL_OEM", else fixed string S4.
    EcuString& serialOemString() const;
    // Where the ECU keeps its serial number; an address of -1 means it keeps none.
    EcuString& serialNumberItem() const { return serialOemString(); }
    // Two texts that items reuse while they format; copies start with their own, empty.
    ulvo::String& workText(std::size_t index) const { return m_workTexts.at(index); }

    // The calibration items read and write when given none; the link breaks when it goes.
    ICalibration* currentCalibration() const { return m_current.get(); }
    // The bound calibration as the concrete class, when it is one.
    Calibration* calibrationData() const { return m_current ? m_current->asCalibration() : nullptr; }
    // Binds the calibration (null unbinds) and lets every region and item prepare for it.
    void setCalibration(ICalibration* calibration);
    void setCurrentCalibration(ICalibration* calibration) { setCalibration(calibration); }
    // Gives every region, then every item of the walk, the calibration.
    void bindCalibration(ICalibration* calibration);

    // Not copied: a copy starts with an empty model of its own.
    const ulvo::units::UnitsModel& baseUnits() const { return m_baseUnits; }
    // The units the definition defines itself (files from 3.33 on).
    const ulvo::units::UnitsModel& units() const { return m_userUnits; }
    ulvo::units::UnitsModel& units() { return m_userUnits; }
    void setUnits(const ulvo::units::UnitsModel& units) { m_userUnits = units; }
    // The predefined catalogue until a system is built or set; copies share it.
    const ulvo::units::UnitSystem& unitSystem() const;
    const std::shared_ptr<ulvo::units::UnitSystem>& sharedUnitSystem() const { return m_unitSystem; }
    void setUnitSystem(std::shared_ptr<ulvo::units::UnitSystem> system) { m_unitSystem = std::move(system); }
    // A fresh catalogue with the definition's own units merged in becomes the unit system, and
    // the user scalars convert through it from now on. Throws what the merge throws, and then
    // keeps the system it had.
    void buildUnitSystem();

    virtual ulvo::String name() const;
    virtual ulvo::String versionText() const;
    // The identity as JSON text.
    virtual ulvo::String identityJson() const;
    // The items in memory, in walk order.
    virtual std::size_t objectCount() const;
    // The objects that use a byte of `ref`, in definition order.
    virtual std::vector<const EcuObject*> objectsAt(const EcuDataRef& ref) const;
    // Valid for indexes below objectCount.
    virtual const EcuObject& objectAt(std::size_t index) const;
    // Makes a calibration read for this definition the current one: kBound, kWrongEcu for one
    // read for another definition, kNotBound for none.
    virtual int bindCalibration(const ICalibrationPtr& calibration);

    ulvo::Signal<Ort*> destroyed;
    // Nothing emits it yet.
    ulvo::Signal<> changed;

private:
    struct ItemTable
    {
        std::vector<std::unique_ptr<OrtItem>> items;
        mutable bool stale = true;
        mutable OrtNameIndex index;
    };

    const std::vector<const EcuObject*>& objects() const;
    void itemsChanged();
    void fitCodes();
    ItemTable* tableOf(int kind);
    OrtItem* existingLogMapTarget(std::int32_t index) const;

    ulvo::String m_ecuType;
    ulvo::String m_version;
    mutable ulvo::String m_identityText;
    EcuIdentity m_identity;
    bool m_exactNames = false;
    bool m_fromA2l = false;
    std::array<std::unique_ptr<EcuRegister>, kRegisterCount> m_registers;
    std::unique_ptr<EcuLogBuffer> m_logBuffer;
    std::array<std::unique_ptr<EcuString>, kFixedStringCount> m_fixedStrings;
    std::array<ItemTable, ItemKind::kTableCount> m_tables;
    std::vector<std::unique_ptr<OrtItem>> m_untabled;
    std::vector<std::unique_ptr<Region>> m_regions;
    Security m_security;
    std::unique_ptr<OrtItem> m_dataStream;
    std::uint64_t m_loggingSize = 0;
    std::uint32_t m_layoutMode = 2;
    bool m_fuelMapLinks = false;
    OrtFileData m_fileData;
    bool m_loadingFile = false;
    std::array<AccessControlList, 2> m_accessLists;
    std::optional<std::array<std::uint8_t, 32>> m_fileSignature;
    std::vector<ExtensionFileSourcePtr> m_extensions;
    ulvo::String m_filePath;
    std::string m_fileSha1;
    std::vector<std::vector<ulvo::String>> m_sections;
    std::vector<EcuDataRef> m_unsecurePages;
    mutable std::vector<Blob> m_blobs;
    mutable bool m_blobsBuilt = false;
    bool m_hasLogCodes = false;
    std::int32_t m_fileVersion = kCurrentFileVersion;
    std::uint32_t m_userScalarGeneration = 1;
    mutable std::vector<const EcuObject*> m_objects;
    mutable bool m_objectsBuilt = false;
    mutable ItemRangeIndex m_rangeIndex;
    mutable std::map<EcuDataRef, std::vector<const EcuObject*>> m_addressIndex;
    std::uint32_t m_changeCount = 0;
    std::uint32_t m_defaultEndianMode = 1;
    bool m_namesItemsByOptions = true;
    ulvo::GuardedPtr<ICalibration> m_current;
    ulvo::units::UnitsModel m_baseUnits;
    ulvo::units::UnitsModel m_userUnits;
    std::shared_ptr<ulvo::units::UnitSystem> m_unitSystem;
    mutable std::array<ulvo::String, 2> m_workTexts;
};

template<class F>
void Ort::forEachInGroup(int group, F&& visit) const
{
    const auto fixed = [&visit](OrtItem* item)
    {
        if (item)
            visit(*item);
    };
    switch (group)
    {
    case kGroupRegisters:
        for (const auto& item : m_registers)
            fixed(item.get());
        break;
    case kGroupLogBuffer:
        fixed(m_logBuffer.get());
        break;
    case kGroupFixedString0:
    case kGroupFixedString0 + 1:
    case kGroupFixedString0 + 2:
    case kGroupFixedString0 + 3:
        fixed(m_fixedStrings[static_cast<std::size_t>(group - kGroupFixedString0)].get());
        break;
    case kGroupSecurity:
        for (std::uint32_t i = 0; i < Security::kCharCount; ++i)
            fixed(const_cast<SecurityChar*>(&m_security.at(i)));
        break;
    case kGroupDataStream:
        fixed(m_dataStream.get());
        break;
    case kGroupLogMapTargets:
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(itemCount(ItemKind::kLogMap)); ++i)
            fixed(existingLogMapTarget(i));
        break;
    case kGroupFixedString4:
    case kGroupFixedString5:
        fixed(m_fixedStrings[static_cast<std::size_t>(group - kGroupFixedString4 + 4)].get());
        break;
    default:
        break;
    }
    // Items given to the table of a fixed group's kind follow its fixed items.
    for (const auto& item : m_tables[static_cast<std::size_t>(group)].items)
        visit(*item);
}

using OrtPtr = ulvo::RefCountedGuardedPtr<Ort>;

// The application's lookup, called with the context it registered; may throw.
using OrtLoader = OrtPtr (*)(void* context, const EcuIdentity& identity);

// Registers the lookup; a null loader removes it. The main frame registers one at start-up.
void setOrtLoaderHook(OrtLoader loader, void* context);

// The definition the registered lookup finds for the identity; null when none is registered or
// nothing matches. Exceptions of the lookup reach the caller.
OrtPtr loadOrt(const EcuIdentity& identity);

namespace EcuInstall
{

// The installer's test of the folder an identity's definition installs into.
using InstalledPathTest = bool (*)(void* context, const EcuIdentity& identity);
void setInstalledPathHook(InstalledPathTest test, void* context);
// False while no installer has registered its test.
bool isInstalledPath(const EcuIdentity& identity);

} // namespace EcuInstall

} // namespace ulvocom
