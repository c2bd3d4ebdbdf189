#pragma once
// One schema-based setup document in memory: its storage session and its logger item.
#include "ulvo_brindlesession.h"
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
    // A new, empty document.
    SetupFile();
    ~SetupFile();
    SetupFile(const SetupFile&) = delete;
    SetupFile& operator=(const SetupFile&) = delete;

    // A new document holding a copy of the logger item, the values of its document's root and
    // copies of that root's schema and notes items. Throws ulvo::Exception when the item cannot
    // be copied or the document is too new.
    static std::unique_ptr<SetupFile> copyOfLogger(BL5_Item loggerItem);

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

private:
    BL5_Item root() const;

    // The loaded file's bytes, which a session opened from memory may go on reading.
    std::vector<unsigned char> m_loaded;
    Brindle5::Session m_session;
    BL5_Item m_loggerItem = nullptr;
    SchemaCache* m_schemaCache = nullptr;
};

} // namespace ryn::kps
