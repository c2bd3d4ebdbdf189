// The compile steps that run on the helper threads: the alone compiles of the dependency update
// and the generation of every program. Only the writes into the item tree and the issue list
// stay on the compiling thread, in the order a serial compile gives them.
#include "setup_mathcompiler.h"

#include "setup_issuelist.h"
#include "setup_referenceindex.h"
#include "setup_schema.h"
#include "setup_undoscope.h"

#include "ulvo_helperthreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kPassTidChannel = 107;
constexpr std::uint16_t kPassTidMathsChannel = 269;
constexpr std::uint16_t kPassTidRecordTable = 267;
constexpr std::size_t kPassDependencyLimit = 64;
// Enough programs per task that claiming one costs little against generating them.
constexpr std::size_t kPassPlansPerTask = 16;
constexpr std::size_t kPassProgramsPerTask = 8;
constexpr std::size_t kPassCodePerProgram = 64;
// How far ahead of the program being generated its successors' nodes, then their data, are fetched.
constexpr std::size_t kPassNodesAhead = 2;
constexpr std::size_t kPassDataAhead = 1;
constexpr std::size_t kPassUnitsPerTask = 64;
// Walking the tree for index properties takes longer than generating the programs beside it.
constexpr std::size_t kPassIndexWalkThreads = 2;

// Most trees were made on helper threads, so generating one after another waits on memory for
// nearly every node. Fetching a few programs ahead hides most of that: first the nodes, then
// what they point to.
void passPrefetchNodes(const std::shared_ptr<LoggerMathsScript>& script)
{
    if (script)
        for (const BrindleMath::AstNode& node : script->tree().nodes())
            __builtin_prefetch(&node);
}

void passPrefetchNodeData(const std::shared_ptr<LoggerMathsScript>& script)
{
    if (script)
        for (const BrindleMath::AstNode& node : script->tree().nodes())
        {
            __builtin_prefetch(node.children.data());
            __builtin_prefetch(node.name.wx_str());
        }
}

// Part of the walk for index properties: an item and everything below it, or the item alone.
struct PassIndexCheck
{
    Item item;
    // The parent's class, or the item's own when it is checked alone.
    const Class* itemClass;
    bool alone;
};

// The logger's children, each checked whole, but for a record table: a prepared logger's tables
// hold most of its tree, so each is checked alone and its children whole.
std::vector<PassIndexCheck> passIndexChecks(const Item& logger, const Schema* schema,
                                            const Class* loggerClass)
{
    std::vector<PassIndexCheck> checks;
    forEachChildOfAttached(logger.handle(),
                           [&](BL5_Item handle)
                           {
                               const Item child(handle);
                               if (!child.isAttached())
                                   return;
                               if (child.type() != kPassTidRecordTable)
                               {
                                   checks.push_back({child, loggerClass, false});
                                   return;
                               }
                               const Class* tableClass =
                                   schema ? schema->classOf(child, loggerClass) : nullptr;
                               checks.push_back({child, tableClass, true});
                               forEachChildOfAttached(handle,
                                                      [&](BL5_Item row)
                                                      {
                                                          if (const Item record(row); record.isAttached())
                                                              checks.push_back({record, tableClass, false});
                                                      });
                           });
    return checks;
}

std::size_t passIndex(const CompileUnit& unit)
{
    return *unit.programIndex;
}

// Whether writing the dependencies would change nothing: each slot names its channel already and
// no record follows them.
bool passHoldsDependencies(const Item& item, const std::vector<Item>& dependencies,
                           const ReferenceIndex* references)
{
    const std::size_t count = std::min(dependencies.size(), kPassDependencyLimit);
    for (std::size_t i = 0; i < count; ++i)
        if (dependencies[i].isAttached() &&
            !(item.referenceThrough(references, static_cast<std::uint16_t>(i + 1)) == dependencies[i]))
            return false;
    return count == kPassDependencyLimit || !item.hasReferenceRecord(static_cast<std::uint16_t>(count + 1));
}

} // namespace

class MathCompiler::AloneUnits final : public MathUnitLookup
{
public:
    explicit AloneUnits(const MathCompiler& compiler) : m_compiler(compiler) {}

