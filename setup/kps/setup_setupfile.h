#pragma once
// One schema-based setup document in memory: its storage session and its logger item.
#include "setup_setupsession.h"

#include "ulvo_brindlesession.h"
#include "ulvo_brindleundo.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace ulvo
{
class HelperThreads;
class MacroCommand;
class TStream;
namespace units
{
class UnitSystem;
}
} // namespace ulvo

namespace ryn::kps
{

class IssueList;
class Item;
class Schema;
class SchemaCache;

// Told when the outermost bulk update of a setup begins and ends; views freeze meanwhile.
class SetupUpdateListener
{
public:
    virtual ~SetupUpdateListener();
    virtual void setupUpdateBegins() = 0;
    virtual void setupUpdateEnds() = 0;
};

// Every change of the document must happen inside an undo macro while an undo handler is
// attached, so that one user action is one undo step.
class SetupFile : private Brindle5::UndoListener
{
public:
    using ItemChangedSignal = ulvo::Signal<BL5_Item, std::uint16_t>;

    // A new, empty document.
    SetupFile();
    ~SetupFile() override;
    SetupFile(const SetupFile&) = delete;
    SetupFile& operator=(const SetupFile&) = delete;

    // A new document holding a copy of the logger item, the values of its document's root and
    // copies of that root's schema and notes items. Throws ulvo::Exception when the item cannot
    // be copied or the document is too new.
    static std::unique_ptr<SetupFile> copyOfLogger(BL5_Item loggerItem);
    // The setup whose document holds the item; null for a null or detached item and for items
    // of documents that are not setups.
    static SetupFile* fromItem(BL5_Item item);

    // Takes the root's first logger item, appending one when there is none, and gives it a
    // source item. Throws ulvo::Exception for a document newer than this program reads.
    void locateLogger();
    // Reads the whole file and opens it as the session: 0, 1 for an empty file, 9 when the file
    // cannot be read, the storage library's code when the image does not open. Then attaches:
    // throws ulvo::Exception for a document newer than this program reads.
    int load(const ulvo::String& path);
    // The same from a storage image in memory; the bytes are copied.
    int loadImage(const std::uint8_t* bytes, std::size_t size);
    // Writes the document through the session; the storage library's code.
    int saveDocument(const ulvo::String& path);
    // The storage library's text for the last failed load or save.
    const ulvo::String& lastError() const { return m_lastError; }
    // A new setup: a KPD logger item and the default schema entry.
    void initialiseNew();
    // Within "Apply default properties": class defaults for the logger item and all below it.
    void applyDefaultProperties();

    // The logger's name, else "%0 Logger" with its brand, else "Generic Logger".
    ulvo::String displayName() const;
    ulvo::String displayNameWithVersion() const;

    // One interactive value adjustment at a time, process-wide; preparing for the logger ends it.
    static void setAdjusting(bool adjusting);
    static bool isAdjusting();
    // Checks and completes the setup for the logger; true when the list gained no error.
    bool prepareForLogger(IssueList& issues);
    // Compiles the logger's maths into its programs; a failure that ends the compile becomes an
    // error in the list. True when every script compiled.
    bool compileMaths(IssueList& issues);

    // The setup image container: "KPSHDR 01V00", the image length N, the storage image, the
    // CRC-32 of the image. False with the reason in the list when it cannot be built.
    bool writeImage(std::vector<std::uint8_t>& bytes, IssueList& issues);
    // Writes the container to a temporary file beside the target and renames it over the target,
    // so a failure leaves the target as it was.
    bool save(const ulvo::String& path, IssueList& issues);
    // Copies the image of a container to `out`; throws ulvo::Exception for any defect.
    static void unwrapImage(ulvo::TStream& in, ulvo::TStream& out);
    // Checks a container in memory and loads its image; the load's code.
    int readDescriptorImage(const std::uint8_t* bytes, std::size_t size);
    // Throws the file stream's "Failed to open file '%0'"; 1 for an empty file, 9 when it went.
    int loadDescriptorFile(const ulvo::String& path);
    // A base setup from a logger's descriptor: loaded, given class defaults and a copy of the
    // descriptor. Throws ulvo::Exception.
    void loadDescriptorImage(const std::uint8_t* bytes, std::size_t size);
    // Keeps the descriptor compressed under the logger item with its SHA-256 digest.
    void embedDescriptor(const std::uint8_t* bytes, std::size_t size);
    // Empty when the setup has none; throws "Descriptor could not be loaded: %0" for one that
    // does not decode within the size limit.
    std::vector<std::uint8_t> readDescriptor() const;
    // The embedded descriptor as a setup of its own; null without one or when it does not load.
    std::unique_ptr<SetupFile> descriptorSetup() const;
    // Appends a logger item of the KPD class under the root and makes it the logger item; it
    // gets the class's defaults and templates when the schema knows the class.
    BL5_Item createLoggerItem();
    // The process-wide cache unless another is attached.
    void attachSchemaCache(SchemaCache& cache) { m_schemaCache = &cache; }
    SchemaCache& schemaCache() const;
    // Built on first use from the schema entries of the document's root; throws ulvo::Exception
    // when it cannot be built, and tries again on the next call.
    Schema& schema();
    // Shared with the schema, whose property unit texts it gives; the predefined catalogue unless
    // another is set before the schema is built.
    std::shared_ptr<const ulvo::units::UnitSystem> unitSystem() const { return m_unitSystem; }
    void setUnitSystem(std::shared_ptr<const ulvo::units::UnitSystem> system)
    {
        m_unitSystem = std::move(system);
    }

