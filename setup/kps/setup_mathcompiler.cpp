// Which channels need a logger program, in which order, and the dependency references of
// maths channels.
#include "setup_mathcompiler.h"

#include "setup_chunkedread.h"
#include "setup_class.h"
#include "setup_issuelist.h"
#include "setup_kpsids.h"
#include "setup_loggroups.h"
#include "setup_property.h"
#include "setup_schema.h"
#include "setup_setupfile.h"
#include "setup_threadheap.h"
#include "setup_undoscope.h"

#include "log_channelinfo.h"
#include "maths_builtinfunctions.h"
#include "maths_function.h"
#include "maths_functionmodel.h"

#include "ulvo_brindleitem.h"
#include "ulvo_helperthreads.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace ryn::kps
{

namespace
{

using BrindleMath::AstNode;

constexpr std::uint16_t kCoTidChannel = 107;
constexpr std::uint16_t kCoTidMathsChannel = 269;
constexpr std::uint16_t kCoTidLogGroup = 271;
constexpr std::uint16_t kCoTidSourceReference = 100;
constexpr std::uint16_t kCoVidScript = 4007;
constexpr std::uint16_t kCoVidProgramIndex = 8207;
constexpr std::uint16_t kCoVidSetupFormat = 8038;
constexpr std::uint16_t kCoScalingSlot = 65;
constexpr std::uint16_t kCoFirstIndexVid = 8076;
constexpr std::uint16_t kCoLastIndexVid = 8204;
constexpr std::size_t kCoDependencyLimit = 64;
constexpr std::size_t kCoParseHelpers = 7;
// The walk hands its put-off input texts on in batches of this many.
constexpr std::size_t kCoInputsPerHandOn = 128;
// Fewer scripts are read before a thread would have started; the parse-ahead needs more anyway.
constexpr std::size_t kCoScriptsReadAhead = 32;
constexpr std::size_t kCoNamesReadAhead = 2048;
constexpr std::size_t kCoNamesPerChunk = 256;
constexpr std::size_t kCoScriptsPerChunk = 128;
// What a helper's heap takes for each maths channel of its share: the trees of its text and of
// its input, and the later passes' work on them.
constexpr std::size_t kCoHeapPerParse = 5 * 1024;
// What reading a script keeps: its text twice, as stored and decoded.
constexpr std::size_t kCoHeapPerScript = 640;
const char16_t kForceCompileMarker[] = u"#kpd-force-compile";
constexpr std::wstring_view kCoReadPrefix = L"__dsr_";

bool coIsLive(const Item& item)
{
    return item.isAttached();
}

std::vector<Item> coChildrenOf(const Item& item, std::uint16_t type)
{
    std::vector<Item> list;
    for (int i = 0; i < item.childCount(type); ++i)
        if (const Item child = item.child(type, i); child.isAttached())
            list.push_back(child);
    return list;
}

ulvo::String coScriptText(const Item& item)
{
    ulvo::String text;
    Brindle5::Item::readUtf16(item.handle(), kCoVidScript, text);
    return text;
}

// Channel names are nearly always ASCII, which reads as UTF-8 byte for byte.
std::string coUtf8(const ulvo::String& text)
{
    const wchar_t* wide = text.wx_str();
    std::string narrow(text.length(), '\0');
    for (std::size_t i = 0; i < narrow.size(); ++i)
    {
        if (wide[i] <= 0 || wide[i] >= 0x80)
            return ulvo::toUtf8(text);
        narrow[i] = static_cast<char>(wide[i]);
    }
    return narrow;
}

// The script's bytes as stored; none for a script kept on disk, or none at all.
std::optional<std::string_view> coStoredScript(BL5_Item handle)
{
    const void* data = BL5_getValuePtr(handle, kCoVidScript);
    if (!data)
        return std::nullopt;
    return std::string_view(static_cast<const char*>(data), BL5_getValueSize(handle, kCoVidScript));
}

bool coIsNameStart(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_';
}

bool coIsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Channels are named quoted or as bare words; a text whose every word is called names none and
// parses the same whenever it is parsed. Numbers may hold an exponent's "e".
bool coNamesNoChannel(const ulvo::String& text)
{
    const wchar_t* at = text.wx_str();
    const wchar_t* const end = at + text.length();
    while (at < end)
    {
        if (coIsNameStart(*at))
        {
            while (at < end && (coIsNameStart(*at) || coIsDigit(*at)))
                ++at;
            if (at == end || *at != L'(')
                return false;
        }
        else if (coIsDigit(*at) || *at == L'.')
        {
            while (at < end && (coIsDigit(*at) || *at == L'.'))
                ++at;
            if (at < end && (*at == L'e' || *at == L'E'))
            {
                ++at;
                if (at < end && (*at == L'+' || *at == L'-'))
                    ++at;
                if (at == end || !coIsDigit(*at))
                    return false;
                while (at < end && coIsDigit(*at))
                    ++at;
            }
        }
        else if (*at == L'(' || *at == L')' || *at == L',' || *at == L' ' || *at == L'+' || *at == L'-')
            ++at;
        else
            return false;
    }
    return true;
}

void coCollectScaledReferences(const AstNode* node, std::vector<std::string>& scaled)
{
    if (node->kind == MathOp::ChannelRef)
        scaled.push_back(coUtf8(node->name));
    for (const AstNode* child : node->children)
        coCollectScaledReferences(child, scaled);
}

// The item's references from `first` on, up to the first slot that has none: each is found by
// the storage without a handle for every record it passes.
// The channels a parsed script names; the scaled ones are not yet looked up. A syntax error
// leaves none.
std::shared_ptr<CompileReferences> coReferencesOf(const LoggerMathsScript& script)
{
    auto references = std::make_shared<CompileReferences>();
    const AstNode* root = script.root();
    if (!root)
        return references;
    coCollectScaledReferences(root, references->scaled);
    for (const MathTextReference& token : script.tokens())
        if (token.kind == MathOp::ChannelRef || token.kind == MathOp::Channel)
            references->source.push_back(coUtf8(token.text));
    return references;
}

void coRemoveReferencesFrom(const Item& item, std::uint16_t first)
{
    if (!item.isAttached())
        return;
    for (std::uint16_t slot = first; slot <= kCoDependencyLimit; ++slot)
    {
        const BL5_Item record = BL5_findShallow(item.handle(), TID_REFERENCE, VID_REFERENCE_SLOT, &slot);
        if (!record)
            return;
        BL5_deleteItem(record);
    }
}

} // namespace

MathCompiler::MathCompiler(const Item& loggerItem, IssueList& issues)
    : m_logger(loggerItem), m_issues(&issues), m_callerIssues(&issues), m_mathInfo(new MathInfo)
{
    buildWithScriptsAhead({[this] { return sampleFormatCarriersBelow(m_logger); }, {}});
}

MathCompiler::MathCompiler(const Item& loggerItem, IssueList& issues, CarrierParts carriers)
    : m_logger(loggerItem), m_issues(&issues), m_callerIssues(&issues), m_mathInfo(new MathInfo)
{
    buildWithScriptsAhead(carriers);
}

void MathCompiler::buildWithScriptsAhead(const CarrierParts& carriers)
{
    const std::vector<Item> maths = coChildrenOf(m_logger, kCoTidMathsChannel);
    PresentScripts scripts;
    // Both only read the tree, which the storage allows from several threads at once.
    std::optional<ChunkedRead> reading;
    if (maths.size() >= kCoScriptsReadAhead)
    {
        scripts.chunks.resize((maths.size() + kCoScriptsPerChunk - 1) / kCoScriptsPerChunk);
        reading.emplace(
            scripts.chunks.size(),
            [&maths, &scripts](std::size_t chunk)
            {
                const Item* begin = maths.data() + chunk * kCoScriptsPerChunk;
                readPresentScripts(begin, std::min(begin + kCoScriptsPerChunk, maths.data() + maths.size()),
                                   scripts.chunks[chunk]);
            },
            true, [count = maths.size()] { reserveThreadHeap(count * kCoHeapPerScript); });
    }
    buildMathInfo(carriers, maths);
    if (!reading)
        return;
    try
    {
        reading->finish([](std::size_t) {});
        scripts.complete = true;
    }
    catch (...)
    {
        // The parse-ahead reads them again, and meets the failure where it always has.
    }
    reading.reset();
    if (scripts.complete)
        m_presentScripts = std::move(scripts);
}

MathCompiler::~MathCompiler()
{
    endParseAhead();
}

void MathCompiler::buildMathInfo(const CarrierParts& carriers, const std::vector<Item>& maths)
{
    // Maths channels are read by name as much as logged ones, after every carrier: a name held
    // twice is the first holder's.
    std::vector<Item> channels = carriers.takeFirst();
    const std::size_t first = channels.size();
    channels.insert(channels.end(), maths.begin(), maths.end());
    m_channelNames.reserve(channels.size());
    std::vector<std::string> names;
    readChannelNames(channels, first, names);
    const std::vector<Item> rest = carriers.takeRest ? carriers.takeRest() : std::vector<Item>();
    std::vector<std::string> restNames;
    readChannelNames(rest, rest.size(), restNames);
    for (std::size_t i = first; i < channels.size(); ++i)
        enterChannelName(std::move(names[i]), channels[i]);
    // Nearly every unit is a named channel: the tables by unit never grow again.
    const std::size_t count = channels.size() + rest.size();
    m_unitsByItem.reserve(count);
    m_unitsByName.reserve(count);
    m_parsed.reserve(count);
    const std::pair<const wchar_t*, int> builtins[] = {
        {L"abs", 1},  {L"min", 2},  {L"max", 2},   {L"int", 1}, {L"uint", 1}, {L"real", 1},
        {L"frac", 1}, {L"ceil", 1}, {L"floor", 1}, {L"sgn", 1}, {L"if", 3},   {L"rational1", 5}};
    // Only what the program's maths library offers under that name and arity; the others fail
    // to parse as unknown functions.
    const ulvo::RCPtrConst<ConstMathFunctionModel> library = builtinMathFunctionModel();
    for (const auto& [name, arity] : builtins)
        if (library->findFunction(name, arity))
            m_functions.emplace_back(name, arity);
    rebuildFunctionModel();
    if (SetupFile* file = m_logger.setupFile())
        m_mathInfo->unitSystem = std::const_pointer_cast<ulvo::units::UnitSystem>(file->unitSystem());
    if (!m_mathInfo->unitSystem)
        m_mathInfo->unitSystem = std::make_shared<ulvo::units::UnitSystem>();
}

void MathCompiler::readChannelNames(const std::vector<Item>& channels, std::size_t entered,
                                    std::vector<std::string>& names)
{
    // Reading the names is most of the table; each chunk is entered as soon as it is read.
    names.resize(channels.size());
    const auto chunkOf = [count = channels.size()](std::size_t chunk)
    { return std::pair(chunk * kCoNamesPerChunk, std::min(count, (chunk + 1) * kCoNamesPerChunk)); };
    ChunkedRead reading((channels.size() + kCoNamesPerChunk - 1) / kCoNamesPerChunk,
                        [&](std::size_t chunk)
                        {
                            for (auto [i, end] = chunkOf(chunk); i < end; ++i)
                                names[i] = channels[i].name();
                        },
                        channels.size() >= kCoNamesReadAhead);
    reading.finish(
        [&](std::size_t chunk)
        {
            for (auto [i, end] = chunkOf(chunk); i < std::min(end, entered); ++i)
                enterChannelName(std::move(names[i]), channels[i]);
        });
}

void MathCompiler::enterChannelName(std::string&& name, const Item& channel)
{
    if (!name.empty())
        m_channelNames.emplace(std::move(name), channel);
}

// Parsing a logger script reads no channel or function of its context, so their lists are made
// only for those who ask.
const MathInfo& MathCompiler::mathInfo() const
{
    for (; m_modelFunctions < m_functions.size(); ++m_modelFunctions)
    {
        const auto& [name, arity] = m_functions[m_modelFunctions];
        m_functionModel->append(
            ulvo::RCPtrConst<MathFunction>(new MathFunction(name, name, nullptr, arity, ulvo::String())));
    }
    if (!m_channelInfos)
    {
        m_channelInfos = true;
        std::vector<const std::string*> names;
        names.reserve(m_channelNames.size());
        for (const auto& entry : m_channelNames)
            names.push_back(&entry.first);
        std::sort(names.begin(), names.end(), [](const auto* a, const auto* b) { return *a < *b; });
        for (const std::string* name : names)
        {
            auto info = std::make_shared<LogChannelInfo>();
            info->name = ulvo::fromUtf8(name->c_str());
            m_mathInfo->channels.push_back(info);
        }
    }
    return *m_mathInfo;
}

void MathCompiler::rebuildFunctionModel()
{
    m_functionModel = ulvo::RCPtr<ConstMathFunctionModel>(new ConstMathFunctionModel);
    m_modelFunctions = 0;
    m_mathInfo->functions = m_functionModel;
}

void MathCompiler::addFunction(const ulvo::String& name, int arity)
{
    m_functions.emplace_back(name, arity);
}

bool MathCompiler::hasMathsScaling(const Item& item)
{
    return item.type() == kCoTidMathsChannel || Item::hasMathsSensor(item.handle());
}

// Text conversion is most of reading a script, and every pass reads each one again.
const MathCompiler::StoredScript* MathCompiler::storedScript(const Item& item)
{
    const BL5_Item handle = item.handle();
    const std::optional<std::string_view> stored = coStoredScript(handle);
    if (!stored)
        return nullptr;
    const auto [at, added] = m_scripts.try_emplace(handle);
    if (added || at->second.stored != *stored)
        decodeScript(handle, *stored, at->second, m_wideScratch);
    return &at->second;
}

void MathCompiler::decodeScript(BL5_Item handle, std::string_view stored, StoredScript& entry,
                                std::u16string& scratch)
{
    entry.stored.assign(stored);
    const bool present = Brindle5::Item::getUtf16(handle, kCoVidScript, scratch);
    entry.forceCompile = present && scratch.starts_with(kForceCompileMarker);
    entry.text =
        std::make_shared<const ulvo::String>(present ? Brindle5::fromUtf16(scratch) : ulvo::String());
}

MathCompiler::SharedText MathCompiler::readScriptOf(const Item& item,
                                                    std::vector<std::pair<BL5_Item, StoredScript>>& stored,
                                                    std::u16string& scratch)
{
    const auto textOf = [&stored, &scratch](const Item& from)
    {
        const std::optional<std::string_view> bytes = coStoredScript(from.handle());
        if (!bytes)
            return std::make_shared<const ulvo::String>(coScriptText(from));
        StoredScript& entry = stored.emplace_back(from.handle(), StoredScript()).second;
        decodeScript(from.handle(), *bytes, entry, scratch);
        return entry.text;
    };
    SharedText text = textOf(item);
    if (text->empty())
        text = textOf(item.reference(kCoScalingSlot));
    return text;
}

void MathCompiler::readPresentScripts(const Item* begin, const Item* end, PresentScripts::Chunk& chunk)
{
    std::u16string scratch;
    for (const Item* maths = begin; maths != end; ++maths)
        if (maths->valueOr<std::uint8_t>(VID_PRESENT, 0) != 0)
        {
            SharedText text = readScriptOf(*maths, chunk.stored, scratch);
            chunk.texts.emplace_back(maths->handle(), std::move(text), maths->name());
        }
}

MathCompiler::SharedText MathCompiler::scriptText(const Item& item)
{
    if (const StoredScript* script = storedScript(item))
        return script->text;
    return std::make_shared<const ulvo::String>(coScriptText(item));
}

MathCompiler::SharedText MathCompiler::scriptOf(const Item& item)
{
    SharedText text = scriptText(item);
    if (text->empty())
        text = scriptText(item.reference(kCoScalingSlot));
    return text;
}

void MathCompiler::reset()
{
    m_plannedCalls.clear();
    m_units.clear();
    m_unitsByItem.clear();
    m_unitsByName.clear();
    resetKeepingUnits();
}

void MathCompiler::resetKeepingUnits()
{
    const bool hadTables = !m_tables.empty();
    m_result = true;
    m_reusableUnits = 0;
    m_code.clear();
    m_inProgress.clear();
    m_indexProperties.clear();
    m_tables.clear();
    m_tablesByItem.clear();
    m_tablesByDigest.clear();
    m_tablesByName.clear();
    // Function tables go with the blob; only then is the function list rebuilt.
    const auto table = [](const auto& f) { return ulvo::startsWith(f.first, L"__ft_"); };
    if (hadTables)
    {
        m_functions.erase(std::remove_if(m_functions.begin(), m_functions.end(), table), m_functions.end());
        rebuildFunctionModel();
    }
}

void MathCompiler::reportResult(const GenerationResult& result, const Item& item)
{
    if (result.ok)
        return;
    addErrorIssue(*m_issues, *result.message, item);
    m_result = false;
}

void MathCompiler::reportGeneration(const GenerationResult& result, const CompileUnit& unit)
{
    if (!result.ok)
        reportResult(GenerationResult::failure(ulvo::translate("Compiling Channel '%0': %1")
                                                   .arg(ulvo::fromUtf8(unit.name.c_str()))
                                                   .arg(*result.message)),
                     unit.item);
}

const MathCompilerDataStoreRead* MathCompiler::readNamed(const ulvo::String& name) const
{
    // A read is named after its place among the reads, written without leading zeros.
    const std::wstring_view text(name.wx_str(), name.length());
    if (!text.starts_with(kCoReadPrefix) || text.size() == kCoReadPrefix.size())
        return nullptr;
    const std::wstring_view digits = text.substr(kCoReadPrefix.size());
    if (digits.size() > 1 && digits.front() == L'0')
        return nullptr;
    std::size_t place = 0;
    for (const wchar_t digit : digits)
    {
        if (!coIsDigit(digit) || place >= m_reads.size())
            return nullptr;
        place = place * 10 + static_cast<std::size_t>(digit - L'0');
    }
    return place < m_reads.size() ? m_reads[place].get() : nullptr;
}

const MathCompilerFunctionTable* MathCompiler::tableNamed(const ulvo::String& name) const
{
    const auto found = m_tablesByName.find(name);
    return found == m_tablesByName.end() ? nullptr : found->second;
}

CompileUnit* MathCompiler::findUnit(const Item& item)
{
    const auto found = m_unitsByItem.find(item.handle());
    return found == m_unitsByItem.end() ? nullptr : found->second;
}

CompileUnit* MathCompiler::findUnitByName(std::string_view name)
{
    const auto found = m_unitsByName.find(name);
    return found == m_unitsByName.end() ? nullptr : found->second.first;
}

MathCompiler::ParsedText MathCompiler::parseText(const SharedText& text, const std::string& name,
                                                 std::pmr::memory_resource* room) const
{
    ParsedText parsed;
    parsed.text = text;
    parsed.name = name;
    // A helper's trees lie one after another in its room, in the order the walk takes them.
    parsed.script = room ? std::allocate_shared<LoggerMathsScript>(
                               std::pmr::polymorphic_allocator<LoggerMathsScript>(room), name, room)
                         : std::make_shared<LoggerMathsScript>(name);
    parsed.status = parsed.script->parse(*text, m_mathInfo.get());
    std::shared_ptr<CompileReferences> references = coReferencesOf(*parsed.script);
    // The channel names never change while the compiler lives.
    for (const std::string& scaled : references->scaled)
    {
        const auto found = m_channelNames.find(scaled);
        references->scaledChannels.push_back(found == m_channelNames.end() ? Item() : found->second);
    }
    parsed.references = std::move(references);
    if (room)
    {
        parsed.unitScript = parsed.script;
        parsed.unitReferences = parsed.references;
    }
    return parsed;
}

struct MathCompiler::ParseAhead
{
    static constexpr std::size_t kBatch = 16;
    struct Pending
    {
        SharedText text;
        std::string name;
        std::optional<ParsedText> parsed;
    };

    // The pass that needs a text takes a helper's tree once the helper is done with it, and
    // otherwise parses the text itself, so it never waits for a helper: one just started can
    // stall for milliseconds in a fresh process. A helper that loses the text drops its tree.
    enum State : std::uint8_t
    {
        Waiting,
        Parsing,
        Parsed,
        Taken
    };

    // Input texts the dependency walk puts off, handed on while it goes on: once the maths texts
    // are parsed the round's own thread parses them, where it would otherwise sit idle.
    struct Inputs
    {
        std::size_t first = 0;
        // In the walk's list, which grows no further while a batch is out.
        const std::pair<CompileUnit*, SharedText>* texts = nullptr;
        std::vector<std::optional<ParsedText>> parsed;
    };

    std::vector<Pending> pending;
    std::unordered_map<BL5_Item, std::size_t> places;
    std::unique_ptr<std::atomic<std::uint8_t>[]> states;
    std::unique_ptr<ulvo::HelperThreads> helpers;
    // One for each thread of the helpers' runs, the calling thread first.
    std::vector<TreeRoom*> rooms;
    // The inputs each thread reads, apart from the trees that later passes walk.
    std::vector<TreeRoom*> inputRooms;
    std::mutex inputsMutex;
    std::condition_variable inputsHanded;
    std::deque<Inputs> handed;
    std::vector<Inputs> parsedInputs;
    bool inputsClosed = false;
    // Set first, so a batch being parsed is left where it is too: the caller waits for one parse
    // at most.
    std::atomic<bool> inputsEnding = false;
    // Whether the helpers read the inputs of what they parse: not where the walk's datastores
    // could run out, as only the walk in its turn sees an index that means none.
    bool readsInputs = false;
    // Batches under way on the helpers, each of which may read the storage.
    std::atomic<int> readers = 0;
    // Once set, no helper reads the storage again.
    std::atomic<bool> mathsParsed = false;
    std::thread round;

    // The inputs not parsed by then are left to the caller, who parses them with the helpers.
    void endRound()
    {
        inputsEnding.store(true, std::memory_order_relaxed);
        {
            const std::lock_guard lock(inputsMutex);
            inputsClosed = true;
        }
        inputsHanded.notify_all();
        if (round.joinable())
            round.join();
    }

    ~ParseAhead() { endRound(); }
};

bool MathCompiler::collectPending(ParseAhead& ahead)
{
    // Read while the compiler was made; a compile after others reads them again.
    if (std::optional<PresentScripts> scripts = std::exchange(m_presentScripts, std::nullopt);
        scripts && m_parsed.empty())
    {
        // Their tables are made once, at the size they take.
        std::size_t stored = 0;
        std::size_t texts = 0;
        for (const PresentScripts::Chunk& chunk : scripts->chunks)
        {
            stored += chunk.stored.size();
            texts += chunk.texts.size();
        }
        m_scripts.reserve(m_scripts.size() + stored);
        ahead.places.reserve(texts);
        ahead.pending.reserve(texts);
        for (PresentScripts::Chunk& chunk : scripts->chunks)
            for (auto& [handle, script] : chunk.stored)
                m_scripts.try_emplace(handle, std::move(script));
        for (PresentScripts::Chunk& chunk : scripts->chunks)
            for (auto& [handle, text, name] : chunk.texts)
                if (ahead.places.emplace(handle, ahead.pending.size()).second)
                    ahead.pending.push_back({std::move(text), std::move(name), std::nullopt});
        return true;
    }
    try
    {
        for (const Item& maths : coChildrenOf(m_logger, kCoTidMathsChannel))
            if (maths.valueOr<std::uint8_t>(VID_PRESENT, 0) != 0 && !m_parsed.count(maths.handle()) &&
                ahead.places.emplace(maths.handle(), ahead.pending.size()).second)
                ahead.pending.push_back({scriptOf(maths), maths.name(), std::nullopt});
    }
    catch (...)
    {
        // The passes read the same items in their turn and fail there as before.
        return false;
    }
    return true;
}

void MathCompiler::parseAhead()
{
    auto ahead = std::make_unique<ParseAhead>();
    if (!collectPending(*ahead))
        return;
    const std::size_t batches = (ahead->pending.size() + ParseAhead::kBatch - 1) / ParseAhead::kBatch;
    const std::size_t helpers =
        std::min<std::size_t>({batches > 0 ? batches - 1 : 0, kCoParseHelpers,
                               std::max(2u, std::thread::hardware_concurrency()) - 2});
    if (helpers == 0)
        return;
    ahead->readsInputs = m_logger.childCount(TID_DATASTORE) + m_channelNames.size() < 0xFFFF;
    try
    {
        ahead->states = std::make_unique<std::atomic<std::uint8_t>[]>(ahead->pending.size());
        ahead->helpers = std::make_unique<ulvo::HelperThreads>(helpers);
        m_treeRooms.reserve(m_treeRooms.size() + 2 * (helpers + 1));
        for (std::size_t thread = 0; thread <= helpers; ++thread)
        {
            ahead->rooms.push_back(m_treeRooms.emplace_back(std::make_unique<TreeRoom>()).get());
            ahead->inputRooms.push_back(m_treeRooms.emplace_back(std::make_unique<TreeRoom>()).get());
        }
        ParseAhead& at = *ahead;
        const std::size_t share = ahead->pending.size() / (helpers + 1) * kCoHeapPerParse;
        ahead->round = std::thread(
            [this, &at, batches, share]
            {
                at.helpers->runOnThreads(batches,
                                         [this, &at, share](std::size_t batch, std::size_t thread)
                                         {
                                             reserveThreadHeap(share);
                                             parseBatch(at, batch, thread);
                                         });
                at.mathsParsed.store(true, std::memory_order_release);
                parseHandedInputs(at);
            });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the passes parse each text in their turn.
        return;
    }
    m_ahead = std::move(ahead);
}

void MathCompiler::parseBatch(ParseAhead& ahead, std::size_t batch, std::size_t thread) const
{
    // Counted before the claims, so that a walk that has claimed every text and then counts no
    // reader knows that none is left.
    ahead.readers.fetch_add(1);
    const std::size_t end = std::min(ahead.pending.size(), (batch + 1) * ParseAhead::kBatch);
    for (std::size_t i = batch * ParseAhead::kBatch; i < end; ++i)
        if (std::uint8_t state = ParseAhead::Waiting;
            ahead.states[i].compare_exchange_strong(state, ParseAhead::Parsing))
            parseClaimed(ahead, i, thread);
    ahead.readers.fetch_sub(1, std::memory_order_release);
}

void MathCompiler::parseClaimed(ParseAhead& ahead, std::size_t index, std::size_t thread) const
{
    ParseAhead::Pending& pending = ahead.pending[index];
    try
    {
        pending.parsed = parseText(pending.text, pending.name, ahead.rooms[thread]);
        if (ahead.readsInputs)
            pending.parsed->inputs = readInputsAhead(*pending.parsed->references, ahead.inputRooms[thread]);
    }
    catch (...)
    {
        // Parsed again in its turn, where the failure is reported as before.
        pending.parsed.reset();
    }
    std::uint8_t parsing = ParseAhead::Parsing;
    if (!ahead.states[index].compare_exchange_strong(parsing, ParseAhead::Parsed, std::memory_order_release))
        pending.parsed.reset();
}

void MathCompiler::endReadsAhead()
{
    ParseAhead& ahead = *m_ahead;
    for (std::size_t i = 0; i < ahead.pending.size(); ++i)
    {
        std::uint8_t state = ParseAhead::Waiting;
        ahead.states[i].compare_exchange_strong(state, ParseAhead::Taken);
    }
    // A text taken while a helper parses it is still being read.
    while (ahead.readers.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

void MathCompiler::deferWrite(const Item& item, std::uint16_t programIndex)
{
    m_deferredWrites.push_back({item, programIndex, nullptr, Item(), 0});
}

void MathCompiler::applyDeferredWrites()
{
    if (!m_writesDeferred)
        return;
    m_writesDeferred = false;
    endReadsAhead();
    for (const DeferredWrite& write : std::exchange(m_deferredWrites, {}))
        if (write.read)
            write.read->settle(write.owner, datastoreIndexOf(write.owner, write.ownerSize));
        else
            write.item.setInt16(kCoVidProgramIndex, write.programIndex);
}

std::shared_ptr<const MathCompiler::InputsAhead>
MathCompiler::readInputsAhead(const CompileReferences& references, std::pmr::memory_resource* room)
{
    if (!room)
        room = std::pmr::get_default_resource();
    const std::vector<Item>& channels = references.scaledChannels;
    auto inputs = std::allocate_shared<InputsAhead>(std::pmr::polymorphic_allocator<InputsAhead>(room));
    inputs->reserve(channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i)
    {
        InputAhead& input = inputs->emplace_back(room);
        // A channel named again is compiled by then.
        if (channels[i].handle() &&
            std::find(channels.begin(), channels.begin() + i, channels[i]) == channels.begin() + i)
            readInputAhead(channels[i], input);
    }
    return inputs;
}

std::optional<MathCompiler::ParsedText> MathCompiler::takeParsedAhead(BL5_Item item)
{
    if (!m_ahead)
        return std::nullopt;
    const auto found = m_ahead->places.find(item);
    if (found == m_ahead->places.end())
        return std::nullopt;
    return takeParsedAt(found->second);
}

std::optional<MathCompiler::ParsedText> MathCompiler::takeParsedAt(std::size_t place)
{
    std::atomic<std::uint8_t>& state = m_ahead->states[place];
    std::uint8_t now = ParseAhead::Waiting;
    if (state.compare_exchange_strong(now, ParseAhead::Taken))
        return std::nullopt;
    if (now == ParseAhead::Parsing && state.compare_exchange_strong(now, ParseAhead::Taken))
        return std::nullopt;
    if (now == ParseAhead::Taken)
        return std::nullopt;
    state.store(ParseAhead::Taken, std::memory_order_relaxed);
    std::optional<ParsedText> parsed = std::move(m_ahead->pending[place].parsed);
    m_ahead->pending[place].parsed.reset();
    if (parsed)
        parsed->ahead = true;
    return parsed;
}

std::optional<MathCompiler::ParsedText> MathCompiler::takeReadAhead(BL5_Item item)
{
    const auto found = m_ahead->places.find(item);
    // Only this thread takes a text.
    if (found == m_ahead->places.end() ||
        m_ahead->states[found->second].load(std::memory_order_relaxed) == ParseAhead::Taken)
        return std::nullopt;
    if (std::optional<ParsedText> parsed = takeParsedAt(found->second))
        return parsed;
    const ParseAhead::Pending& pending = m_ahead->pending[found->second];
    ParsedText parsed = parseText(pending.text, pending.name);
    parsed.inputs = readInputsAhead(*parsed.references);
    return parsed;
}

std::jthread MathCompiler::freeParsedAheadLater()
{
    endParseAhead();
    std::vector<std::shared_ptr<const void>> trees;
    trees.reserve(5 * m_parsed.size() + 2 * m_units.size());
    for (auto& entry : m_parsed)
        if (entry.second.ahead)
        {
            trees.push_back(std::move(entry.second.script));
            trees.push_back(std::move(entry.second.references));
            trees.push_back(std::move(entry.second.inputs));
            trees.push_back(std::move(entry.second.unitScript));
            trees.push_back(std::move(entry.second.unitReferences));
        }
    std::unique_ptr<ulvo::HelperThreads> helpers = std::move(m_endedHelpers);
    const bool freeingThread = !trees.empty() || helpers;
    for (const CompileUnitPtr& unit : m_units)
        if (unit && freeingThread)
        {
            // Moved rather than reset: their counts are dropped on the freeing thread too, as
            // the trees they count are far from this core.
            trees.push_back(std::move(unit->script));
            trees.push_back(std::move(unit->references));
        }
        else if (unit)
        {
            unit->script.reset();
            unit->references.reset();
        }
    if (!freeingThread)
        return {};
    // Every tree a helper made is among those above, so their rooms go after them.
    struct Freed
    {
        std::vector<std::unique_ptr<TreeRoom>> rooms;
        std::vector<std::shared_ptr<const void>> trees;
    };
    auto freed = std::make_unique<Freed>(Freed{std::exchange(m_treeRooms, {}), std::move(trees)});
    try
    {
        return std::jthread(
            [freed = std::move(freed), helpers = std::move(helpers)]() mutable
            {
                freed->trees.clear();
                freed.reset();
                helpers.reset();
            });
    }
    catch (const std::system_error&)
    {
        // Freed here, as without helpers.
        return {};
    }
}

void MathCompiler::parseHandedInputs(ParseAhead& ahead) const
{
    std::unique_lock lock(ahead.inputsMutex);
    for (;;)
    {
        ahead.inputsHanded.wait(lock, [&ahead] { return ahead.inputsClosed || !ahead.handed.empty(); });
        if (ahead.inputsClosed)
            return;
        ParseAhead::Inputs inputs = std::move(ahead.handed.front());
        ahead.handed.pop_front();
        lock.unlock();
        inputs.parsed.resize(kCoInputsPerHandOn);
        for (std::size_t i = 0; i < kCoInputsPerHandOn && !ahead.inputsEnding.load(std::memory_order_relaxed);
             ++i)
        {
            try
            {
                const auto& [unit, text] = inputs.texts[i];
                inputs.parsed[i] = parseText(text, unit->name, ahead.rooms.front());
            }
            catch (...)
            {
                // Parsed again in its turn, where the failure is reported as before.
            }
        }
        lock.lock();
        ahead.parsedInputs.push_back(std::move(inputs));
    }
}

void MathCompiler::deferInput(CompileUnit* unit, const SharedText& text)
{
    // The round's thread may read the list until the round ends; it must not move meanwhile.
    if (m_deferredInputs.size() == m_deferredInputs.capacity())
        m_ahead->endRound();
    m_deferredInputs.emplace_back(unit, text);
    if (m_deferredInputs.size() % kCoInputsPerHandOn != 0)
        return;
    ParseAhead::Inputs inputs;
    inputs.first = m_deferredInputs.size() - kCoInputsPerHandOn;
    inputs.texts = m_deferredInputs.data() + inputs.first;
    {
        const std::lock_guard lock(m_ahead->inputsMutex);
        if (m_ahead->inputsClosed)
            return;
        m_ahead->handed.push_back(std::move(inputs));
    }
    m_ahead->inputsHanded.notify_one();
}

void MathCompiler::endParseAhead() noexcept
{
    if (!m_ahead)
        return;
    m_ahead->endRound();
    // Idle now; their threads are joined when the compiler goes or with the trees it frees.
    m_endedHelpers = std::move(m_ahead->helpers);
    m_ahead.reset();
}

ulvo::HelperThreads* MathCompiler::idleHelpers()
{
    if (!m_ahead)
        return nullptr;
    m_ahead->endRound();
    return m_ahead->helpers.get();
}

const MathCompiler::InputsAhead* MathCompiler::parseUnit(CompileUnit& unit, const SharedText& text,
                                                         std::optional<ParsedText>* ahead)
{
    ParsedText& parsed = m_parsed[unit.item.handle()];
    bool fresh = false;
    if (!parsed.script && ahead && *ahead)
    {
        // Its nodes are left where the helper made them: the helpers generate it. Its text is
        // `text`, which the move may empty, and needs no comparing.
        parsed = std::move(**ahead);
        fresh = true;
    }
    else
    {
        if (!parsed.script)
            if (std::optional<ParsedText> taken = takeParsedAhead(unit.item.handle()))
            {
                parsed = std::move(*taken);
                fresh = true;
            }
        // What an earlier operation's parse read may have changed since.
        if (!parsed.script || (parsed.text != text && *parsed.text != *text) || parsed.name != unit.name)
        {
            parsed = parseText(text, unit.name);
            if (m_readAhead)
                parsed.inputs = readInputsAhead(*parsed.references);
            fresh = true;
        }
    }
    unit.script = parsed.unitScript ? std::move(parsed.unitScript) : parsed.script;
    const MathCompileStatus& status = parsed.status;
    unit.parseFailed = !status.ok;
    if (!status.ok)
        reportResult(GenerationResult::failure(status.message), unit.item);
    unit.references = parsed.unitReferences ? std::move(parsed.unitReferences) : parsed.references;
    return fresh && m_readAhead ? parsed.inputs.get() : nullptr;
}

void MathCompiler::compileChannel(const Item& item)
{
    compileChannel(item, nullptr);
}

void MathCompiler::compileChannel(const Item& item, const InputAhead* input)
{
    // Most calls name a channel compiled already: its node need not be fetched.
    if (findUnit(item))
        return;
    input = m_readAhead && input && input->known ? input : nullptr;
    // A present maths channel's name and text were read with its parse.
    std::optional<ParsedText> ahead = m_readAhead && !input ? takeReadAhead(item.handle()) : std::nullopt;
    // Any other channel is read as it is once everything put off is written.
    if (!ahead && !input)
        applyDeferredWrites();
    if (!ahead && !input && !item.isAttached())
        return;
    if (m_inProgress.count(item.handle()))
    {
        addErrorIssue(*m_issues,
                      ulvo::translate("Maths Compiler: Circular dependency detected for channel '%0'")
                          .arg(ulvo::fromUtf8(item.name().c_str())),
                      item);
        return;
    }
    m_inProgress.insert(item.handle());
    CompileUnitPtr unit(new (m_unitRoom.allocate(sizeof(CompileUnit), alignof(CompileUnit))) CompileUnit());
    if (ahead)
        unit->name = ahead->name;
    else if (input)
        unit->name.assign(input->name);
    else
        unit->name = item.name();
    unit->item = item;
    const bool scripted = ahead || (!input && hasMathsScaling(item));
    unit->readsInput = scripted && !ahead && item.type() != kCoTidMathsChannel;
    // A text parsed ahead is used where it lies, its count left to the thread that made it.
    SharedText read;
    if (!ahead)
        read = scripted ? scriptOf(item) : cachedInputExpression(*unit, input);
    const SharedText& text = ahead ? ahead->text : read;
    if (!scripted && text->empty())
    {
        m_inProgress.erase(item.handle());
        return;
    }
    if (m_deferInputs && !scripted && coNamesNoChannel(*text))
    {
        deferInput(unit.get(), text);
        addUnit(std::move(unit));
        m_inProgress.erase(item.handle());
        return;
    }
    const InputsAhead* inputs = parseUnit(*unit, text, &ahead);
    const CompileReferences& references = *unit->references;
    for (std::size_t i = 0; i < references.scaled.size(); ++i)
    {
        if (const Item& channel = references.scaledChannels[i]; channel.handle())
            compileChannel(channel, inputs ? &(*inputs)[i] : nullptr);
        else
            addErrorIssue(*m_issues,
                          ulvo::translate("Maths Compiler: Channel '%0': could not find input '%1'")
                              .arg(ulvo::fromUtf8(unit->name.c_str()))
                              .arg(ulvo::fromUtf8(references.scaled[i].c_str())),
                          item);
    }
    addUnit(std::move(unit));
    m_inProgress.erase(item.handle());
}

void MathCompiler::addUnit(CompileUnitPtr unit)
{
    const auto index = ulvo::narrow_cast<std::uint16_t>(m_units.size());
    if (m_writesDeferred)
        deferWrite(unit->item, index);
    else
        unit->item.setInt16(kCoVidProgramIndex, index);
    keepUnit(std::move(unit));
}

void MathCompiler::keepUnit(CompileUnitPtr unit)
{
    unit->programIndex = ulvo::narrow_cast<std::uint16_t>(m_units.size());
    CompileUnit* entry = unit.get();
    m_units.push_back(std::move(unit));
    m_unitsByItem[entry->item.handle()] = entry;
    if (const auto [named, added] = m_unitsByName.try_emplace(entry->name, NamedUnits{entry, entry}); !added)
    {
        named->second.last->sameName = entry;
        named->second.last = entry;
    }
}

void MathCompiler::forgetInputs(CompileUnit& unit)
{
    unit.inputs.clear();
    unit.inputsKnown = false;
}

std::vector<CompileUnitPtr> MathCompiler::takeReusableUnits()
{
    std::vector<CompileUnitPtr> kept;
    for (std::size_t i = 0; i < m_reusableUnits; ++i)
    {
        CompileUnitPtr& unit = m_units[i];
        unit->sameName = nullptr;
        forgetInputs(*unit);
        kept.push_back(std::move(unit));
    }
    return kept;
}

void MathCompiler::collectIndexPropertiesOf(const Item& item, const Class* itemClass)
{
    // A channel compiled later writes its index again.
    if (BL5_valueHandle(item.handle(), kCoVidProgramIndex) && !findUnit(item))
        BL5_deleteValue(item.handle(), kCoVidProgramIndex);
    collectIndexProperties(item, itemClass);
}

void MathCompiler::collectIndexPropertiesUnder(const Item& item, const Schema* schema, const Class* itemClass)
{
    collectIndexPropertiesOf(item, itemClass);
    if (!itemClass)
    {
        collectIndexPropertiesBelowClassless(item, schema);
        return;
    }
    forEachChildOfAttached(item.handle(),
                           [&](BL5_Item handle)
                           {
                               if (const Item child(handle); child.isAttached())
                                   collectIndexPropertiesUnder(
                                       child, schema, schema ? schema->classOf(child, itemClass) : nullptr);
                           });
}

// Below an item without a class only a class name gives one, and an item with neither a class, a
// program index nor a script has nothing to collect: the storage hands out only the others.
void MathCompiler::collectIndexPropertiesBelowClassless(const Item& item, const Schema* schema)
{
    struct Walk
    {
        MathCompiler* compiler;
        const Schema* schema;
    } walk{this, schema};
    const std::uint16_t vids[] = {VID_CLASS_NAME, kCoVidProgramIndex, kCoVidScript};
    BL5_visitItemsWith(
        item.handle(), vids, static_cast<int>(std::size(vids)), nullptr, 0,
        [](void* context, BL5_Item handle, std::uint16_t)
        {
            const auto& [compiler, schema] = *static_cast<Walk*>(context);
            const Item child(handle);
            if (const Class* named = schema ? schema->classOf(child, nullptr) : nullptr)
            {
                compiler->collectIndexPropertiesUnder(child, schema, named);
                return 1;
            }
            compiler->collectIndexPropertiesOf(child, nullptr);
            return 0;
        },
        &walk);
}

bool MathCompiler::findsNoIndexWork(const Item& item, const Schema* schema, const Class* itemClass) const
{
    if (!findsNoIndexWorkOn(item, itemClass))
        return false;
    if (!itemClass)
        return findsNoIndexWorkBelowClassless(item, schema);
    bool idle = true;
    forEachChildOfAttached(item.handle(),
                           [&](BL5_Item handle)
                           {
                               if (const Item child(handle); idle && child.isAttached())
                                   idle = findsNoIndexWorkAt(child, schema, itemClass);
                           });
    return idle;
}

bool MathCompiler::findsNoIndexWorkAt(const Item& child, const Schema* schema, const Class* parentClass) const
{
    if (parentClass)
        return findsNoIndexWork(child, schema, schema ? schema->classOf(child, parentClass) : nullptr);
    // As the storage's walk below an item without a class hands the child out.
    if (const Class* named = schema ? schema->classOf(child, nullptr) : nullptr)
        return findsNoIndexWork(child, schema, named);
    return findsNoIndexWorkOn(child, nullptr) && findsNoIndexWorkBelowClassless(child, schema);
}

bool MathCompiler::findsNoIndexWorkBelowClassless(const Item& item, const Schema* schema) const
{
    struct Walk
    {
        const MathCompiler* compiler;
        const Schema* schema;
        bool idle;
    } walk{this, schema, true};
    const std::uint16_t vids[] = {VID_CLASS_NAME, kCoVidProgramIndex, kCoVidScript};
    BL5_visitItemsWith(
        item.handle(), vids, static_cast<int>(std::size(vids)), nullptr, 0,
        [](void* context, BL5_Item handle, std::uint16_t)
        {
            auto& [compiler, schema, idle] = *static_cast<Walk*>(context);
            const Item child(handle);
            if (const Class* named = schema ? schema->classOf(child, nullptr) : nullptr)
            {
                idle = idle && compiler->findsNoIndexWork(child, schema, named);
                return 1;
            }
            idle = idle && compiler->findsNoIndexWorkOn(child, nullptr);
            return 0;
        },
        &walk);
    return walk.idle;
}

// As collectIndexPropertiesOf would find it: an index to drop, a property to collect or a
// script that asks to be compiled is work.
bool MathCompiler::findsNoIndexWorkOn(const Item& item, const Class* itemClass) const
{
    const BL5_Item handle = item.handle();
    const bool compiled = m_unitsByItem.count(handle) != 0;
    if (BL5_valueHandle(handle, kCoVidProgramIndex) && !compiled)
        return false;
    if (itemClass && itemClass->properties)
        for (const PropertyPtr& property : *itemClass->properties)
            if (property && property->vid >= kCoFirstIndexVid && property->vid <= kCoLastIndexVid &&
                property->referenceSlot != 0)
                return false;
    if (compiled || !BL5_valueHandle(handle, kCoVidScript))
        return true;
    if (const auto found = m_scripts.find(handle); found != m_scripts.end())
        if (const std::optional<std::string_view> stored = coStoredScript(handle))
            return found->second.stored == *stored && !found->second.forceCompile;
    std::u16string script;
    return !(Brindle5::Item::getUtf16(handle, kCoVidScript, script) &&
             script.starts_with(kForceCompileMarker));
}

void MathCompiler::collectIndexProperties(const Item& item)
{
    collectIndexProperties(item, item.schemaClass());
}

void MathCompiler::collectIndexProperties(const Item& item, const Class* itemClass)
{
    if (itemClass && itemClass->properties)
        for (const PropertyPtr& property : *itemClass->properties)
        {
            if (!property || property->vid < kCoFirstIndexVid || property->vid > kCoLastIndexVid ||
                property->referenceSlot == 0)
                continue;
            item.deleteValue(property->vid);
            if (const Item target = item.reference(static_cast<std::uint16_t>(property->referenceSlot));
                coIsLive(target))
                m_indexProperties.push_back({item, property->vid, target});
        }
    // Compared as stored, so no item's script is converted just to read its first characters.
    // Most items have no script at all.
    if (!BL5_valueHandle(item.handle(), kCoVidScript))
        return;
    if (const auto found = m_scripts.find(item.handle()); found != m_scripts.end())
    {
        // Read again unless the stored bytes are still those of the last reading.
        const StoredScript* script = storedScript(item);
        if (script && script->forceCompile)
            compileChannel(item);
        if (script)
            return;
    }
    std::u16string script;
    if (Brindle5::Item::getUtf16(item.handle(), kCoVidScript, script) &&
        script.starts_with(kForceCompileMarker))
        compileChannel(item);
}

bool MathCompiler::compileAll()
{
    parseAhead();
    // The full compile below finds nearly everything the dependency pass would report again:
    // only what it does not repeat is kept.
    IssueList dependencyIssues;
    {
        IssueList* issues = m_issues;
        m_issues = &dependencyIssues;
        try
        {
            updateDependencies();
        }
        catch (...)
        {
            m_issues = issues;
            throw;
        }
        m_issues = issues;
    }
    const std::size_t firstCompileIssue = m_issues->issues().size();
    if (m_reusableUnits == m_units.size())
    {
        // Every unit stays where it is, under the item and name it was registered with, as
        // registering them again in their order would leave them.
        for (const CompileUnitPtr& unit : m_units)
            forgetInputs(*unit);
        resetKeepingUnits();
    }
    else
    {
        std::vector<CompileUnitPtr> kept = takeReusableUnits();
        reset();
        // The units go back in their order, so their items hold the indices the update wrote;
        // the walk for index properties below drops the indices of channels no longer compiled.
        for (CompileUnitPtr& unit : kept)
            keepUnit(std::move(unit));
    }
    for (const Item& maths : coChildrenOf(m_logger, kCoTidMathsChannel))
        if (maths.valueOr<std::uint8_t>(VID_PRESENT, 0) != 0)
            compileChannel(maths);
    m_indexProperties.clear();
    const auto format = m_logger.valueOr<std::uint16_t>(kCoVidSetupFormat, 0);
    const bool logGroupsCompile = format == 1 || format == 2;
    std::optional<GeneratedPrograms> generated;
    if (m_logger.isAttached())
    {
        const Schema* schema = m_logger.compiledSchema();
        const Class* loggerClass = m_logger.schemaClass();
        // Most walks find nothing to do: the programs are generated meanwhile.
        if (!logGroupsCompile)
            generated = generateBesideIndexWalk(schema, loggerClass);
        if (!generated)
            collectIndexPropertiesUnder(m_logger, schema, loggerClass);
    }
    const std::vector<IndexProperty> properties = m_indexProperties;
    for (const IndexProperty& property : properties)
        compileChannel(property.target);
    if (logGroupsCompile)
        for (const Item& group : coChildrenOf(m_logger, kCoTidLogGroup))
            for (const Item& source : coChildrenOf(group, kCoTidSourceReference))
                if (const Item logged = source.reference(1); coIsLive(logged))
                    compileChannel(logged);
    if (generated)
        placePrograms(*generated);
    else
        generatePrograms();
    for (const IndexProperty& property : properties)
    {
        if (!coIsLive(property.item))
            continue;
        if (const CompileUnit* unit = findUnit(property.target); unit && unit->generated)
            property.item.setInt16(property.vid, *unit->programIndex);
    }
    std::vector<std::uint32_t> starts;
    for (const CompileUnitPtr& unit : m_units)
        starts.push_back(unit->programStart.value_or(0));
    writeMathsCode(m_logger, m_code, starts);
    m_inputTexts.clear();
    endParseAhead();
    addUnrepeatedIssues(dependencyIssues, firstCompileIssue);
    return m_result;
}

// A channel only the dependency pass compiles, such as a scaled channel nothing logs, is
// reported by that pass alone. What the full compile compiled again it reported itself: that
// pass knew the types of the programs it calls.
void MathCompiler::addUnrepeatedIssues(const IssueList& dependencyIssues, std::size_t firstCompileIssue)
{
    const std::deque<Issue>& compiled = m_issues->issues();
    std::vector<const Issue*> unrepeated;
    for (const Issue& issue : dependencyIssues.issues())
        if (issue.item.handle() && !findUnit(issue.item) &&
            std::none_of(compiled.begin() + static_cast<std::ptrdiff_t>(firstCompileIssue), compiled.end(),
                         [&issue](const Issue& again)
                         { return again.item == issue.item && again.text == issue.text; }))
            unrepeated.push_back(&issue);
    for (const Issue* issue : unrepeated)
        m_issues->add(*issue);
}

void MathCompiler::updateDependencies()
{
    const std::unique_ptr<SetupUndoScope> scope = openDependencyUpdateScope(m_logger);
    // Every channel is compiled once for the whole pass; dependency references never change
    // what a channel compiles to.
    reset();
    m_inputTexts.clear();
    const std::size_t compileIssues = m_compileIssues;
    std::vector<Item> present;
    for (const Item& maths : coChildrenOf(m_logger, kCoTidMathsChannel))
        if (maths.valueOr<std::uint8_t>(VID_PRESENT, 0) != 0)
            present.push_back(maths);
    // The logged channels' inputs are parsed together on the helpers once every maths channel
    // is walked: nothing in the walk waits for them.
    m_deferInputs = m_ahead != nullptr;
    // While the helpers read the inputs of the texts they parse, the walk writes nothing.
    m_writesDeferred = m_ahead && m_ahead->readsInputs;
    m_readAhead = m_writesDeferred;
    // Room for an input of every channel the logger holds, so the list does not move under the
    // round's thread that parses it.
    if (m_deferInputs)
        m_deferredInputs.reserve(m_channelNames.size());
    try
    {
        // Every present channel lies in the logger's file: it is found once, not for each one.
        SetupFile* file = m_logger.setupFile();
        for (const Item& maths : present)
        {
            // The rest of the walk writes as it goes.
            if (m_writesDeferred && m_ahead->mathsParsed.load(std::memory_order_acquire))
                applyDeferredWrites();
            compileForDependencies(maths, file);
        }
        applyDeferredWrites();
    }
    catch (...)
    {
        // The units they belong to go with the next reset.
        m_deferInputs = false;
        if (m_ahead)
            m_ahead->endRound();
        m_deferredInputs.clear();
        m_readAhead = false;
        // What was put off before the failure is written still; a write that fails failed first.
        applyDeferredWrites();
        throw;
    }
    m_readAhead = false;
    m_deferInputs = false;
    parseDeferredInputs();
    writePresentDependencies(present);
    // The full compile starts with these channels and would make the same units of them: their
    // texts and inputs read nothing the update writes. Without an issue or a function table,
    // compiling them again would report nothing and rebuild no state either.
    if (m_compileIssues == compileIssues && m_tables.empty())
        m_reusableUnits = m_units.size();
    for (const Item& channel : coChildrenOf(m_logger, kCoTidChannel))
        updateDependenciesOf(channel);
    scope->close();
}

void MathCompiler::writeDependencies(const Item& item, const std::vector<Item>& dependencies, bool held)
{
    const std::unique_ptr<SetupUndoScope> scope = openDependencyUpdateScope(item);
    const std::size_t count = std::min(dependencies.size(), kCoDependencyLimit);
    if (dependencies.size() > kCoDependencyLimit)
        m_callerIssues->add(Issue(ulvo::translate("Maths channel '%0' depends on more than 64 channels")
                                      .arg(ulvo::fromUtf8(item.name().c_str())),
                                  item, ulvo::logging::Level::Warning));
    if (!held)
    {
        for (std::size_t i = 0; i < count; ++i)
            item.setReference(static_cast<std::uint16_t>(i + 1), dependencies[i]);
        coRemoveReferencesFrom(item, static_cast<std::uint16_t>(count + 1));
    }
    scope->close();
}

bool MathCompiler::updateChannelDependencies(const Item& channel)
{
    reset();
    m_inputTexts.clear();
    return updateDependenciesOf(channel);
}

bool MathCompiler::updateDependenciesOf(const Item& channel)
{
    if (!hasMathsScaling(channel))
        return true;
    compileForDependencies(channel, channel.setupFile());
    return writeDependenciesOf(channel);
}

void MathCompiler::compileForDependencies(const Item& channel, SetupFile* file)
{
    SetupUndoScope scope(file);
    if (scope.canOpen())
        scope.open();
    const std::size_t issues = m_issues->issues().size();
    compileChannel(channel);
    m_compileIssues += m_issues->issues().size() - issues;
    scope.close();
}

void MathCompiler::parseDeferredInputs()
{
    const std::vector<std::pair<CompileUnit*, SharedText>> inputs = std::exchange(m_deferredInputs, {});
    if (inputs.empty())
        return;
    std::vector<std::optional<ParsedText>> parsed(inputs.size());
    // The helpers have ended their own round, and with it the parses of the inputs handed on:
    // every maths channel's parse was taken in the walk.
    ulvo::HelperThreads* helpers = idleHelpers();
    std::size_t left = inputs.size();
    for (ParseAhead::Inputs& handed : std::exchange(m_ahead->parsedInputs, {}))
        for (std::size_t i = 0; i < handed.parsed.size() && handed.first + i < inputs.size(); ++i)
            if (handed.parsed[i] && handed.parsed[i]->text == inputs[handed.first + i].second)
            {
                parsed[handed.first + i] = std::move(handed.parsed[i]);
                --left;
            }
    m_ahead->handed.clear();
    constexpr std::size_t batch = ParseAhead::kBatch;
    if (left > 0)
        helpers->runOnThreads(
            (inputs.size() + batch - 1) / batch,
            [this, &inputs, &parsed, &rooms = m_ahead->rooms](std::size_t task, std::size_t thread)
            {
                for (std::size_t i = task * batch; i < std::min(inputs.size(), (task + 1) * batch); ++i)
                {
                    if (parsed[i])
                        continue;
                    try
                    {
                        parsed[i] = parseText(inputs[i].second, inputs[i].first->name, rooms[thread]);
                    }
                    catch (...)
                    {
                        // Parsed again below, where the failure is reported as before.
                    }
                }
            });
    const std::size_t issues = m_issues->issues().size();
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        const auto& [unit, text] = inputs[i];
        if (parsed[i])
        {
            ParsedText& entry = m_parsed[unit->item.handle()];
            entry = std::move(*parsed[i]);
            entry.ahead = true;
        }
        parseUnit(*unit, text, nullptr);
    }
    m_compileIssues += m_issues->issues().size() - issues;
}

MathCompileStatus parseStep(CompileUnit& unit, const ulvo::String& text, const MathInfo* context)
{
    unit.script = std::make_shared<LoggerMathsScript>(unit.name);
    const MathCompileStatus status = unit.script->parse(text, context);
    unit.references = coReferencesOf(*unit.script);
    unit.parseFailed = !status.ok;
    return status;
}

void walkIndexProperties(MathCompiler& compiler, const Item& item)
{
    visitItems(item, [&compiler](const Item& each) { compiler.collectIndexProperties(each); });
}

} // namespace ryn::kps