    // Starts again from the unit.
    void collect(CompileUnit* unit)
    {
        m_places.resize(m_compiler.m_units.size(), 0);
        m_marks.resize(m_compiler.m_units.size(), 0);
        m_types.resize(m_compiler.m_units.size(), MathValueType::None);
        m_typeMarks.resize(m_compiler.m_units.size(), 0);
        ++m_mark;
        m_order.clear();
        add(unit);
    }
    const std::vector<CompileUnit*>& order() const { return m_order; }

    // Of the units named so, the first the alone compile made.
    const CompileUnit* unitNamed(std::string_view name) const override
    {
        const CompileUnit* firstOfName = nullptr;
        return unitNamed(name, firstOfName);
    }
    // As unitNamed; `firstOfName` is the first unit of the name made at all.
    const CompileUnit* unitNamed(std::string_view name, const CompileUnit*& firstOfName) const
    {
        const auto found = m_compiler.m_unitsByName.find(name);
        firstOfName = found == m_compiler.m_unitsByName.end() ? nullptr : found->second.first;
        const CompileUnit* first = nullptr;
        for (const CompileUnit* unit = firstOfName; unit; unit = unit->sameName)
            if (m_marks[passIndex(*unit)] == m_mark &&
                (!first || m_places[passIndex(*unit)] < m_places[passIndex(*first)]))
                first = unit;
        return first;
    }
    // None of them is generated, unless generated for this compile alone.
    MathValueType typeOf(const CompileUnit& unit) const override
    {
        const std::size_t index = passIndex(unit);
        if (m_typeMarks[index] == m_mark)
            return m_types[index];
        return unit.resultType.value_or(MathValueType::None);
    }
    void setType(const CompileUnit& unit, MathValueType type)
    {
        m_types[passIndex(unit)] = type;
        m_typeMarks[passIndex(unit)] = m_mark;
    }

private:
    void add(CompileUnit* unit)
    {
        const std::size_t index = passIndex(*unit);
        if (m_marks[index] == m_mark)
            return;
        m_marks[index] = m_mark;
        if (!unit->inputsKnown)
            m_compiler.settleInputsOf(*unit);
        for (CompileUnit* used : unit->inputs)
            add(used);
        m_places[index] = static_cast<std::uint32_t>(m_order.size());
        m_order.push_back(unit);
    }

    const MathCompiler& m_compiler;
    std::vector<CompileUnit*> m_order;
    std::vector<std::uint32_t> m_marks;
    std::vector<std::uint32_t> m_places;
    std::vector<MathValueType> m_types;
    std::vector<std::uint32_t> m_typeMarks;
    std::uint32_t m_mark = 0;
};

struct MathCompiler::DependencyWork
{
    explicit DependencyWork(const MathCompiler& compiler) : alone(compiler) {}

    AloneUnits alone;
    CodeBytes code;
    // Where the plans are found on the helpers, they also tell whether each channel holds its
    // dependencies already, reading references through the compiling thread's index.
    bool checksHeld = false;
    const ReferenceIndex* references = nullptr;
};

struct MathCompiler::DependencyPlan
{
    bool result = false;
    bool compiled = false;
    std::vector<Item> dependencies;
    // The channel's references are these already.
    bool held = false;
    // The alone compile's failure, reported when the plan is written.
    GenerationResult generation;
    std::exception_ptr failure;
};

void MathCompiler::settleInputsOf(CompileUnit& unit) const
{
    unit.inputsKnown = true;
    for (const Item& channel : unit.references->scaledChannels)
        if (channel.handle())
            if (const auto found = m_unitsByItem.find(channel.handle()); found != m_unitsByItem.end())
                unit.inputs.push_back(found->second);
}

// Without the types of the programs it calls, a channel may fail to generate where the full
// compile succeeds, as floor() of a real channel does: they are generated first, in the order
// the full compile would generate them, and the channel again. A sensor's script is left out:
// it may register a datastore read, which only the compiler's own thread does.
GenerationResult MathCompiler::generateAfterCallees(const CompileUnit& unit, DependencyWork& work)
{
    for (const CompileUnit* used : work.alone.order())
    {
        if (used == &unit || used->readsInput)
            continue;
        work.code.clear();
        MathGenerator generator(*this, work.code, work.alone);
        if (generator.generateProgram(*used).ok)
            work.alone.setType(*used, generator.type());
    }
    work.code.clear();
    return MathGenerator(*this, work.code, work.alone).generateProgram(unit);
}

