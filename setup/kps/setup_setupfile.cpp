/*
 * Loads a setup document from a file or from memory into one storage session, brings it to the
 * state the rest of the class relies on, and saves it again. load and loadImage both put the bytes
 * in m_loaded and meet in openLoaded, which reopens the session, tags the new root and, on
 * success, runs attach. attach picks the logger item, repairs ids and references and instantiates
 * templates inside one undo scope. The root's client pointer leads from an attached item back to
 * its SetupFile. m_loggerItem and m_schema belong to the open session, so both are dropped
 * whenever it is reopened.
 */
#include "setup_setupfile.h"

#include "setup_class.h"
#include "setup_schema.h"
#include "setup_schemacache.h"
#include "setup_undoscope.h"
#include "setup_uniqueid.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_helperthreads.h"
#include "ulvo_stringarg.h"
#include "ulvo_unitsystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kTidLogger = 33;
constexpr std::uint16_t kTidSource = 100;
constexpr std::uint16_t kTidNotes = 138;
constexpr std::uint16_t kTidSchema = 280;
constexpr std::uint16_t kVidCompatibilityVersion = 10057;
constexpr std::uint32_t kNewestVersion = 3;
constexpr std::uint16_t kVidSchemaClass = 2026;
constexpr std::uint16_t kVidSchemaUri = 2024;
constexpr std::uint16_t kVidName = 1002;
constexpr std::uint16_t kVidBrand = 2020;
constexpr int kLoadEmpty = 1;
constexpr int kLoadUnreadable = 9;
constexpr char kSetupClientTag[4] = {'K', 'V', 'T', 'P'};

// The whole file, or false when it cannot be read.
bool setupReadWholeFile(const ulvo::String& path, std::vector<unsigned char>& bytes)
{
    const int fd = ::open(ulvo::toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    bool ok = ::fstat(fd, &info) == 0;
    if (ok)
        bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // The size is fixed by fstat. A short read goes on from done, and a file that shrank meanwhile
    // ends in got == 0 and fails. An empty file skips the loop and returns true, which lets load
    // tell empty from unreadable.
    while (ok && done < bytes.size())
    {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        ok = got > 0;
        done += ok ? static_cast<std::size_t>(got) : 0;
    }
    ::close(fd);
    return ok;
}

bool setupItemAttached(BL5_Item item)
{
    return item && BL5_getItemSession(item) && !BL5_isItemDetached(item);
}

BL5_Item setupFirstAttachedChild(BL5_Item parent, std::uint16_t tid)
{
    const int count = BL5_getItemCount(parent, tid);
    for (int i = 0; i < count; ++i)
        if (const BL5_Item child = BL5_getItem(parent, tid, i); setupItemAttached(child))
            return child;
    return nullptr;
}

void setupCopyChildren(BL5_Item sourceParent, std::uint16_t tid, BL5_Item target)
{
    const int count = BL5_getItemCount(sourceParent, tid);
    for (int i = 0; i < count; ++i)
        if (const BL5_Item child = BL5_getItem(sourceParent, tid, i); setupItemAttached(child))
            BL5_copyItem(child, target);
}

} // namespace

// The tag stores this object's own address and the root points at the tag, so a SetupFile must
// stay where it was built.
SetupFile::SetupFile()
    : m_clientTag{{kSetupClientTag[0], kSetupClientTag[1], kSetupClientTag[2], kSetupClientTag[3]}, this}
{
    m_undo.setSession(&m_session);
    m_undo.addListener(this);
    tagRoot();
    m_unitSystem = std::make_shared<const ulvo::units::UnitSystem>();
}

// With the pointer cleared, fromItem returns null for such items instead of a dead SetupFile.
SetupFile::~SetupFile()
{
    // Items of the document may outlive the setup in other holders' hands.
    BL5_setClientPtr(root(), nullptr);
    m_undo.removeListener(this);
}

void SetupFile::tagRoot()
{
    BL5_setClientPtr(root(), &m_clientTag);
}

SetupFile* SetupFile::fromItem(BL5_Item item)
{
    if (!setupItemAttached(item))
        return nullptr;
    const auto* client =
        static_cast<const ClientTag*>(BL5_getClientPtr(BL5_getRoot(BL5_getItemSession(item))));
    // The client pointer may belong to some other kind of object, so the four tag bytes are
    // compared before file is read.
    if (!client || std::memcmp(client->tag, kSetupClientTag, sizeof kSetupClientTag) != 0)
        return nullptr;
    return client->file;
}

