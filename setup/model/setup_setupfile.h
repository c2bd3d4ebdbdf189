#pragma once
// One schema-based setup document in memory: its storage session and its logger item.
#include "ulvo_brindlesession.h"

#include <cstdint>
#include <memory>

namespace ryn::kps
{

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
    // The root's compatibility version; 0 when absent.
    std::uint32_t version() const;

    BL5_Session handle() const { return m_session.handle(); }
    BL5_Item loggerItem() const { return m_loggerItem; }

private:
    BL5_Item root() const;

    Brindle5::Session m_session;
    BL5_Item m_loggerItem = nullptr;
};

} // namespace ryn::kps