void MathCompiler::planDependencies(const Item& channel, DependencyWork& work, DependencyPlan& plan,
                                    std::vector<EarlierCalls>* calls)
{
    const auto found = m_unitsByItem.find(channel.handle());
    if (found == m_unitsByItem.end())
        return;
    CompileUnit& unit = *found->second;
    try
    {
        passPrefetchNodeData(unit.script);
        work.alone.collect(&unit);
        plan.compiled = std::none_of(work.alone.order().begin(), work.alone.order().end(),
                                     [](const CompileUnit* used) { return used->parseFailed; });
        // Generated as a compile of the channel alone would: only its own units in sight, none
        // of them generated; the code is dropped.
        work.code.clear();
        plan.generation = MathGenerator(*this, work.code, work.alone).generateProgram(unit);
        if (!plan.generation.ok && work.alone.order().size() > 1)
            plan.generation = generateAfterCallees(unit, work);
        plan.compiled = plan.generation.ok && plan.compiled;
        plan.result = plan.compiled;
        if (!plan.compiled)
            return;
        EarlierCalls earlier;
        for (const std::string& name : unit.references->source)
        {
            const CompileUnit* firstOfName = nullptr;
            const CompileUnit* used = work.alone.unitNamed(name, firstOfName);
            if (firstOfName && passIndex(*firstOfName) < passIndex(unit))
                earlier.add(static_cast<std::uint32_t>(passIndex(*firstOfName)));
            if (!used)
            {
                plan.result = false;
                continue;
            }
            if (std::find(plan.dependencies.begin(), plan.dependencies.end(), used->item) ==
                plan.dependencies.end())
                plan.dependencies.push_back(used->item);
        }
        if (work.checksHeld && (channel.type() == kPassTidChannel || channel.type() == kPassTidMathsChannel))
            plan.held = passHoldsDependencies(channel, plan.dependencies, work.references);
        if (calls)
        {
            earlier.known = true;
            (*calls)[passIndex(unit)] = earlier;
        }
    }
    catch (...)
    {
        plan.failure = std::current_exception();
    }
}

void MathCompiler::applyDependencies(const Item& channel, DependencyPlan& plan)
{
    if (plan.failure)
        std::rethrow_exception(plan.failure);
    const CompileUnit* unit = findUnit(channel);
    if (!unit)
        return;
    if (!plan.generation.ok)
        addErrorIssue(*m_issues,
                      ulvo::translate("Compiling Channel '%0': %1")
                          .arg(ulvo::fromUtf8(unit->name.c_str()))
                          .arg(*plan.generation.message),
                      unit->item);
    if (plan.compiled)
    {
        if (channel.type() == kPassTidChannel || channel.type() == kPassTidMathsChannel)
            writeDependencies(channel, plan.dependencies, plan.held);
        else if (!plan.dependencies.empty())
            plan.result = false;
        return;
    }
    const std::unique_ptr<SetupUndoScope> scope = openDependencyUpdateScope(channel);
    for (std::uint16_t slot = 1; slot <= kPassDependencyLimit; ++slot)
        channel.removeReferenceRecord(slot);
    scope->close();
}

bool MathCompiler::writeDependenciesOf(const Item& channel)
{
    if (!m_dependencyWork)
        m_dependencyWork = std::make_shared<DependencyWork>(*this);
    DependencyPlan plan;
    planDependencies(channel, *m_dependencyWork, plan);
    applyDependencies(channel, plan);
    return plan.result;
}

void MathCompiler::writePresentDependencies(const std::vector<Item>& present)
{
    ulvo::HelperThreads* helpers = idleHelpers();
    if (!helpers)
    {
        for (const Item& maths : present)
            writeDependenciesOf(maths);
        return;
    }
    // The plans only read the units' inputs once every one is known. A unit naming no channel
    // calls none; the plans find the calls of the others they compile.
    m_plannedCalls.assign(m_units.size(), EarlierCalls());
    helpers->run((m_units.size() + kPassUnitsPerTask - 1) / kPassUnitsPerTask,
                 [this](std::size_t task)
                 {
                     const std::size_t end = std::min(m_units.size(), (task + 1) * kPassUnitsPerTask);
                     for (std::size_t i = task * kPassUnitsPerTask; i < end; ++i)
                     {
                         CompileUnit& unit = *m_units[i];
                         if (!unit.inputsKnown && unit.references)
                             settleInputsOf(unit);
                         m_plannedCalls[i].known = !unit.references || unit.references->source.empty();
                     }
                 });
    std::vector<DependencyPlan> plans(present.size());
    std::vector<std::unique_ptr<DependencyWork>> works;
    const ReferenceIndex* references = ReferenceIndex::activeFor(m_logger);
    for (std::size_t thread = 0; thread <= helpers->helpers(); ++thread)
    {
        works.push_back(std::make_unique<DependencyWork>(*this));
        works.back()->checksHeld = true;
        works.back()->references = references;
    }
    helpers->runOnThreads((present.size() + kPassPlansPerTask - 1) / kPassPlansPerTask,
                          [&](std::size_t task, std::size_t thread)
                          {
                              const std::size_t end =
                                  std::min(present.size(), (task + 1) * kPassPlansPerTask);
                              for (std::size_t i = task * kPassPlansPerTask; i < end; ++i)
                                  planDependencies(present[i], *works[thread], plans[i], &m_plannedCalls);
                          });
    applyPresentDependencies(present, plans);
}