    // The root's compatibility version; 0 when absent.
    std::uint32_t version() const;

    BL5_Session handle() const { return m_session.handle(); }
    // Opens, saves and answers the access questions of the document.
    SetupSession& session() { return m_session; }
    const SetupSession& session() const { return m_session; }
    BL5_Item loggerItem() const { return m_loggerItem; }

    // Changes of the document are recorded as steps of the handler from now on; it must outlive
    // the setup. The current state counts as unmodified.
    void attachUndoHandler(ulvo::UndoHandler& handler);
    ulvo::UndoHandler* undoHandler() const { return m_undo.undoHandler(); }
    // For models that follow the document through undo and redo.
    Brindle5::Undo& undoHook() { return m_undo; }

    void addUpdateListener(SetupUpdateListener* listener);
    void removeUpdateListener(SetupUpdateListener* listener);
    // Nest; the outermost end runs the pending template work, then tells the listeners. Nothing
    // without a handler.
    void beginUpdate();
    void endUpdate();
    int updateDepth() const { return m_updateDepth; }

    // Nothing without a handler; throw ulvo::InternalException while the handler runs its steps.
    // True when a macro was opened.
    bool beginUndoMacro(const ulvo::String& name);
    bool beginUndoMacro(std::unique_ptr<ulvo::MacroCommand> macro);
    void endUndoMacro();
    void endUndoMacro(const ulvo::String& name);
    // Makes the most recent macro the open one again; true when it did.
    bool reopenPriorMacro();
    bool isUndoMacroOpen() const;
    // Throws ulvo::InternalException "Active undo scope expected." with a handler and no macro.
    void requireActiveScope() const;
    // Undoes or redoes to the position and discards the redo tail; negative positions are ignored.
    void setUndoPosition(int position);
    int undoPosition() const;
    bool isExecutingUndo() const;
    void suspendUndoRecording();
    void resumeUndoRecording();
    // 0 without a handler.
    std::uint64_t undoRevision() const;
    std::uint64_t revisionAtUpdateEnd() const { return m_revisionAtUpdateEnd; }
    // Clears the handler's history.
    void clearUndoHistory();
    // Modified while the undo revision differs from the one attached.
    void settleModified();
    bool isModified() const { return m_modified; }

    // Told after a form wrote one value of an item.
    void notifyItemChanged(BL5_Item item, std::uint16_t vid) { m_itemChanged(item, vid); }
    ItemChangedSignal& itemChanged() { return m_itemChanged; }

private:
    // What the root's client pointer points at: client objects begin with a 4-byte tag.
    struct ClientTag
    {
        char tag[4];
        SetupFile* file;
    };

    BL5_Item root() const;
    void tagRoot();
    int openLoaded();
    void attach();
    // Depth-first, child-type group by group: every item of a template class instantiated.
    void instantiateTemplatesBelow(BL5_Item top);
    void runPendingTemplateWork();
    void endUndoMacroWith(const std::function<void(ulvo::UndoHandler&)>& end);
    void trackTemplates(BL5_Item item);

    void onValueChanged(BL5_Item item, std::uint16_t vid) override;
    void onItemsRemoved(const Brindle5::ItemRange& range) override;
    void onItemsInserted(const Brindle5::ItemRange& range) override;
    void onItemMoved(BL5_Item item, int previousIndex) override;
    void onTidChanged(BL5_Item item, std::uint16_t previousTid) override;
    void onBeginUndo() override { beginUpdate(); }
    void onEndUndo() override { endUpdate(); }
    void onBeginRedo() override { beginUpdate(); }
    void onEndRedo() override { endUpdate(); }

    // The loaded file's bytes, which a session opened from memory may go on reading.
    std::vector<unsigned char> m_loaded;
    ulvo::String m_lastError;
    SetupSession m_session;
    // After the session: the hook leaves the session before the session goes.
    Brindle5::Undo m_undo;
    ClientTag m_clientTag;
    BL5_Item m_loggerItem = nullptr;
    SchemaCache* m_schemaCache = nullptr;
    std::unique_ptr<Schema> m_schema;
    std::shared_ptr<const ulvo::units::UnitSystem> m_unitSystem;
    int m_updateDepth = 0;
    int m_undoSuspensions = 0;
    std::vector<SetupUpdateListener*> m_updateListeners;
    bool m_notifyingListeners = false;
    std::uint64_t m_revisionAtUpdateEnd = 0;
    std::vector<BL5_Item> m_pendingTemplates;
    std::vector<BL5_Item> m_pendingInserted;
    std::uint64_t m_cleanRevision = 0;
    bool m_modified = false;
    ItemChangedSignal m_itemChanged;
    // The last preparation's syntax trees, freed while the user goes on; they hold no storage.
    std::jthread m_treesFreeing;
    // The record tables' helpers, idle between preparations.
    std::unique_ptr<ulvo::HelperThreads> m_recordHelpers;
};

} // namespace ryn::kps
