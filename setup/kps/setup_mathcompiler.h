#pragma once
// Compiles the maths of a schema-based setup into the logger's stack-machine programs: which
// channels need a program, their order and indices, the input expressions of logged channels,
// the code itself, and the dependency references of maths channels.
#include "setup_item.h"
#include "setup_mathblocks.h"
#include "setup_mathcode.h"
#include "setup_mathgenerator.h"
#include "setup_treeroom.h"

#include "maths_functionmodel.h"
#include "maths_loggerscript.h"
#include "maths_mathinfo.h"

#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ulvo
{
class HelperThreads;
}

namespace ryn::kps
{

class IssueList;

// The channels a parsed text names.
struct CompileReferences
{
    // Scaled references in tree order; raw ones never cause a compile.
    std::vector<std::string> scaled;
    // The channel each scaled reference names; null where no channel has the name.
    std::vector<Item> scaledChannels;
    // Every channel the text names, in source order.
    std::vector<std::string> source;
};

struct CompileUnit
{
    std::string name;
    Item item;
    std::shared_ptr<LoggerMathsScript> script;
    std::shared_ptr<const CompileReferences> references;
    std::optional<std::uint32_t> programStart;
    std::optional<std::uint16_t> programIndex;
    std::optional<MathValueType> resultType;
    bool generated = false;
    bool parseFailed = false;
    // The next unit of the same name, in the order they were made.
    CompileUnit* sameName = nullptr;
    // The units the scaled references compiled to, once this unit and they are done.
    std::vector<CompileUnit*> inputs;
    bool inputsKnown = false;
    // Generating may register the item's datastore read: its text is a sensor's script.
    bool readsInput = false;
};

// Units take their room from their compiler, which gives it back all at once.
struct CompileUnitEnd
{
    void operator()(CompileUnit* unit) const { unit->~CompileUnit(); }
};
using CompileUnitPtr = std::unique_ptr<CompileUnit, CompileUnitEnd>;

// "rational1(x, a, b, c, d)", or the text alone for the identity.
ulvo::String rational1Text(const ulvo::String& expression, const RationalScaling& scaling);
// Ten significant digits, the shortest form, always with "." as the decimal point.
std::string mathsNumberText(double value);

class MathCompiler
{
public:
    // The logger's sample-format carriers in the storage's order, in two parts found elsewhere
    // meanwhile: the names of the first are read while the rest is still being found.
    struct CarrierParts
    {
        std::function<std::vector<Item>()> takeFirst;
        std::function<std::vector<Item>()> takeRest;
    };

    MathCompiler(const Item& loggerItem, IssueList& issues);
    // The compiler starts reading the scripts before it takes the carriers.
    MathCompiler(const Item& loggerItem, IssueList& issues, CarrierParts carriers);
    ~MathCompiler();
    MathCompiler(const MathCompiler&) = delete;
    MathCompiler& operator=(const MathCompiler&) = delete;

    // True when no parse or generation failure was reported; the code is stored either way.
    bool compileAll();
    // Once the compile is done: the syntax trees the helpers made are freed, and the helpers
    // ended, on a thread of their own while the caller goes on; none is started when there is
    // nothing to free or end.
    std::jthread freeParsedAheadLater();
    void updateDependencies();
    bool updateChannelDependencies(const Item& channel);
    // The item's class as its schema gives it.
    void collectIndexProperties(const Item& item);
    void collectIndexProperties(const Item& item, const Class* itemClass);
    const MathInfo& mathInfo() const;
    const CodeBytes& code() const { return m_code; }

    // Inputs.
    std::uint16_t sourceDatastoreIndex(const Item& channel);
    ulvo::String dataStoreReadFor(const Item& channel);
    ulvo::String functionTableFor(const Item& tableItem);
    ulvo::String inputExpression(const CompileUnit& unit);

    // The registered reads and tables of "__dsr_N" and "__ft_N"; null for other names.
    const MathCompilerDataStoreRead* readNamed(const ulvo::String& name) const;
    const MathCompilerFunctionTable* tableNamed(const ulvo::String& name) const;

