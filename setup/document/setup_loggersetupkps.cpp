/*
 * Keeps one schema-based setup document in memory and answers the general setup interface from it.
 * Loading, conversion and descriptor import replace the document through replaceSetupFile(), then
 * refresh the digest cached from its logger item; the other calls work on whatever document is
 * current and fall back to a neutral result when there is none. Saving runs a preparation step and
 * then writes the document. Interactive adjustments are bracketed by beginAdjust() and
 * endAdjust(), which share the open undo macro.
 */
#include "setup_loggersetupkps.h"

#include "convert_setupconversion.h"
#include "setup_audit.h"
#include "setup_issuelist.h"
#include "setup_item.h"
#include "setup_schemacache.h"
#include "setup_undoscope.h"

#include "log_logfilekind.h"
#include "log_storagesave.h"

#include "ulvo_brindleitem.h"
#include "ulvo_command.h"
#include "ulvo_exception.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace ryn
{

namespace
{

constexpr std::uint16_t kKpsLoggerType = 33;
constexpr std::uint16_t kKpsTidNotes = 138;
constexpr std::uint16_t kKpsVidNotes = 1135;
constexpr std::uint16_t kKpsVidNotesXml = 4008;
constexpr std::uint16_t kKpsVidDescriptorDigest = 2025;

// A null item reads as empty text, which is how a setup without a notes item reports its notes.
ulvo::String kpsReadText(BL5_Item item, std::uint16_t vid)
{
    ulvo::String text;
    if (item)
        Brindle5::Item::readUtf16(item, vid, text);
    return text;
}

void kpsLogWarning(const char* what, const ulvo::String& reason)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, what, reason);
}

} // namespace

LoggerSetupKps::LoggerSetupKps() : LoggerSetupKps(kps::SchemaCache::instance()) {}

// The cache is kept by address, not owned, so it must outlive this setup and each file attached to
// it.
LoggerSetupKps::LoggerSetupKps(kps::SchemaCache& cache) : m_schemaCache(&cache) {}

LoggerSetupKps::~LoggerSetupKps() = default;

std::shared_ptr<LoggerSetupKps> LoggerSetupKps::fromItem(BL5_Item loggerItem)
{
    auto setup = std::make_shared<LoggerSetupKps>();
    setup->m_setupFile = kps::SetupFile::copyOfLogger(loggerItem);
    setup->m_setupFile->attachSchemaCache(*setup->m_schemaCache);
    return setup;
}

// A new file starts without a cache, so it is attached with each replacement. The old document is
// destroyed here; don't keep using item handles or pointers taken from it.
void LoggerSetupKps::replaceSetupFile(std::unique_ptr<kps::SetupFile> file)
{
    m_setupFile = std::move(file);
    if (m_setupFile)
        m_setupFile->attachSchemaCache(*m_schemaCache);
}

bool LoggerSetupKps::load(const ulvo::String& path)
{
    // Cleared first and set again after success, so a failed load never leaves a path naming a
    // document that is not in memory. The previous document is dropped as well.
    m_path.clear();
    replaceSetupFile(std::make_unique<kps::SetupFile>());
    if (m_setupFile->load(path) != 0)
        return false;
    m_path = path;
    afterLoad();
    return true;
}

void LoggerSetupKps::afterLoad()
{
    const kps::Item logger(m_setupFile->loggerItem());
    if (logger)
    {
        // Pruning edits the document, so it runs inside an undo scope, whose destructor settles
        // the modified state if the undo revision moved.
        kps::SetupUndoScope scope(m_setupFile.get());
        scope.open();
        logger.pruneReferences();
        scope.close();
    }
    try
    {
        // Called for its effect alone: the schema is built early, and a failure is logged without
        // failing the load.
        m_setupFile->schema();
    }
    catch (const ulvo::Exception& e)
    {
        // The schema is tried again on its next use.
        kpsLogWarning("Schema not built: ", e.message());
    }
    readDigest();
}

