#pragma once
// One merged definition extension: what the binary definition does not carry (connectors with
// their pins, timers, switches, A2D inputs, PWM outputs, system constants, the option filters of
// each resource kind, functions and function templates), read from jsonx files in order, a later
// file adding to and overriding an earlier one.
#include "ulvocom_extensionfilesource.h"
#include "ulvocom_patternregex.h"
#include "ulvocom_patterntree.h"
#include "ulvocom_pinfilters.h"

#include "ulvo_parser_diagnostic.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulvocom
{

class EcuObject;

class ZorAzaExtension final : public IPinFilters
{
public:
    // Loads beyond these are refused, so that files including each other end.
    static constexpr std::size_t kMaxIncludeDepth = 255;
    static constexpr std::size_t kMaxSources = 1000;
    static constexpr std::uint64_t kMaxFileSize = 16u << 20;
    // Nested includes hold their texts at once; past this total a file is refused.
    static constexpr std::uint64_t kMaxHeldBytes = 64u << 20;
    static constexpr std::size_t kMaxGeneratedFunctions = 10000;

    enum class PinDirection : std::int32_t
    {
        In = 0,
        Out = 1,
        InOut = 2,
        Unknown = 3
    };
    enum class PinShape : std::int32_t
    {
        None = 0,
        Rect = 1,
        RoundRect = 2,
        Circle = 3
    };
    enum class WirePattern : std::int32_t
    {
        Solid = 0,
        Diagonal = 1,
        Transverse = 2,
        Longitudinal = 3,
        Line = 4
    };

    struct Point
    {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Size
    {
        double width = 0;
        double height = 0;
        bool operator==(const Size&) const = default;
    };
    // Red, green, blue and alpha bytes.
    using Colour = std::uint32_t;
    using OptionalInt = std::optional<std::int32_t>;

    struct Expression
    {
        std::string text;
        ulvo::parsers::SourceLocation location;
    };
    struct PinFunction
    {
        std::string func;
        Expression expr;
        std::string option;
    };
    struct Wire
    {
        std::vector<Colour> colours;
        std::vector<std::int32_t> widths;
        WirePattern pattern = WirePattern::Solid;
        std::string text;
    };
    struct DiagramItem
    {
        std::string id;
        PinShape shape = PinShape::Rect;
        double radius = 0;
        double strokeWidth = 1.0;
        bool fill = false;
        Point pos;
        Size size;
        std::string comment;
    };
    struct ConnectorSection;
    struct Pin
    {
        std::weak_ptr<ConnectorSection> section;
        std::string id;
        std::string func;
        PinDirection dir = PinDirection::Unknown;
        OptionalInt pwm;
        OptionalInt outPin;
        OptionalInt swt;
        OptionalInt a2d;
        OptionalInt timer;
        std::int32_t pullup = 0;
        std::string pullupScript;
        std::string mux;
        Point pos;
        Size size;
        PinShape shape = PinShape::None;
        std::string comment;
        Wire wire;
        std::vector<PinFunction> usedIf;

        // "A2D A05, Timer T2"; made on first use.
        const ulvo::String& resourceText() const;
        // "A05, T2".
        const ulvo::String& resourceTextShort() const;

    private:
        mutable ulvo::String m_resources;
        mutable ulvo::String m_resourcesShort;
    };
    struct Connector;
    struct ConnectorSection
    {
        std::weak_ptr<Connector> connector;
        std::string id;
        Point pos;
        Point pinOffset;
        Size size;
        std::string comment;
        std::vector<std::shared_ptr<Pin>> pins;
        std::vector<std::shared_ptr<DiagramItem>> diagram;
    };
    struct Connector
    {
        std::string id;
        std::string part;
        std::string comment;
        Point pos;
        Size size;
        std::vector<std::shared_ptr<ConnectorSection>> sections;
    };
    struct DefaultPin
    {
        Size size{1.0, 1.0};
        PinShape shape = PinShape::Circle;
    };
    struct Timer
    {
        std::int32_t id = 0;
        std::int32_t tcAlias = 0;
        bool valid = true;
        std::string name;
        std::string comment;
        std::vector<std::string> channels;
    };
    struct Switch
    {
        std::int32_t id = 0;
        bool valid = true;
        std::string channel;
        std::string comment;
    };
    struct A2D
    {
        std::int32_t id = 0;
        std::string channel;
        std::string name;
        std::int32_t pullup = 0;
        std::string pullupScript;
        std::string comment;
    };
    struct PWM
    {
        std::int32_t id = 0;
        OptionalInt outPin;
        std::string comment;
    };
    struct SystemConstant
    {
        std::string id;
        std::string value;
    };
    // The six exclusion lists of an enabling condition and the item lists of a function share
    // this order: options, tables, maps, channels, objects, functions.
    struct EnableIf
    {
        Expression expr;
        std::string option;
        std::array<std::vector<std::string>, 6> exclude;
    };
    struct Function
    {
        std::string id;
        std::string name;
        std::string comment;
        std::string help;
        EnableIf enableIf;
        std::vector<std::string> options;
        std::vector<std::string> tables;
        std::vector<std::string> maps;
        std::vector<std::string> channels;
        std::vector<std::string> objects;
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
        std::vector<std::string> locals;
        std::vector<std::string> functions;
    };
    struct FunctionTemplate
    {
        std::string id;
        // Made from the id once the template is read; none for an id that does not compile.
        std::shared_ptr<const PatternRegex> regex;
        Function prototype;
    };

    // Which definition items select a resource of one kind: names matching an include pattern
    // and no exclude pattern, or sharing memory with such an item.
    class ItemFilter
    {
    public:
        bool matches(const EcuObject& item) const;
        bool matchesDirectly(const EcuObject& item) const;
        // The compiled sets are made again from the lists at the next use.
        void reset();

        std::vector<ulvo::String> include;
        std::vector<ulvo::String> exclude;

    private:
        static void compile(const std::vector<ulvo::String>& patterns, PatternTree& tree);
        static bool named(const PatternTree& tree, const EcuObject& item);
        mutable PatternTree m_include;
        mutable PatternTree m_exclude;
        mutable bool m_compiled = false;
    };
    enum FilterKind : std::size_t
    {
        kSwitchInputs,
        kA2dOptions,
        kPwmOptions,
        kOutPinOptions,
        kTimerOptions,
        kFilterCount
    };

    ZorAzaExtension();
    ~ZorAzaExtension();

    // Parses a source held in memory; false once any error was reported in this extension.
    bool loadSource(std::string_view text, const std::string& displayPath);
    bool loadSource(const ExtensionFileSource& source);
    // Reads a file from disk: regular files up to 16 MiB only.
    bool loadFile(const std::string& path);

    const ulvo::parsers::ListReporter& reporter() const { return m_reporter; }
    ulvo::parsers::ListReporter& reporter() { return m_reporter; }
    const std::vector<std::string>& includedPaths() const { return m_includedPaths; }

    const std::set<std::string>& ecuFamilies() const { return m_ecuFamilies; }
    const std::vector<std::shared_ptr<Connector>>& connectors() const { return m_connectors; }
    const DefaultPin& defaultPin() const { return m_defaultPin; }
    const std::vector<std::shared_ptr<Timer>>& timers() const { return m_timers; }
    const std::vector<std::shared_ptr<Switch>>& switches() const { return m_switches; }
    const std::vector<std::shared_ptr<A2D>>& a2ds() const { return m_a2ds; }
    const std::vector<std::shared_ptr<PWM>>& pwms() const { return m_pwms; }
    const std::vector<std::shared_ptr<SystemConstant>>& systemConstants() const { return m_systemConstants; }
    const ItemFilter& filter(FilterKind kind) const { return m_filters[kind]; }
    const std::vector<std::shared_ptr<Function>>& functions() const { return m_functions; }
    const std::vector<std::shared_ptr<FunctionTemplate>>& functionTemplates() const { return m_templates; }
    // The functions read and those generated from templates for the names they list.
    const std::vector<std::shared_ptr<Function>>& allFunctions() const { return m_allFunctions; }

    // The first pin, by connector, section and pin order, carrying the resource number.
    const Pin* findPinByA2d(std::int32_t number) const;
    const Pin* findPinBySwitch(std::int32_t number) const;
    const Pin* findPinByPwm(std::int32_t number) const;
    const Pin* findPinByOutPin(std::int32_t number) const;
    const A2D* findA2d(std::int32_t id) const;

    bool selects(PinSelector kind, const EcuObject& item) const override;

private:
    friend class ExtensionReader;
    struct Frame
    {
        std::string path;
        bool onDisk = false;
    };

    bool parse(std::string text, const std::string& path, bool onDisk);
    void include(const std::string& path);
    void report(const std::string& message, std::int32_t code = ulvo::parsers::kInternalError);
    void finish();
    void linkParents();
    void sharePullups();
    void expandTemplates();
    std::shared_ptr<Function> instantiate(const FunctionTemplate& pattern, const std::string& name);
    const Pin* findPin(OptionalInt Pin::*field, std::int32_t number) const;

    std::set<std::string> m_ecuFamilies;
    std::vector<std::shared_ptr<Connector>> m_connectors;
    DefaultPin m_defaultPin;
    std::vector<std::shared_ptr<Timer>> m_timers;
    std::vector<std::shared_ptr<Switch>> m_switches;
    std::vector<std::shared_ptr<A2D>> m_a2ds;
    std::vector<std::shared_ptr<PWM>> m_pwms;
    std::vector<std::shared_ptr<SystemConstant>> m_systemConstants;
    std::array<ItemFilter, kFilterCount> m_filters;
    std::vector<std::shared_ptr<Function>> m_functions;
    std::vector<std::shared_ptr<FunctionTemplate>> m_templates;
    std::vector<std::shared_ptr<Function>> m_allFunctions;

    ulvo::parsers::ListReporter m_reporter;
    std::vector<std::string> m_includedPaths;
    std::vector<Frame> m_frames;
    std::size_t m_sourceCount = 0;
    std::uint64_t m_heldBytes = 0;
    bool m_sourceLimitReported = false;
};

using ZorAzaExtensionPtr = std::shared_ptr<const ZorAzaExtension>;

// A fresh extension over the definition's sources, then the calibration's, in order. Exceptions
// that reading raises (an unknown pin direction, a bad pattern) end up in its reporter.
std::shared_ptr<ZorAzaExtension>
buildExtension(const std::vector<ExtensionFileSourcePtr>& definitionSources,
               const std::vector<ExtensionFileSourcePtr>& calibrationSources);

} // namespace ulvocom