    // Compile steps.
    void compileChannel(const Item& item);
    // Appends the node's code to the blob, outside any unit's program.
    GenerationResult generate(BrindleMath::AstNode* node);
    // Appends the unit's program to the blob and reports a failure; units it calls must have
    // theirs already.
    GenerationResult generateProgram(CompileUnit& unit);
    void reset();
    void reportResult(const GenerationResult& result, const Item& item);
    // A generation failure, named after the unit.
    void reportGeneration(const GenerationResult& result, const CompileUnit& unit);
    CompileUnit* findUnit(const Item& item);
    CompileUnit* findUnitByName(std::string_view name);
    const std::vector<CompileUnitPtr>& units() const { return m_units; }

private:
    struct IndexProperty
    {
        Item item;
        std::uint16_t vid;
        Item target;
    };
    // Texts are shared between the script cache, the helpers and the passes rather than copied;
    // none changes once made, so helpers read one while a pass does.
    using SharedText = std::shared_ptr<const ulvo::String>;
    // What the walk reads of a channel a maths text names, read with the parse: known only for an
    // attached channel without a script, read from its owning source's datastore and scaled
    // linearly at most. A helper's lie in a room of their own, apart from the trees later passes
    // walk, and go with the trees.
    struct InputAhead
    {
        explicit InputAhead(std::pmr::memory_resource* room) : name(room), tail(room) {}

        bool known = false;
        // How many "rational1(" open the text before the read; `tail` closes them.
        std::uint8_t wraps = 0;
        std::uint16_t ownerSize = 0;
        Item owner;
        std::pmr::string name;
        std::pmr::wstring tail;
    };
    using InputsAhead = std::pmr::vector<InputAhead>;
    // A text parsed once serves every pass of the operation.
    struct ParsedText
    {
        SharedText text;
        std::string name;
        std::shared_ptr<LoggerMathsScript> script;
        MathCompileStatus status;
        std::shared_ptr<const CompileReferences> references;
        // For each scaled reference, read before the dependency walk writes anything.
        std::shared_ptr<const InputsAhead> inputs;
        // The unit's shares of the script and the references, made where they were parsed: the
        // unit takes them as they are, writing no count of memory another thread last wrote.
        std::shared_ptr<LoggerMathsScript> unitScript;
        std::shared_ptr<const CompileReferences> unitReferences;
        // Made on a helper thread.
        bool ahead = false;
    };
    // A script as read from the item, kept while its stored bytes stay the same.
    struct StoredScript
    {
        std::string stored;
        bool forceCompile = false;
        SharedText text;
    };
    // The present maths channels' scripts as read while the constructor reads the channel names,
    // in chunks of the maths channels: the first parse-ahead's texts, and the scripts read as
    // stored.
    struct PresentScripts
    {
        struct Chunk
        {
            std::vector<std::pair<BL5_Item, StoredScript>> stored;
            std::vector<std::tuple<BL5_Item, SharedText, std::string>> texts;
        };
        std::vector<Chunk> chunks;
        bool complete = false;
    };
    struct ParseAhead;
    // The units compiling one channel alone would make, in that order.
    class AloneUnits;
    // What one maths channel's dependency references come to, found on any thread.
    struct DependencyPlan;
    struct DependencyWork;
    // The units a program calls before it, as the generator's lookups find them; the few units
    // calling more are looked at again.
    struct EarlierCalls
    {
        static constexpr std::size_t kKept = 6;
        bool known = false;
        std::uint32_t count = 0;
        std::uint32_t units[kKept] = {};

        void add(std::uint32_t unit)
        {
            if (count < kKept)
                units[count] = unit;
            ++count;
        }
    };
    // The units a program calls, as generating the programs one after another sees them.
    class OrderedUnits;
    void addUnrepeatedIssues(const IssueList& dependencyIssues, std::size_t firstCompileIssue);