void LoggerSetupKps::readDigest()
{
    // Cleared before the read, so a document without the value gives an empty digest and not the
    // previous document's.
    m_descriptorDigest.clear();
    if (m_setupFile && kps::Item::isAttached(m_setupFile->loggerItem()))
        Brindle5::Item::getUtf8(m_setupFile->loggerItem(), kKpsVidDescriptorDigest, m_descriptorDigest);
    // Lower case makes digests comparable as plain strings: "9AF0" is kept as "9af0". The lambda
    // takes unsigned char because std::tolower is undefined for negative values.
    std::transform(m_descriptorDigest.begin(), m_descriptorDigest.end(), m_descriptorDigest.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

// The old document is dropped before the image is read, so an exception from the load does not
// bring it back.
void LoggerSetupKps::loadDescriptorImage(const std::uint8_t* bytes, std::size_t size)
{
    m_descriptorDigest.clear();
    m_path.clear();
    replaceSetupFile(std::make_unique<kps::SetupFile>());
    m_setupFile->loadDescriptorImage(bytes, size);
    readDigest();
}

void LoggerSetupKps::loadDescriptorFile(const ulvo::String& path)
{
    std::ifstream in(ulvo::toUtf8(path), std::ios::binary);
    if (!in)
        throw ulvo::Exception(ulvo::translate("Failed to open file '%0'").arg(path));
    // An empty file is not rejected here; it reaches the loader with size 0.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    loadDescriptorImage(bytes.data(), bytes.size());
}

bool LoggerSetupKps::convert(kps::SetupConversion& conversion)
{
    if (!m_setupFile)
        return false;
    // The conversion owns a separate copy, so a run that fails cannot have touched the current
    // document.
    std::unique_ptr<kps::SetupFile> source = kps::SetupFile::copyOfLogger(m_setupFile->loggerItem());
    source->attachSchemaCache(*m_schemaCache);
    conversion.setSource(std::move(source));
    if (!conversion.run())
        return false;
    replaceSetupFile(conversion.takeResult());
    m_path.clear();
    readDigest();
    return true;
}

// Leaves m_path alone, so an exported image does not become the setup's file name.
bool LoggerSetupKps::exportImage(const ulvo::String& path, kps::IssueList& issues)
{
    return m_setupFile && m_setupFile->save(path, issues);
}

std::unique_ptr<kps::SetupFile> LoggerSetupKps::descriptorSetup() const
{
    return m_setupFile ? m_setupFile->descriptorSetup() : nullptr;
}

void LoggerSetupKps::applyDefaultProperties()
{
    if (m_setupFile)
        m_setupFile->applyDefaultProperties();
}

BL5_Item LoggerSetupKps::loggerItem() const
{
    return m_setupFile ? m_setupFile->loggerItem() : nullptr;
}

// The pointer refers to the current document's session; ask again after a load or conversion.
SetupAclInterface* LoggerSetupKps::accessControl() const
{
    return m_setupFile ? &m_setupFile->session() : nullptr;
}

std::uint16_t LoggerSetupKps::loggerType() const
{
    return kKpsLoggerType;
}

ulvo::String LoggerSetupKps::displayName() const
{
    return m_setupFile ? m_setupFile->displayName() : ulvo::translate("Generic Logger");
}

bool LoggerSetupKps::saveDocument(const ulvo::String& path)
{
    if (!m_setupFile)
        return false;
    setStorageTempFolder();
    try
    {
        // The scope ends with the try block, so its undo step is closed before the document is
        // written, even when preparation throws. Issues collected in the scratch list are dropped.
        kps::SetupUndoScope scope(m_setupFile.get());
        scope.open();
        kps::IssueList scratch;
        m_setupFile->prepareForLogger(scratch);
        scope.close();
    }
    catch (const std::exception& e)
    {
        kpsLogWarning("Preparing the setup for the logger failed: ", ulvo::fromUtf8(e.what()));
    }
    return m_setupFile->saveDocument(path) == 0;
}

bool LoggerSetupKps::save(const ulvo::String& path)
{
    if (!saveDocument(path))
        return false;
    // Recorded after the write succeeded, so a failed save keeps the earlier file name.
    m_path = path;
    return true;
}

bool LoggerSetupKps::saveCopy(const ulvo::String& path)
{
    return saveDocument(path);
}

BL5_Item LoggerSetupKps::notesItem(bool create) const
{
    if (!m_setupFile)
        return nullptr;
    const kps::Item root(BL5_getRoot(m_setupFile->handle()));
    if (create)
        return root.firstChild(kKpsTidNotes).handle();
    // Looks through existing children only, so that reading notes adds no item to the document.
    // Null handles are skipped and the first usable item wins.
    for (int i = 0; i < root.childCount(kKpsTidNotes); ++i)
        if (const kps::Item notes = root.child(kKpsTidNotes, i))
            return notes.handle();
    return nullptr;
}

ulvo::String LoggerSetupKps::notes() const
{
    return kpsReadText(notesItem(false), kKpsVidNotes);
}

void LoggerSetupKps::setNotes(const ulvo::String& text)
{
    if (!m_setupFile)
        return;
    kps::SetupUndoScope scope(m_setupFile.get());
    // The named scope makes the edit one undo step with its own label.
    scope.openNamed(ulvo::translate("Set Notes"));
    BL5_setUtf16(notesItem(true), kKpsVidNotes, Brindle5::toUtf16(text).c_str());
    scope.close();
}

ulvo::String LoggerSetupKps::notesXml() const
{
    return kpsReadText(notesItem(false), kKpsVidNotesXml);
}

void LoggerSetupKps::setNotesXml(const ulvo::String& text)
{
    if (m_setupFile)
        BL5_setUtf16(notesItem(true), kKpsVidNotesXml, Brindle5::toUtf16(text).c_str());
}

// Copies the present access-list state into the session, so call it after changing the list and
// before saving.
bool LoggerSetupKps::syncProtection()
{
    const bool protectedNow = isProtected();
    if (m_setupFile)
        m_setupFile->session().setSaveProtected(protectedNow);
    return protectedNow;
}

std::unique_ptr<LoggerSetup> LoggerSetupKps::clone() const
{
    auto copy = std::make_unique<LoggerSetupKps>();
    if (!m_setupFile)
        return copy;
    copy->replaceSetupFile(kps::SetupFile::copyOfLogger(m_setupFile->loggerItem()));
    // Brings the copy to the state of a loaded setup, digest included, while its path stays empty.
    copy->afterLoad();
    return copy;
}

void LoggerSetupKps::beginUpdate()
{
    if (m_setupFile)
        m_setupFile->beginUpdate();
}

void LoggerSetupKps::endUpdate()
{
    if (m_setupFile)
        m_setupFile->endUpdate();
}

std::uintptr_t LoggerSetupKps::undoRevision() const
{
    return m_setupFile ? static_cast<std::uintptr_t>(m_setupFile->undoRevision()) : 0;
}

void LoggerSetupKps::beginAdjust()
{
    if (!m_setupFile)
        return;
    auto macro = std::make_unique<ulvo::MacroCommand>(ulvo::translate("Adjust Value"));
    // Taken before the move, because ownership passes on with the macro. It is kept only if the
    // macro was opened, so a null m_adjustMacro tells endAdjust() there is nothing to close.
    ulvo::MacroCommand* held = macro.get();
    if (m_setupFile->beginUndoMacro(std::move(macro)))
        m_adjustMacro = held;
    kps::SetupFile::setAdjusting(true);
}

void LoggerSetupKps::endAdjust()
{
    // This flag is static, shared by all setup files, so it is reset ahead of the early returns;
    // otherwise it could stay set after an adjustment.
    kps::SetupFile::setAdjusting(false);
    if (!m_setupFile)
        return;
    ulvo::String name;
    if (m_adjustMacro && !m_adjustMacro->isEmpty())
    {
        // The name is read before compact(), which may not keep the first command. A drag whose
        // first step reads "Set Rate" thus ends as "Set Rate" instead of "Adjust Value".
        name = m_adjustMacro->commands().front()->text();
        m_adjustMacro->compact();
    }
    const bool opened = m_adjustMacro != nullptr;
    // Forgotten before the macro is ended, since this class does not own it and must not use it
    // afterwards.
    m_adjustMacro = nullptr;
    if (!opened)
        return;
    if (name.empty())
        m_setupFile->endUndoMacro();
    else
        m_setupFile->endUndoMacro(name);
}

std::uint32_t LoggerSetupKps::fileTypeCode() const
{
    return m_setupFile ? static_cast<std::uint32_t>(LogFileKind::classify(m_setupFile->handle()).type) : 0;
}

bool LoggerSetupKps::audit(LoggerSetupAudit& report)
{
    if (!m_setupFile)
        return false;
    report.addLogger(kps::Logger(m_setupFile->loggerItem()));
    return true;
}

} // namespace ryn
