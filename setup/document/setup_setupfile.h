#pragma once
// One schema-based setup document in memory: its storage session and its logger item.
#include "ulvo_brindlesession.h"
#include "ulvo_brindleundo.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ryn::kps
{

class SchemaCache;

class SetupFile
{
public:
    using ItemChangedSignal = ulvo::Signal<BL5_Item, std::uint16_t>;

    // A new, empty document.
    SetupFile();
    ~SetupFile();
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
    // cannot be read, the storage library's code when the image does not open. The logger item
    // is then the root's first item of type 33.
    int load(const ulvo::String& path);
    // Appends a logger item of the KPD class under the root and makes it the logger item.
    BL5_Item createLoggerItem();
    void attachSchemaCache(SchemaCache& cache) { m_schemaCache = &cache; }
    SchemaCache* schemaCache() const { return m_schemaCache; }

    // The root's compatibility version; 0 when absent.
    std::uint32_t version() const;

    BL5_Session handle() const { return m_session.handle(); }
    BL5_Item loggerItem() const { return m_loggerItem; }

    // Changes of the document are recorded as steps of the handler from now on; it must outlive
    // the setup. The current state counts as unmodified.
    void attachUndoHandler(ulvo::UndoHandler& handler);
    ulvo::UndoHandler* undoHandler() const { return m_undo.undoHandler(); }
    // True when a macro was opened; false without a handler. Throws ulvo::InternalException
    // while the handler runs its steps.
    bool beginUndoMacro(const ulvo::String& name);
    void endUndoMacro();
    bool isUndoMacroOpen() const;
    bool isUndoExecuting() const;
    // 0 without a handler.
    std::uint64_t undoRevision() const;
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

    // The loaded file's bytes, which a session opened from memory may go on reading.
    std::vector<unsigned char> m_loaded;
    Brindle5::Session m_session;
    // After the session: the hook leaves the session before the session goes.
    Brindle5::Undo m_undo;
    ClientTag m_clientTag;
    BL5_Item m_loggerItem = nullptr;
    SchemaCache* m_schemaCache = nullptr;
    std::uint64_t m_cleanRevision = 0;
    bool m_modified = false;
    ItemChangedSignal m_itemChanged;
};

} // namespace ryn::kps