    // Reads the scripts for the parse-ahead while the channel names are read.
    void buildWithScriptsAhead(const CarrierParts& carriers);
    void buildMathInfo(const CarrierParts& carriers, const std::vector<Item>& maths);
    // Reads the channels' names on this thread and another, entering those before `entered` as
    // each chunk is read; the others are left in `names`.
    void readChannelNames(const std::vector<Item>& channels, std::size_t entered,
                          std::vector<std::string>& names);
    void enterChannelName(std::string&& name, const Item& channel);
    void addFunction(const ulvo::String& name, int arity);
    void rebuildFunctionModel();
    void reportInput(const ulvo::String& text, const CompileUnit& unit);
    // The read of the channel whose sources are `owner` alone, when it has a handle.
    ulvo::String dataStoreReadFor(const Item& channel, const Item& owner);
    ulvo::String deferredReadFor(const Item& channel, const InputAhead& input);
    // Sets `index` to the source's datastore, or reports that it has no known size.
    void storeIndexOfSource(const Item& source, std::uint16_t size, const Item& channel,
                            std::uint16_t& index);
    static bool hasMathsScaling(const Item& item);
    SharedText scriptOf(const Item& item);
    const StoredScript* storedScript(const Item& item);
    static void decodeScript(BL5_Item handle, std::string_view stored, StoredScript& entry,
                             std::u16string& scratch);
    // As scriptOf, on any thread: the scripts read as stored go to `stored`, not to the cache.
    static SharedText readScriptOf(const Item& item, std::vector<std::pair<BL5_Item, StoredScript>>& stored,
                                   std::u16string& scratch);
    static void readPresentScripts(const Item* begin, const Item* end, PresentScripts::Chunk& chunk);
    SharedText scriptText(const Item& item);
    // The inputs read with the parse while the walk's writes wait; none otherwise.
    // A parse in `ahead` is of `text`, which may lie in it.
    const InputsAhead* parseUnit(CompileUnit& unit, const SharedText& text, std::optional<ParsedText>* ahead);
    // `input`, when known, holds what the channel's compile would read of the storage.
    void compileChannel(const Item& item, const InputAhead* input);
    // Reads only the text, the name, the context's constants and the channel names, none of
    // which change while the compiler lives: safe on any thread.
    // The tree takes its room from `room` when given one.
    ParsedText parseText(const SharedText& text, const std::string& name,
                         std::pmr::memory_resource* room = nullptr) const;
    // The present maths channels' texts the helpers are to parse; false when one cannot be read.
    bool collectPending(ParseAhead& ahead);
    // Starts parsing the present maths channels' texts on helper threads while the passes run.
    void parseAhead();
    // Parses the batch's pending texts no other thread has begun, and reads their inputs.
    void parseBatch(ParseAhead& ahead, std::size_t batch, std::size_t thread) const;
    void parseClaimed(ParseAhead& ahead, std::size_t index, std::size_t thread) const;
    // Takes every text no helper has begun and waits for the helpers' reads to end.
    void endReadsAhead();
    void deferWrite(const Item& item, std::uint16_t programIndex);
    // Once the helpers read no more, in the order the walk put them off.
    void applyDeferredWrites();
    // On any thread while nothing writes.
    static std::shared_ptr<const InputsAhead> readInputsAhead(const CompileReferences& references,
                                                              std::pmr::memory_resource* room = nullptr);
    static void readInputAhead(const Item& channel, InputAhead& input);
    // The helpers' parse of the item's text once one has finished it; none while none has (the
    // pass parses it itself) or when it was never given to them.
    std::optional<ParsedText> takeParsedAhead(BL5_Item item);
    std::optional<ParsedText> takeParsedAt(std::size_t place);
    // While the walk's writes wait: a present maths channel's parse, the helpers' or made here,
    // with its inputs read; none for another channel or one taken already.
    std::optional<ParsedText> takeReadAhead(BL5_Item item);
    void endParseAhead() noexcept;
    // On the round's thread once its maths texts are parsed: the input texts the walk hands on,
    // until the round ends.
    void parseHandedInputs(ParseAhead& ahead) const;
    // Puts the input's parse off, and hands the latest put-off inputs on once they fill a batch.
    void deferInput(CompileUnit* unit, const SharedText& text);
    // The parse helpers once their own round has ended; none without them.
    ulvo::HelperThreads* idleHelpers();
    SharedText cachedInputExpression(const CompileUnit& unit, const InputAhead* input = nullptr);
    ulvo::String inputExpression(const CompileUnit& unit, const InputAhead& input);
    // `item` and every attached item under it in tree order, each class found from its parent's;
    // drops the program index of each one no unit was made for so far.
    void collectIndexPropertiesUnder(const Item& item, const Schema* schema, const Class* itemClass);
    void collectIndexPropertiesOf(const Item& item, const Class* itemClass);
    void collectIndexPropertiesBelowClassless(const Item& item, const Schema* schema);
    // Gives the unit the next program index, writes it to the item and registers the unit.
    void addUnit(CompileUnitPtr unit);
    // Registers the unit under the next program index, which its item holds already.
    void keepUnit(CompileUnitPtr unit);
    // The units of the last dependency update's maths channels, when the full compile may keep
    // them.
    std::vector<CompileUnitPtr> takeReusableUnits();
    // The full compile settles the unit's inputs again.
    static void forgetInputs(CompileUnit& unit);
    // As reset, but the units and their tables stay.
    void resetKeepingUnits();
    // Writes nothing but the warning for a channel that holds them already.
    void writeDependencies(const Item& item, const std::vector<Item>& dependencies, bool held);
    bool updateDependenciesOf(const Item& channel);
    void compileForDependencies(const Item& channel, SetupFile* file);
    // Once the channel and everything it reads are compiled and parsed.
    bool writeDependenciesOf(const Item& channel);
    // Parses the inputs whose parse was put off, on the helpers, and settles their units in the
    // order they were made.
    void parseDeferredInputs();
    // The units the unit's scaled references compiled to.
    void settleInputsOf(CompileUnit& unit) const;
    GenerationResult generateAfterCallees(const CompileUnit& unit, DependencyWork& work);
    // Reads the units and the trees only: safe on any thread while the units stay.
    // Notes the calls the unit's references make when given where.
    void planDependencies(const Item& channel, DependencyWork& work, DependencyPlan& plan,
                          std::vector<EarlierCalls>* calls = nullptr);
    void applyDependencies(const Item& channel, DependencyPlan& plan);
    // The present maths channels' plans are found on the helpers, then written in their order.
    void writePresentDependencies(const std::vector<Item>& present);
    // In the order of the channels, fetching the channels and the targets a few places on.
    void applyPresentDependencies(const std::vector<Item>& present, std::vector<DependencyPlan>& plans);
    template<class Use>
    void forEachEarlierCall(std::size_t index, Use&& use) const;
    // How deep each unit lies below the first units that call none before them.
    std::vector<std::uint32_t> programLevels(ulvo::HelperThreads& helpers) const;
    // The programs generated on the helpers, not yet placed.
    struct GeneratedPrograms
    {
        std::vector<std::uint32_t> order;
        std::vector<CodeBytes> codes;
        std::vector<std::size_t> ends;
        std::vector<GenerationResult> results;
        std::vector<std::exception_ptr> failures;
    };
    // The helpers when the programs can be generated on them; null when they are generated one
    // after another.
    ulvo::HelperThreads* parallelHelpers();
    // Every unit's program, in the order of the units.
    void generatePrograms();
    GeneratedPrograms generateOnHelpers(ulvo::HelperThreads& helpers);
    void placePrograms(const GeneratedPrograms& programs);
    // The programs, generated on the helpers while a thread of its own asks whether the walk for
    // index properties has anything to do; none when it has, or when they cannot be generated
    // on the helpers.
    std::optional<GeneratedPrograms> generateBesideIndexWalk(const Schema* schema, const Class* loggerClass);
    // Whether that walk would find nothing to change, compile or collect below the item: reads
    // only, on any thread, while no unit is made.
    bool findsNoIndexWork(const Item& item, const Schema* schema, const Class* itemClass) const;
    // At an attached child of an item of `parentClass`, and below it.
    bool findsNoIndexWorkAt(const Item& child, const Schema* schema, const Class* parentClass) const;
    bool findsNoIndexWorkBelowClassless(const Item& item, const Schema* schema) const;
    bool findsNoIndexWorkOn(const Item& item, const Class* itemClass) const;
    // Appends the unit's program and reports its failure.
    void placeProgram(CompileUnit& unit, const CodeBytes& code, std::size_t begin, std::size_t end,
                      const GenerationResult& result);

