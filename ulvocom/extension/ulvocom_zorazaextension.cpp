#include "ulvocom_zorazaextension.h"

#include "ulvocom_ecuobject.h"
#include "ulvocom_extensionreader.h"
#include "ulvocom_ort.h"

#include "ulvo_exception.h"
#include "ulvo_parser_sourcestack.h"
#include "ulvo_stringarg.h"

#include <deque>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace ulvocom
{
namespace
{

using Ext = ZorAzaExtension;

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

// Only a regular file of a bounded size is read; devices and FIFOs would block or never end.
bool readRegularFile(const std::string& path, std::uint64_t limit, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info = {};
    bool ok =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= limit;
    if (ok)
    {
        out.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (ok && done < out.size())
        {
            const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
            ok = got > 0;
            done += ok ? static_cast<std::size_t>(got) : 0;
        }
    }
    ::close(fd);
    return ok;
}

template<class Record>
void appendEach(std::vector<std::string>& target, const std::vector<std::string>& source,
                const Record& substitute)
{
    for (const std::string& text : source)
        target.push_back(substitute(text));
}

} // namespace

ZorAzaExtension::ZorAzaExtension() = default;
ZorAzaExtension::~ZorAzaExtension() = default;

bool ZorAzaExtension::loadSource(std::string_view text, const std::string& displayPath)
{
    return parse(std::string(text), displayPath, false);
}

bool ZorAzaExtension::loadSource(const ExtensionFileSource& source)
{
    return loadSource(source.content(), ulvo::toUtf8(source.displayPath()));
}

bool ZorAzaExtension::loadFile(const std::string& path)
{
    if (m_frames.size() > kMaxIncludeDepth)
    {
        report("EDX include recursion limit reached (255)");
        return false;
    }
    std::string text;
    if (!readRegularFile(path, kMaxFileSize, text))
    {
        report(ulvo::toUtf8(ulvo::translate(L"Failed to open file %0").arg(path)),
               ulvo::parsers::kFailedToOpenFile);
        return false;
    }
    return parse(std::move(text), path, true);
}

bool ZorAzaExtension::parse(std::string text, const std::string& path, bool onDisk)
{
    if (m_sourceCount >= kMaxSources || m_heldBytes + text.size() > kMaxHeldBytes)
    {
        if (!m_sourceLimitReported)
            report("EDX include limit reached");
        m_sourceLimitReported = true;
        return false;
    }
    ++m_sourceCount;
    m_heldBytes += text.size();
    m_frames.push_back({path, onDisk});
    const auto leave = [this, size = text.size()]
    {
        m_frames.pop_back();
        m_heldBytes -= size;
    };
    try
    {
        ulvo::parsers::SourceStack stack;
        stack.pushSourceInPlace(text.data(), text.data() + text.size(), path);
        ulvo::parsers::lang_jsonx::Parser parser(stack, &m_reporter);
        ExtensionReader(*this, text, path, stack).readRoot(parser);
        if (m_frames.size() == 1)
            finish();
    }
    catch (...)
    {
        leave();
        throw;
    }
    leave();
    return m_reporter.ok();
}

void ZorAzaExtension::include(const std::string& path)
{
    if (m_frames.empty())
        return report("EDX include without parent file");
    const Frame& parent = m_frames.back();
    // A source kept in memory has no folder on disk, whatever its path once was.
    if (!parent.onDisk || (!isAbsolute(path) && !isAbsolute(parent.path)))
        return report("EDX include: parent file is not on disk");
    const std::string resolved =
        isAbsolute(path) ? path
                         : ulvo::parsers::resolveSourceName(ulvo::parsers::sourceFolder(parent.path), path);
    m_includedPaths.push_back(resolved);
    loadFile(resolved);
}

void ZorAzaExtension::report(const std::string& message, std::int32_t code)
{
    m_reporter.report(
        ulvo::parsers::Diagnostic(ulvo::toUtf8(ulvo::translate(ulvo::fromUtf8(message.c_str()))), code, {}));
}

void ZorAzaExtension::finish()
{
    linkParents();
    sharePullups();
    expandTemplates();
    for (ItemFilter& filter : m_filters)
        filter.reset();
}

void ZorAzaExtension::linkParents()
{
    for (const auto& connector : m_connectors)
        for (const auto& section : connector->sections)
        {
            section->connector = connector;
            for (const auto& pin : section->pins)
                pin->section = section;
        }
}

void ZorAzaExtension::sharePullups()
{
    for (const auto& connector : m_connectors)
        for (const auto& section : connector->sections)
            for (const auto& pin : section->pins)
            {
                if (!pin->a2d)
                    continue;
                const auto a2d = std::find_if(m_a2ds.begin(), m_a2ds.end(),
                                              [&](const auto& entry) { return entry->id == *pin->a2d; });
                if (a2d == m_a2ds.end())
                    continue;
                if (pin->pullup != 0 || !pin->pullupScript.empty())
                {
                    (*a2d)->pullup = pin->pullup;
                    (*a2d)->pullupScript = pin->pullupScript;
                }
                else if ((*a2d)->pullup != 0 || !(*a2d)->pullupScript.empty())
                {
                    pin->pullup = (*a2d)->pullup;
                    pin->pullupScript = (*a2d)->pullupScript;
                }
            }
}

void ZorAzaExtension::expandTemplates()
{
    NarrowPatternTree tree;
    std::unordered_map<NarrowPatternTree::Id, const FunctionTemplate*> byPattern;
    for (const auto& pattern : m_templates)
        byPattern[tree.add(pattern->id)] = pattern.get();
    std::unordered_map<std::string, std::shared_ptr<Function>> byId;
    std::deque<std::shared_ptr<Function>> queue;
    for (const auto& function : m_functions)
    {
        byId.emplace(function->id, function);
        queue.push_back(function);
    }
    m_allFunctions = m_functions;
    std::size_t generated = 0;
    while (!queue.empty())
    {
        const std::shared_ptr<Function> function = queue.front();
        queue.pop_front();
        for (const std::string& name : function->functions)
        {
            if (byId.count(name) != 0 || tree.isEmpty())
                continue;
            const auto found = byPattern.find(tree.match(name));
            if (found == byPattern.end())
                continue;
            if (generated == kMaxGeneratedFunctions)
                return report("EDX function template limit reached");
            if (auto made = instantiate(*found->second, name))
            {
                ++generated;
                byId.emplace(name, made);
                queue.push_back(made);
                m_allFunctions.push_back(std::move(made));
            }
        }
    }
}

std::shared_ptr<ZorAzaExtension::Function> ZorAzaExtension::instantiate(const FunctionTemplate& pattern,
                                                                        const std::string& name)
{
    boost::smatch groups;
    std::string problem;
    if (!pattern.regex || !pattern.regex->match(name, groups, &problem))
    {
        if (!problem.empty())
            m_reporter.report(ulvo::parsers::Diagnostic(std::move(problem), ulvo::parsers::kWarning, {}));
        return nullptr;
    }
    const auto substitute = [&](const std::string& text) { return PatternRegex::format(groups, text); };
    const Function& prototype = pattern.prototype;
    auto made = std::make_shared<Function>();
    made->id = name;
    made->name = substitute(prototype.name);
    made->comment = substitute(prototype.comment);
    made->help = substitute(prototype.help);
    made->enableIf = prototype.enableIf;
    made->enableIf.expr.text = substitute(prototype.enableIf.expr.text);
    made->enableIf.option = substitute(prototype.enableIf.option);
    appendEach(made->options, prototype.options, substitute);
    appendEach(made->channels, prototype.channels, substitute);
    appendEach(made->tables, prototype.tables, substitute);
    appendEach(made->maps, prototype.maps, substitute);
    appendEach(made->objects, prototype.objects, substitute);
    appendEach(made->outputs, prototype.outputs, substitute);
    appendEach(made->functions, prototype.functions, substitute);
    return made;
}

const ZorAzaExtension::Pin* ZorAzaExtension::findPin(OptionalInt Pin::*field, std::int32_t number) const
{
    for (const auto& connector : m_connectors)
        for (const auto& section : connector->sections)
            for (const auto& pin : section->pins)
                if ((*pin).*field == number)
                    return pin.get();
    return nullptr;
}

const ZorAzaExtension::Pin* ZorAzaExtension::findPinByA2d(std::int32_t number) const
{
    return findPin(&Pin::a2d, number);
}

const ZorAzaExtension::Pin* ZorAzaExtension::findPinBySwitch(std::int32_t number) const
{
    return findPin(&Pin::swt, number);
}

const ZorAzaExtension::Pin* ZorAzaExtension::findPinByPwm(std::int32_t number) const
{
    return findPin(&Pin::pwm, number);
}

const ZorAzaExtension::Pin* ZorAzaExtension::findPinByOutPin(std::int32_t number) const
{
    return findPin(&Pin::outPin, number);
}

const ZorAzaExtension::A2D* ZorAzaExtension::findA2d(std::int32_t id) const
{
    for (const auto& a2d : m_a2ds)
        if (a2d->id == id)
            return a2d.get();
    return nullptr;
}

bool ZorAzaExtension::selects(PinSelector kind, const EcuObject& item) const
{
    return m_filters[static_cast<std::size_t>(kind)].matches(item);
}

const ulvo::String& ZorAzaExtension::Pin::resourceText() const
{
    if (m_resources.empty())
    {
        const std::pair<const OptionalInt*, const wchar_t*> parts[] = {{&a2d, L"A2D A%0"},
                                                                       {&pwm, L"PWM P%0"},
                                                                       {&outPin, L"Out Pin O%0"},
                                                                       {&swt, L"Switch S%0"},
                                                                       {&timer, L"Timer T%0"}};
        for (const auto& [number, text] : parts)
        {
            if (!*number)
                continue;
            if (!m_resources.empty())
                m_resources += L", ";
            m_resources += ulvo::translate(text).arg(**number, number == &a2d ? 2 : 0, 10, L'0');
        }
    }
    return m_resources;
}

const ulvo::String& ZorAzaExtension::Pin::resourceTextShort() const
{
    if (m_resourcesShort.empty())
    {
        const std::pair<const OptionalInt*, const wchar_t*> parts[] = {
            {&a2d, L"A%0"}, {&pwm, L"P%0"}, {&outPin, L"O%0"}, {&swt, L"S%0"}, {&timer, L"T%0"}};
        for (const auto& [number, text] : parts)
        {
            if (!*number)
                continue;
            if (!m_resourcesShort.empty())
                m_resourcesShort += L", ";
            m_resourcesShort += ulvo::translate(text).arg(**number, number == &a2d ? 2 : 0, 10, L'0');
        }
    }
    return m_resourcesShort;
}

void ZorAzaExtension::ItemFilter::compile(const std::vector<ulvo::String>& patterns, PatternTree& tree)
{
    tree.clear();
    for (const ulvo::String& pattern : patterns)
        tree.add(pattern.ToStdWstring());
}

void ZorAzaExtension::ItemFilter::reset()
{
    m_compiled = false;
    m_include.clear();
    m_exclude.clear();
}

// The item's name or one of its old names matches a pattern of the tree.
bool ZorAzaExtension::ItemFilter::named(const PatternTree& tree, const EcuObject& item)
{
    if (tree.isEmpty())
        return false;
    if (tree.match(item.name().ToStdWstring()) != 0)
        return true;
    for (std::uint32_t i = 0; i < item.oldNameCount(); ++i)
        if (tree.match(item.oldName(i).ToStdWstring()) != 0)
            return true;
    return false;
}

bool ZorAzaExtension::ItemFilter::matchesDirectly(const EcuObject& item) const
{
    if (!m_compiled)
    {
        compile(include, m_include);
        compile(exclude, m_exclude);
        m_compiled = true;
    }
    return !named(m_exclude, item) && named(m_include, item);
}

bool ZorAzaExtension::ItemFilter::matches(const EcuObject& item) const
{
    if (matchesDirectly(item))
        return true;
    // Excluded by name, an item is never selected through the items sharing its memory.
    const Ort* definition = item.owner();
    if (!definition || named(m_exclude, item))
        return false;
    for (const EcuObject* other : definition->itemsOverlapping(item.dataRef()))
        if (other != &item && matchesDirectly(*other))
            return true;
    return false;
}

std::shared_ptr<ZorAzaExtension> buildExtension(const std::vector<ExtensionFileSourcePtr>& definitionSources,
                                                const std::vector<ExtensionFileSourcePtr>& calibrationSources)
{
    auto extension = std::make_shared<ZorAzaExtension>();
    for (const auto* sources : {&definitionSources, &calibrationSources})
        for (const ExtensionFileSourcePtr& source : *sources)
        {
            if (!source)
                continue;
            try
            {
                extension->loadSource(*source);
            }
            catch (const std::exception& e)
            {
                const auto* own = dynamic_cast<const ulvo::Exception*>(&e);
                extension->reporter().report(
                    ulvo::parsers::Diagnostic(own ? ulvo::toUtf8(own->message()) : std::string(e.what()),
                                              ulvo::parsers::kInternalError, {}));
            }
        }
    return extension;
}

} // namespace ulvocom