void SetupFile::attachUndoHandler(ulvo::UndoHandler& handler)
{
    m_undo.setUndoHandler(&handler);
    BL5_enableUndo(m_session.handle(), 1);
    m_cleanRevision = handler.getRevision();
    m_modified = false;
}

BL5_Item SetupFile::root() const
{
    return BL5_getRoot(m_session.handle());
}

std::unique_ptr<SetupFile> SetupFile::copyOfLogger(BL5_Item loggerItem)
{
    auto file = std::make_unique<SetupFile>();
    const BL5_Item target = file->root();
    // A setup without its logger's content would be taken for an empty one.
    if (!setupItemAttached(loggerItem) || !BL5_copyItem(loggerItem, target))
        throw ulvo::Exception(ulvo::translate("Failed to copy the logger item"));
    const BL5_Item sourceRoot = BL5_getRoot(BL5_getItemSession(loggerItem));
    // Brings the compatibility version along, so it must precede locateLogger, which checks it.
    // attach is not run, so no ids are repaired here.
    BL5_copyValues(sourceRoot, target);
    setupCopyChildren(sourceRoot, kTidSchema, target);
    setupCopyChildren(sourceRoot, kTidNotes, target);
    file->locateLogger();
    return file;
}

void SetupFile::locateLogger()
{
    // Version 3 passes, as does an absent one, which reads as 0; version 4 throws before anything
    // has been appended.
    if (version() > kNewestVersion)
        throw ulvo::Exception(
            ulvo::translate("Setup file is too new to be opened by this version of the software"));
    m_loggerItem = setupFirstAttachedChild(root(), kTidLogger);
    if (!m_loggerItem)
        m_loggerItem = Brindle5::Item::appendItem(root(), kTidLogger);
    if (!setupFirstAttachedChild(m_loggerItem, kTidSource))
        Brindle5::Item::appendItem(m_loggerItem, kTidSource);
}

int SetupFile::load(const ulvo::String& path)
{
    std::vector<unsigned char> bytes;
    // Both early returns come before openLoaded, so the document already open and m_lastError stay
    // as they were.
    if (!setupReadWholeFile(path, bytes))
        return kLoadUnreadable;
    if (bytes.empty())
        return kLoadEmpty;
    m_loaded = std::move(bytes);
    return openLoaded();
}

int SetupFile::loadImage(const std::uint8_t* bytes, std::size_t size)
{
    m_loaded.assign(bytes, bytes + size);
    return openLoaded();
}

int SetupFile::openLoaded()
{
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    m_loggerItem = nullptr;
    m_session.close();
    location.size = m_loaded.size();
    location.data = m_loaded.data();
    // The schema was built from the old root and must not outlast it; schema() builds another on
    // demand.
    m_schema.reset();
    const int result = m_session.open(location);
    // The new session has a new root, so the client tag and undo recording, both set on the old
    // session, are set again, even when the open failed.
    tagRoot();
    if (undoHandler())
        BL5_enableUndo(m_session.handle(), 1);
    if (result != BL5_OK)
    {
        m_lastError = m_session.lastError();
        return result;
    }
    m_lastError.clear();
    attach();
    return 0;
}

void SetupFile::attach()
{
    // With a handler attached, changes made below reach requireActiveScope through the undo hook
    // and would throw without an open macro.
    SetupUndoScope scope(this);
    scope.open();
    // The version check comes first so that a document that is too new is not rewritten. Ids are
    // made unique before references are converted to them, since a repeated id would name two
    // items.
    locateLogger();
    // Copies made by older programs repeat ids and keep name-keyed references.
    repairUniqueIds(handle());
    convertReferencesToIds(Item(root()));
    if (m_loggerItem)
        instantiateTemplatesBelow(m_loggerItem);
    Item(m_loggerItem).pruneReferences();
    scope.close();
}