    Item m_logger;
    IssueList* m_issues;
    // Findings of the dependency pass that the full compile cannot repeat go here.
    IssueList* m_callerIssues;
    ulvo::RCPtr<MathInfo> m_mathInfo;
    std::vector<std::pair<ulvo::String, int>> m_functions;
    ulvo::RCPtr<ConstMathFunctionModel> m_functionModel;
    // How many of the functions the model lists so far.
    mutable std::size_t m_modelFunctions = 0;
    // The helpers' trees, one room for each thread of a parse-ahead: before everything that may
    // hold a tree, so that they go after it.
    std::vector<std::unique_ptr<TreeRoom>> m_treeRooms;
    CodeBytes m_code;
    // Before the units, so that it goes after them.
    TreeRoom m_unitRoom;
    std::vector<CompileUnitPtr> m_units;
    // The tables below live as long as the compiler: their entries take room from one arena, which
    // is freed in a few blocks rather than an entry at a time, blocks the heap hands out without a
    // mapping of their own, so that freeing them unmaps nothing.
    TreeRoom m_tableRoom;
    std::pmr::unordered_map<BL5_Item, CompileUnit*> m_unitsByItem{&m_tableRoom};
    // The first and last units made of each name; the others follow the first through
    // `sameName`.
    struct NamedUnits
    {
        CompileUnit* first;
        CompileUnit* last;
    };
    std::pmr::unordered_map<std::string_view, NamedUnits> m_unitsByName{&m_tableRoom};
    std::pmr::unordered_set<BL5_Item> m_inProgress{&m_tableRoom};
    std::vector<IndexProperty> m_indexProperties;
    std::pmr::unordered_map<std::string, Item> m_channelNames{&m_tableRoom};
    mutable bool m_channelInfos = false;
    std::pmr::unordered_map<BL5_Item, ParsedText> m_parsed{&m_tableRoom};
    std::pmr::unordered_map<BL5_Item, StoredScript> m_scripts{&m_tableRoom};
    // Each script is decoded here first, so reading one allocates only its text.
    std::u16string m_wideScratch;
    std::optional<PresentScripts> m_presentScripts;
    // Input texts of one dependency update and the compile after it: inputs read nothing the
    // update writes.
    std::pmr::unordered_map<BL5_Item, SharedText> m_inputTexts{&m_tableRoom};
    std::size_t m_tableLookups = 0;
    bool m_result = true;
    // The serial passes' alone units, kept between channels for their room.
    std::shared_ptr<DependencyWork> m_dependencyWork;
    // The units' calls as the present channels' plans found them, in the order of the units,
    // while those units stay.
    std::vector<EarlierCalls> m_plannedCalls;
    // While set, an input text that can name no channel is parsed later, with the others.
    bool m_deferInputs = false;
    // While set, the walk takes what the helpers read of its channels before anything was written:
    // the walk writes nothing that changes it.
    bool m_readAhead = false;
    // While set, the helpers may be reading the storage: the walk's writes wait in order.
    bool m_writesDeferred = false;
    struct DeferredWrite
    {
        Item item;
        std::uint16_t programIndex;
        // Settled on the owner's datastore, which is made then if it has none.
        MathCompilerDataStoreRead* read;
        Item owner;
        std::uint16_t ownerSize;
    };
    std::vector<DeferredWrite> m_deferredWrites;
    std::vector<std::pair<CompileUnit*, SharedText>> m_deferredInputs;
    // Issues the dependency update's compiles reported, and how many of its units the full
    // compile keeps.
    std::size_t m_compileIssues = 0;
    std::size_t m_reusableUnits = 0;

    std::vector<std::unique_ptr<MathCompilerDataStoreRead>> m_reads;
    std::pmr::unordered_map<BL5_Item, MathCompilerDataStoreRead*> m_readsByItem{&m_tableRoom};
    std::vector<std::unique_ptr<MathCompilerFunctionTable>> m_tables;
    std::map<BL5_Item, MathCompilerFunctionTable*> m_tablesByItem;
    std::map<std::string, MathCompilerFunctionTable*> m_tablesByDigest;
    std::map<ulvo::String, MathCompilerFunctionTable*> m_tablesByName;
    // Last, so that the helpers are done before anything they read goes.
    std::unique_ptr<ParseAhead> m_ahead;
    std::unique_ptr<ulvo::HelperThreads> m_endedHelpers;
};

// Parses the text into the unit, with the channels it names; their items are the compiler's to
// look up.
MathCompileStatus parseStep(CompileUnit& unit, const ulvo::String& text, const MathInfo* context);
// The compiler's index properties of an item and of every item below it, pre-order.
void walkIndexProperties(MathCompiler& compiler, const Item& item);

} // namespace ryn::kps
