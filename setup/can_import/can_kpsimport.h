#pragma once
// The CAN database import into a schema-based setup: each ticked frame becomes a CAN message of
// one protocol of a CAN bus, holding its multiplexor, multiplex groups and ticked signals with
// their bit layout, scaling, units and range. A frame whose name a message of the protocol
// already has is replaced, added under a new name or skipped, as the user answers.
#include "can_nameconflict.h"

#include "sdb_database.h"

#include "brindle5/brindle5.h"

#include <string>
#include <vector>

namespace ryn
{

struct CanKpsImportResult
{
    int added = 0;
    int replaced = 0;
    int skipped = 0;
    // Frames and signals the setup's schema has no room for.
    int refused = 0;
};

class CanDatabaseKpsImport
{
public:
    // `protocol` is a protocol item of a schema-based setup.
    CanDatabaseKpsImport(BL5_Item protocol, const sdb::Database& database,
                         A2LImport::NameConflictQuestion question);

    // Every name conflict is settled before the setup changes: a cancel throws
    // ulvo::OperationAbortedException with the setup untouched. The changes are one undo step,
    // undone again when a failure stops them.
    CanKpsImportResult apply();

private:
    struct PlannedMessage
    {
        const sdb::Frame* frame = nullptr;
        std::string name;
        // The message it replaces, if any.
        BL5_Item replaced = nullptr;
    };

    void plan();
    void planFrame(const sdb::Frame& frame);
    std::string keepBothName(const std::string& name) const;
    bool isTaken(const std::string& name) const;
    void addMessage(const PlannedMessage& planned);

    BL5_Item m_protocol;
    const sdb::Database& m_database;
    A2LImport::NameConflictResolver m_resolver;
    std::vector<PlannedMessage> m_planned;
    CanKpsImportResult m_result;
};

} // namespace ryn