void MathCompiler::applyPresentDependencies(const std::vector<Item>& present,
                                            std::vector<DependencyPlan>& plans)
{
    // The helpers read the channels and their targets last, so writing waits on memory for each
    // one: those a few places on are fetched meanwhile, with the room of the id a target may take.
    std::vector<BL5_Item> channels;
    std::vector<BL5_Item> targets;
    std::vector<std::size_t> firstTargets;
    channels.reserve(present.size());
    firstTargets.reserve(present.size() + 1);
    for (std::size_t i = 0; i < present.size(); ++i)
    {
        channels.push_back(present[i].handle());
        firstTargets.push_back(targets.size());
        if (plans[i].compiled && !plans[i].held)
            for (const Item& target : plans[i].dependencies)
                targets.push_back(target.handle());
    }
    firstTargets.push_back(targets.size());
    const int channelCount = static_cast<int>(channels.size());
    const int targetCount = static_cast<int>(targets.size());
    for (std::size_t i = 0; i < present.size(); ++i)
    {
        BL5_prefetchAhead(channels.data(), channelCount, static_cast<int>(i));
        for (std::size_t at = firstTargets[i]; at < firstTargets[i + 1]; ++at)
            BL5_prefetchAheadForAdding(targets.data(), targetCount, static_cast<int>(at));
        applyDependencies(present[i], plans[i]);
    }
}

// A program calls the units before it as generated and the others as not yet generated, as
// when the programs are generated one after another; it waits for those still being generated.
class MathCompiler::OrderedUnits final : public MathUnitLookup
{
public:
    OrderedUnits(const MathCompiler& compiler, const std::atomic<bool>* done)
        : m_compiler(compiler), m_done(done)
    {
    }

    void setCurrent(std::size_t index) { m_current = index; }
    const CompileUnit* unitNamed(std::string_view name) const override
    {
        const auto found = m_compiler.m_unitsByName.find(name);
        return found == m_compiler.m_unitsByName.end() ? nullptr : found->second.first;
    }
    MathValueType typeOf(const CompileUnit& unit) const override
    {
        const std::size_t index = passIndex(unit);
        if (index >= m_current)
            return MathValueType::None;
        if (m_done)
            m_done[index].wait(false, std::memory_order_acquire);
        return unit.resultType.value_or(MathValueType::None);
    }

private:
    const MathCompiler& m_compiler;
    const std::atomic<bool>* m_done;
    std::size_t m_current = 0;
};

// Every unit of the pass is called as it stands, generated or not.
GenerationResult MathCompiler::generate(BrindleMath::AstNode* node)
{
    OrderedUnits units(*this, nullptr);
    units.setCurrent(m_units.size());
    return MathGenerator(*this, m_code, units).generate(node);
}

GenerationResult MathCompiler::generateProgram(CompileUnit& unit)
{
    OrderedUnits units(*this, nullptr);
    units.setCurrent(m_units.size());
    CodeBytes code;
    MathGenerator generator(*this, code, units);
    const GenerationResult result = generator.generateProgram(unit);
    if (result.ok)
        unit.resultType = generator.type();
    placeProgram(unit, code, 0, code.size(), result);
    return result;
}

void MathCompiler::placeProgram(CompileUnit& unit, const CodeBytes& code, std::size_t begin, std::size_t end,
                                const GenerationResult& result)
{
    unit.programStart = static_cast<std::uint32_t>(m_code.size());
    m_code.insert(m_code.end(), code.begin() + static_cast<std::ptrdiff_t>(begin),
                  code.begin() + static_cast<std::ptrdiff_t>(end));
    unit.generated = result.ok;
    reportGeneration(result, unit);
}