void SetupFile::instantiateTemplatesBelow(BL5_Item top)
{
    // Collected first: instantiating adds items to the tree being walked.
    std::vector<Item> templates;
    std::vector<Item> pending{Item(top)};
    while (!pending.empty())
    {
        const Item item = pending.back();
        pending.pop_back();
        if (const Class* itemClass = item.schemaClass(); itemClass && itemClass->isTemplate)
            templates.push_back(item);
        std::vector<Item> children;
        for (const std::uint16_t tid : item.childTypes())
            for (int i = 0, count = BL5_getItemCount(item.handle(), tid); i < count; ++i)
                children.emplace_back(BL5_getItem(item.handle(), tid, i));
        // Pushed in reverse because the stack pops from the back: children A, B go in as B, A, so
        // A and everything below it are visited before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    for (const Item& item : templates)
        if (item.isAttached())
            item.schemaClass()->instantiateTemplate(item);
}

int SetupFile::saveDocument(const ulvo::String& path)
{
    const std::u16string wide = Brindle5::toUtf16(path);
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    const int result = m_session.save(location);
    m_lastError = result == BL5_OK ? ulvo::String() : ulvo::fromUtf8(BL5_lastErrorString(handle()));
    return result;
}

// Meant for an empty document: locateLogger takes the first logger item, which is the one just
// appended only if there was none before, and adds its source item.
void SetupFile::initialiseNew()
{
    m_loggerItem = Brindle5::Item::appendItem(root(), kTidLogger);
    BL5_setUtf8(m_loggerItem, kVidSchemaClass, "kps.logger.kpd1");
    BL5_setUtf16(Brindle5::Item::appendItem(root(), kTidSchema), kVidSchemaUri,
                 u"https://schema.ulvo.com/schema/kps-common-v2.kpschema");
    locateLogger();
}

void SetupFile::applyDefaultProperties()
{
    SetupUndoScope scope(this, ulvo::translate("Apply default properties"));
    applyClassDefaults(Item(m_loggerItem));
    scope.close();
}

ulvo::String SetupFile::displayName() const
{
    ulvo::String name;
    if (Brindle5::Item::readUtf16(m_loggerItem, kVidName, name) && !name.empty())
        return name;
    ulvo::String brand;
    if (Brindle5::Item::readUtf16(m_loggerItem, kVidBrand, brand) && !brand.empty())
        return ulvo::translate("%0 Logger").arg(brand);
    return ulvo::translate("Generic Logger");
}

ulvo::String SetupFile::displayNameWithVersion() const
{
    // With no name, brand or version text the result is "Generic Logger (Setup Version: None)",
    // before translation.
    const std::string version = m_loggerItem ? Item(m_loggerItem).versionText() : std::string();
    return displayName() + L" (Setup Version: " +
           (version.empty() ? ulvo::translate("None") : ulvo::fromUtf8(version.c_str())) + L")";
}

// Opens no macro itself: with a handler attached the caller must have one open, or
// requireActiveScope throws.
BL5_Item SetupFile::createLoggerItem()
{
    m_loggerItem = Brindle5::Item::appendItem(root(), kTidLogger);
    if (!m_loggerItem)
        return nullptr;
    BL5_setUtf8(m_loggerItem, kVidSchemaClass, "kps.logger.kpd1");
    // A setup without schema entries has no classes; one whose schema cannot be had gets its
    // defaults when it is opened with the schema at hand.
    bool known = false;
    try
    {
        known = schema().classOf(Item(m_loggerItem)) != nullptr;
    }
    catch (const ulvo::Exception&)
    {
    }
    // Outside the try, so only a failed schema lookup is swallowed; an exception from applying the
    // defaults reaches the caller.
    if (known)
        applyClassDefaults(Item(m_loggerItem));
    return m_loggerItem;
}

SchemaCache& SetupFile::schemaCache() const
{
    return m_schemaCache ? *m_schemaCache : SchemaCache::instance();
}

Schema& SetupFile::schema()
{
    // The cache is taken when the schema is built; one attached later has no effect until
    // openLoaded drops the schema.
    if (!m_schema)
        m_schema = std::make_unique<Schema>(this, Item(root()), schemaCache());
    return *m_schema;
}

std::uint32_t SetupFile::version() const
{
    std::uint32_t value = 0;
    const BL5_Item item = root();
    if (!setupItemAttached(item) ||
        BL5_getValue(item, kVidCompatibilityVersion, &value, sizeof value) != static_cast<int>(sizeof value))
        return 0;
    return value;
}

} // namespace ryn::kps
