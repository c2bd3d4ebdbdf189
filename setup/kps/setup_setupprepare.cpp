// Preparing a setup for its logger.
#include "setup_issuelist.h"
#include "setup_item.h"
#include "setup_mathcompiler.h"
#include "setup_recordtables.h"
#include "setup_referenceindex.h"
#include "setup_schema.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_brindleitem.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kPrepareVidClassName = 2026;

std::atomic<bool>& adjustingFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

struct UnknownClasses
{
    const Schema& schema;
    std::set<std::string> names;
};

int noteUnknownClass(void* context, BL5_Item item, std::uint16_t)
{
    auto* unknown = static_cast<UnknownClasses*>(context);
    std::string name;
    if (BL5_valueHandle(item, kPrepareVidClassName) &&
        Brindle5::Item::getUtf8(item, kPrepareVidClassName, name) && !name.empty() &&
        !unknown->schema.findClass(name))
        unknown->names.insert(name);
    return 0;
}

std::set<std::string> collectUnknownClasses(const Item& logger, const Schema& schema)
{
    UnknownClasses unknown{schema, {}};
    noteUnknownClass(&unknown, logger.handle(), 0);
    // Few items name their class: the storage hands out only those.
    BL5_visitItemsWith(logger.handle(), &kPrepareVidClassName, 1, nullptr, 0, noteUnknownClass, &unknown);
    return std::move(unknown.names);
}

bool compileLoggerMaths(const Item& logger, IssueList& issues, std::jthread* freeing)
{
    try
    {
        MathCompiler compiler(logger, issues);
        const bool result = compiler.compileAll();
        if (freeing)
            *freeing = compiler.freeParsedAheadLater();
        return result;
    }
    catch (const ulvo::Exception& e)
    {
        issues.add(Issue(e.message(), logger));
        return false;
    }
    catch (const ulvo::narrow_cast_error& e)
    {
        issues.add(Issue(ulvo::fromUtf8(e.what()), logger));
        return false;
    }
}

} // namespace

void SetupFile::setAdjusting(bool adjusting)
{
    adjustingFlag() = adjusting;
}

bool SetupFile::isAdjusting()
{
    return adjustingFlag();
}

bool SetupFile::prepareForLogger(IssueList& issues)
{
    SetupUndoScope scope(this);
    bool ownMacro = false;
    if (undoHandler() && !isExecutingUndo() && (!isUndoMacroOpen() || isAdjusting()))
    {
        setAdjusting(false);
        ownMacro = beginUndoMacro(ulvo::translate("Prepare for Logger"));
    }
    else if (scope.canOpen())
        scope.open();
    const Logger logger(m_loggerItem);
    // Preparing resolves every logged item's references; one walk indexes them all.
    std::optional<ReferenceIndex> references;
    if (logger && !ReferenceIndex::activeFor(logger))
        references.emplace(logger);
    if (logger)
        logger.clearDatastores();
    // Only a schema at hand is asked: building one here could mean a download.
    if (m_schema && logger)
    {
        for (const std::string& name : collectUnknownClasses(logger, *m_schema))
            issues.add(
                Issue(ulvo::translate("Class '%0' not found in schema").arg(ulvo::fromUtf8(name.c_str())),
                      Item(), ulvo::logging::Level::Warning));
    }
    // The compile's syntax trees are freed while the record tables are built.
    std::jthread freeing;
    if (logger)
        compileLoggerMaths(logger, issues, &freeing);
    if (logger && issues.errorCount() == 0)
        RecordTableBuilder(this, logger, issues).build();
    scope.close();
    if (ownMacro)
        endUndoMacro();
    return issues.errorCount() == 0;
}

bool SetupFile::compileMaths(IssueList& issues)
{
    return compileLoggerMaths(Item(m_loggerItem), issues, nullptr);
}

} // namespace ryn::kps