// The units each unit calls before it: what their names find, as the generator looks them up.
template<class Use>
void MathCompiler::forEachEarlierCall(std::size_t index, Use&& use) const
{
    if (const CompileReferences* references = m_units[index]->references.get())
        for (const std::string& name : references->source)
            if (const auto found = m_unitsByName.find(name);
                found != m_unitsByName.end() && passIndex(*found->second.first) < index)
                use(static_cast<std::uint32_t>(passIndex(*found->second.first)));
}

std::vector<std::uint32_t> MathCompiler::programLevels(ulvo::HelperThreads& helpers) const
{
    const std::size_t count = m_units.size();
    std::vector<EarlierCalls> calls(count);
    std::vector<std::uint32_t> unknown;
    for (std::size_t i = 0; i < count; ++i)
        if (i < m_plannedCalls.size() && m_plannedCalls[i].known)
            calls[i] = m_plannedCalls[i];
        else
            unknown.push_back(static_cast<std::uint32_t>(i));
    // Finding the names waits on memory the parse helpers wrote, so the helpers do it.
    if (!unknown.empty())
        helpers.run((unknown.size() + kPassUnitsPerTask - 1) / kPassUnitsPerTask,
                    [&](std::size_t task)
                    {
                        const std::size_t end = std::min(unknown.size(), (task + 1) * kPassUnitsPerTask);
                        for (std::size_t at = task * kPassUnitsPerTask; at < end; ++at)
                        {
                            EarlierCalls& found = calls[unknown[at]];
                            forEachEarlierCall(unknown[at],
                                               [&found](std::uint32_t used) { found.add(used); });
                        }
                    });
    std::vector<std::uint32_t> levels(count, 0);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto after = [&levels, i](std::uint32_t used)
        { levels[i] = std::max(levels[i], levels[used] + 1); };
        if (calls[i].count > EarlierCalls::kKept)
            forEachEarlierCall(i, after);
        else
            std::for_each(calls[i].units, calls[i].units + calls[i].count, after);
    }
    return levels;
}

ulvo::HelperThreads* MathCompiler::parallelHelpers()
{
    ulvo::HelperThreads* helpers = idleHelpers();
    // A sensor's script may register a datastore read while it is generated, in its turn.
    const bool serial =
        !helpers || m_units.size() <= kPassProgramsPerTask ||
        std::any_of(m_units.begin(), m_units.end(), [](const auto& unit) { return unit->readsInput; });
    return serial ? nullptr : helpers;
}

void MathCompiler::generatePrograms()
{
    if (ulvo::HelperThreads* helpers = parallelHelpers())
    {
        GeneratedPrograms programs = generateOnHelpers(*helpers);
        placePrograms(programs);
        return;
    }
    const std::size_t count = m_units.size();
    OrderedUnits units(*this, nullptr);
    CodeBytes code;
    constexpr std::size_t nodesAhead = 4;
    constexpr std::size_t dataAhead = 2;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + nodesAhead < count)
            passPrefetchNodes(m_units[i + nodesAhead]->script);
        if (i + dataAhead < count)
            passPrefetchNodeData(m_units[i + dataAhead]->script);
        CompileUnit& unit = *m_units[i];
        units.setCurrent(i);
        code.clear();
        MathGenerator generator(*this, code, units);
        const GenerationResult result = generator.generateProgram(unit);
        if (result.ok)
            unit.resultType = generator.type();
        placeProgram(unit, code, 0, code.size(), result);
    }
}

