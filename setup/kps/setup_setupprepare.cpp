// Preparing a setup for its logger.
#include "setup_issuelist.h"
#include "setup_item.h"
#include "setup_loggroups.h"
#include "setup_mathcompiler.h"
#include "setup_readahead.h"
#include "setup_recordtables.h"
#include "setup_referenceindex.h"
#include "setup_schema.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "maths_builtinfunctions.h"

#include "ulvo_brindleitem.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kPrepareVidClassName = 2026;
constexpr std::uint16_t kPrepareTidRecordTable = 267;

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

using UnknownClassesAhead = ReadAhead<std::set<std::string>>;
using ReferencesAhead = ReadAhead<ReferenceIndex::Holders>;

// The logger's sample-format carriers, found on threads of their own in two parts: a prepared
// logger's record tables, last among its children, hold most of its tree, and the compiler reads
// the names of the carriers before them meanwhile.
class CarriersAhead
{
public:
    explicit CarriersAhead(const Item& logger)
    {
        forEachChildOfAttached(logger.handle(), [this](BL5_Item child) { m_children.push_back(child); });
        const auto tables =
            std::find_if(m_children.begin(), m_children.end(),
                         [](BL5_Item child) { return BL5_getTid(child, nullptr) == kPrepareTidRecordTable; });
        const BL5_Item* split = m_children.data() + (tables - m_children.begin());
        // The longer read goes first.
        if (tables != m_children.end())
            m_rest.emplace([this, split]
                           { return carriersOf(split, m_children.data() + m_children.size()); });
        m_first.emplace([this, split] { return carriersOf(m_children.data(), split); });
    }

    MathCompiler::CarrierParts parts()
    {
        return {[this] { return m_first->take(); },
                [this] { return m_rest ? m_rest->take() : std::vector<Item>(); }};
    }

private:
    static std::vector<Item> carriersOf(const BL5_Item* first, const BL5_Item* last)
    {
        std::vector<Item> found;
        appendSampleFormatCarriers(first, last, found);
        return found;
    }

    std::vector<BL5_Item> m_children;
    std::optional<ReadAhead<std::vector<Item>>> m_first;
    std::optional<ReadAhead<std::vector<Item>>> m_rest;
};

// Their warnings come before anything the compile reports.
void reportUnknownClasses(UnknownClassesAhead& unknown, IssueList& issues)
{
    for (const std::string& name : unknown.take())
        issues.add(Issue(ulvo::translate("Class '%0' not found in schema").arg(ulvo::fromUtf8(name.c_str())),
                         Item(), ulvo::logging::Level::Warning));
}

// The issue a compile step's failure becomes; none when it succeeds.
template<class Step>
std::optional<Issue> compileFailure(const Item& logger, Step&& step)
{
    try
    {
        step();
        return std::nullopt;
    }
    catch (const ulvo::Exception& e)
    {
        return Issue(e.message(), logger);
    }
    catch (const ulvo::narrow_cast_error& e)
    {
        return Issue(ulvo::fromUtf8(e.what()), logger);
    }
}

// The compiler's trees, then the compiler itself, go on a thread of their own: neither holds
// anything of the storage.
std::jthread freeLater(std::unique_ptr<MathCompiler> compiler)
{
    std::jthread trees = compiler->freeParsedAheadLater();
    try
    {
        return std::jthread(
            [trees = std::move(trees), compiler = std::move(compiler)]() mutable
            {
                compiler.reset();
                if (trees.joinable())
                    trees.join();
            });
    }
    catch (const std::system_error&)
    {
        // Freed here, as without a thread.
        return {};
    }
}

// What the record tables' build leaves and the references' map go on a thread of their own as
// well, which then waits for the one freeing the compiler: neither holds anything of the storage.
void freeLater(std::jthread& freeing, std::unique_ptr<RecordTableBuilder> builder,
               ReferenceIndex::Holders holders)
{
    try
    {
        freeing = std::jthread(
            [earlier = std::move(freeing), builder = std::move(builder),
             holders = std::move(holders)]() mutable
            {
                builder.reset();
                holders = {};
                if (earlier.joinable())
                    earlier.join();
            });
    }
    catch (const std::system_error&)
    {
        // Freed here, as without a thread.
    }
}

// `compiling` runs once the compiler is made, before anything is compiled.
bool compileLoggerMaths(const Item& logger, IssueList& issues, std::jthread* freeing,
                        UnknownClassesAhead* unknown, CarriersAhead* carriers,
                        const std::function<void()>& compiling = {})
{
    std::unique_ptr<MathCompiler> compiler;
    std::optional<Issue> failure =
        compileFailure(logger,
                       [&]
                       {
                           if (carriers)
                               compiler = std::make_unique<MathCompiler>(logger, issues, carriers->parts());
                           else
                               compiler = std::make_unique<MathCompiler>(logger, issues);
                       });
    if (compiling)
        compiling();
    if (unknown)
        reportUnknownClasses(*unknown, issues);
    bool result = false;
    if (!failure)
        failure = compileFailure(logger,
                                 [&]
                                 {
                                     result = compiler->compileAll();
                                     if (freeing)
                                         *freeing = freeLater(std::move(compiler));
                                 });
    if (!failure)
        return result;
    issues.add(*failure);
    return false;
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
    if (logger)
    {
        logger.clearDatastores();
        RecordTableBuilder::readyRoom(logger);
    }
    std::optional<ReferenceIndex> references;
    // Only a schema at hand is asked: building one here could mean a download.
    std::optional<UnknownClassesAhead> unknown;
    if (m_schema && logger)
        unknown.emplace(
            [logger, &schema = *m_schema]
            {
                std::set<std::string> names = collectUnknownClasses(logger, schema);
                // Built once in a process, which the compiler would otherwise wait for: this
                // read ends long before the compiler asks.
                builtinMathFunctionModel();
                return names;
            });
    // The channels the compiler reads by name are found while the references are indexed.
    std::optional<CarriersAhead> carriers;
    if (logger)
        carriers.emplace(logger);
    // Preparing resolves every logged item's references; one walk indexes them all, while the
    // compiler is made: both only read.
    std::optional<ReferencesAhead> referencesAhead;
    if (logger && !ReferenceIndex::activeFor(logger))
        referencesAhead.emplace([logger] { return ReferenceIndex::indexSessionOf(logger); });
    const auto activateReferences = [&]
    {
        if (referencesAhead)
            references.emplace(referencesAhead->take());
    };
    // The compile's syntax trees are freed while the record tables are built, and after.
    if (logger)
        compileLoggerMaths(logger, issues, &m_treesFreeing, unknown ? &*unknown : nullptr,
                           carriers ? &*carriers : nullptr, activateReferences);
    std::unique_ptr<RecordTableBuilder> builder;
    if (logger && issues.errorCount() == 0)
    {
        builder = std::make_unique<RecordTableBuilder>(this, logger, issues, &m_recordHelpers);
        builder->build();
    }
    scope.close();
    if (ownMacro)
        endUndoMacro();
    if (builder || references)
        freeLater(m_treesFreeing, std::move(builder),
                  references ? references->end() : ReferenceIndex::Holders{});
    return issues.errorCount() == 0;
}

bool SetupFile::compileMaths(IssueList& issues)
{
    return compileLoggerMaths(Item(m_loggerItem), issues, nullptr, nullptr, nullptr);
}

} // namespace ryn::kps