MathCompiler::GeneratedPrograms MathCompiler::generateOnHelpers(ulvo::HelperThreads& helpers)
{
    const std::size_t count = m_units.size();
    GeneratedPrograms programs;
    // A program is generated after every one it calls, so helpers taking them in this order
    // wait only for programs already taken.
    const std::vector<std::uint32_t> levels = programLevels(helpers);
    const std::uint32_t deepest = *std::max_element(levels.begin(), levels.end());
    std::vector<std::size_t> firsts(deepest + 2, 0);
    for (const std::uint32_t level : levels)
        ++firsts[level + 1];
    std::partial_sum(firsts.begin(), firsts.end(), firsts.begin());
    std::vector<std::uint32_t>& order = programs.order;
    order.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        order[firsts[levels[i]]++] = static_cast<std::uint32_t>(i);
    const std::size_t tasks = (count + kPassProgramsPerTask - 1) / kPassProgramsPerTask;
    programs.codes.resize(tasks);
    for (CodeBytes& code : programs.codes)
        code.reserve(kPassProgramsPerTask * kPassCodePerProgram);
    programs.ends.resize(count);
    programs.results.resize(count);
    programs.failures.resize(count);
    const auto done = std::make_unique<std::atomic<bool>[]>(count);
    helpers.run(tasks,
                [&](std::size_t task)
                {
                    OrderedUnits units(*this, done.get());
                    const std::size_t end = std::min(count, (task + 1) * kPassProgramsPerTask);
                    for (std::size_t at = task * kPassProgramsPerTask; at < end; ++at)
                    {
                        // The trees were parsed on other threads: the next ones are fetched while
                        // this one is generated.
                        if (at + kPassNodesAhead < end)
                            passPrefetchNodes(m_units[order[at + kPassNodesAhead]]->script);
                        if (at + kPassDataAhead < end)
                            passPrefetchNodeData(m_units[order[at + kPassDataAhead]]->script);
                        const std::size_t i = order[at];
                        CompileUnit& unit = *m_units[i];
                        units.setCurrent(i);
                        try
                        {
                            MathGenerator generator(*this, programs.codes[task], units);
                            programs.results[i] = generator.generateProgram(unit);
                            if (programs.results[i].ok)
                                unit.resultType = generator.type();
                        }
                        catch (...)
                        {
                            programs.failures[i] = std::current_exception();
                        }
                        programs.ends[i] = programs.codes[task].size();
                        done[i].store(true, std::memory_order_release);
                        done[i].notify_all();
                    }
                });
    return programs;
}

void MathCompiler::placePrograms(const GeneratedPrograms& programs)
{
    const std::size_t count = m_units.size();
    const std::vector<std::uint32_t>& order = programs.order;
    std::vector<std::size_t> places(count);
    for (std::size_t at = 0; at < count; ++at)
        places[order[at]] = at;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (programs.failures[i])
            std::rethrow_exception(programs.failures[i]);
        const std::size_t at = places[i];
        const std::size_t task = at / kPassProgramsPerTask;
        const std::size_t begin = at % kPassProgramsPerTask == 0 ? 0 : programs.ends[order[at - 1]];
        placeProgram(*m_units[i], programs.codes[task], begin, programs.ends[i], programs.results[i]);
    }
}

std::optional<MathCompiler::GeneratedPrograms> MathCompiler::generateBesideIndexWalk(const Schema* schema,
                                                                                     const Class* loggerClass)
{
    ulvo::HelperThreads* helpers = parallelHelpers();
    if (!helpers || !findsNoIndexWorkOn(m_logger, loggerClass))
        return std::nullopt;
    // The checks are shared out among threads of their own, one at a time: the few holding most
    // of the tree need not fall to the same thread.
    std::vector<PassIndexCheck> checks;
    try
    {
        checks = passIndexChecks(m_logger, schema, loggerClass);
    }
    catch (...)
    {
        // The walk itself meets the failure in its turn.
        return std::nullopt;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> idle{true};
    const auto walk = [&]
    {
        try
        {
            for (std::size_t i = next++; idle && i < checks.size(); i = next++)
                if (const PassIndexCheck& check = checks[i];
                    !(check.alone ? findsNoIndexWorkOn(check.item, check.itemClass)
                                  : findsNoIndexWorkAt(check.item, schema, check.itemClass)))
                    idle = false;
        }
        catch (...)
        {
            // The walk itself meets the failure in its turn.
            idle = false;
        }
    };
    std::jthread walks[kPassIndexWalkThreads];
    try
    {
        for (std::jthread& thread : walks)
            thread = std::jthread(walk);
    }
    catch (const std::system_error&)
    {
        return std::nullopt;
    }
    GeneratedPrograms programs = generateOnHelpers(*helpers);
    // The walk's last checks are shared with this thread once the programs are done.
    walk();
    for (std::jthread& thread : walks)
        thread.join();
    if (idle)
        return programs;
    // What the walk compiles may change every program: they are generated again after it.
    for (const CompileUnitPtr& unit : m_units)
        unit->resultType.reset();
    return std::nullopt;
}

} // namespace ryn::kps
