#include "a2limport_model.h"

#include "a2limport_nodes.h"
#include "a2limport_readcheck.h"

#include "a2l_context.h"
#include "a2l_errors.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace A2LImport
{
namespace
{

// The share of a load that reads the file; building the tree takes the rest.
constexpr double kReadShare = 0.6;
constexpr std::size_t kStepsPerProgress = 256;

A2L::File* owningFile(A2L::Object* object)
{
    while (object && (object->type & 0xFFFF) != A2L::File::kTypeCode)
        object = object->parent;
    return static_cast<A2L::File*>(object);
}

int commonState(const Model::Node& parent)
{
    int state = -1;
    for (const auto& child : parent.children())
    {
        if (state >= 0 && child->value->checkState != state)
            return ModelNode::kMixed;
        state = child->value->checkState;
    }
    return state < 0 ? ModelNode::kUnchecked : state;
}

void setSubtreeState(Model::Node& node, int state)
{
    node.value->checkState = state;
    for (const auto& child : node.children())
        setSubtreeState(*child, state);
}

} // namespace

ModelNode::ModelNode(A2L::Object* object, ulvo::String identifier, ulvo::String longIdentifier)
    : object(object), identifier(std::move(identifier)), longIdentifier(std::move(longIdentifier))
{
}

bool ModelNode::hasUnresolvedDependency(const ImportContext&) const
{
    return false;
}

void ModelNode::report(A2L::Object* location, std::int32_t code, const std::string& text)
{
    A2L::File* file = owningFile(location);
    if (!file)
        return;
    A2L::Context context(file->document);
    context.cursor = location->firstToken;
    context.report(code, text);
}

void ModelNode::reportUnsupported(A2L::Object* location, const std::string& text)
{
    report(location, kWarningUnsupported, text);
}

void ModelNode::reportMissing(const std::string& keyword, A2L::Object* location)
{
    report(location, kErrorExpectedTag, keyword);
}

ulvo::String ModelTraits::columnTitle(int column) const
{
    return ulvo::translate(column == 0 ? L"Identifier" : L"Long Name");
}

ulvo::String ModelTraits::cellText(const Node& node, const ulvo::ModelIndex& index) const
{
    return index.column() == 0 ? node.value->label : node.value->longIdentifier;
}

ulvo::Variant ModelTraits::cellData(const Node& node, const ulvo::ModelIndex& index, int role) const
{
    if (index.column() != 0)
        return ulvo::Variant();
    if (role == ulvo::RoleCheckState)
        return ulvo::Variant(node.value->checkState);
    if (role == ulvo::RoleToolTip)
        return ulvo::Variant(node.value->detail());
    return ulvo::Variant();
}

bool ModelTraits::setCellData(Node& node, const ulvo::ModelIndex& index, int role, const ulvo::Variant& value)
{
    if (index.column() != 0 || role != ulvo::RoleCheckState)
        return false;
    m_model->setCheckState(node, value.toInt() == 0 ? ModelNode::kUnchecked : ModelNode::kChecked);
    return true;
}

ulvo::ItemFlags ModelTraits::cellFlags(const Node&, const ulvo::ModelIndex& index) const
{
    return index.column() == 0 ? ulvo::ItemCheckable : ulvo::ItemNoFlags;
}

int ModelTraits::cellColumnSpan(const Node& node, const ulvo::ModelIndex& index) const
{
    if (node.value->columnSpan == 1)
        return 1;
    return index.column() == 0 ? node.value->columnSpan : 0;
}

void Model::Reporter::report(const A2L::Diagnostic& diagnostic)
{
    if (reading && sink && diagnostic.code < kWarningGeneral)
        screenReadError(diagnostic);
    if (sink)
        sink->addMessage({diagnostic.code, diagnostic.location.file, diagnostic.location.line,
                          diagnostic.location.column, diagnostic.message});
    const bool error = diagnostic.code < kWarningGeneral;
    if (error)
        errorsSeen = true;
    if (error && throwOnError && !sink)
        throw A2L::ReporterError(diagnostic);
}

void Model::Reporter::screenReadError(const A2L::Diagnostic& diagnostic)
{
    const A2L::Source* root = reading->size() != 0 ? &(*reading)[0] : nullptr;
    if (readErrors++ == 0 && root && diagnostic.location.file == root->name())
    {
        const std::string_view text(root->begin(), static_cast<std::size_t>(root->end() - root->begin()));
        if (!isA2lText(text, static_cast<std::size_t>(diagnostic.location.offset)))
            stopReading({kErrorNotA2l, root->name(), 1, 1,
                         ulvo::toUtf8(ulvo::String(ulvo::translate(L"\"%0\" is not an A2L file: its first "
                                                                   L"line reads \"%1\"."))
                                          .arg(ulvo::fs::fileName(ulvo::fromUtf8(root->name().c_str())))
                                          .arg(ulvo::fromUtf8(firstLineOf(text).c_str())))});
    }
    if (readErrors > kListedReadErrors)
        stopReading({kWarningGeneral, diagnostic.location.file, diagnostic.location.line,
                     diagnostic.location.column,
                     ulvo::toUtf8(ulvo::String(ulvo::translate(L"Reading stopped here after %0 errors; the "
                                                               L"rest of the file is not read."))
                                      .arg(kListedReadErrors))});
}

void Model::Reporter::stopReading(const A2LMessage& message)
{
    sink->addMessage(message);
    errorsSeen = true;
    throw ReadingStopped();
}

Model::Model(IA2LMessageSink* sink) : ModelTreeTemplate(this), m_file(std::make_unique<A2L::File>())
{
    m_reporter.sink = sink;
    m_file->setReporter(&m_reporter);
}

Model::~Model()
{
    // The nodes point into the file's objects.
    clear();
}

void Model::setProgress(std::function<void(double)> progress)
{
    m_progress = std::move(progress);
    if (!m_progress)
    {
        m_file->document.setProgress({});
        return;
    }
    m_file->document.setProgress([this](double fraction) { m_progress(kReadShare * fraction); });
}

void Model::noteStep(std::size_t done, std::size_t count, double from, double span) const
{
    if (m_progress && count != 0 && done % kStepsPerProgress == 0)
        m_progress(from + span * static_cast<double>(done) / static_cast<double>(count));
}

bool Model::load(const ulvo::String& path)
{
    try
    {
        if (!parse(path))
            return false;
        buildTree();
        return true;
    }
    catch (const ulvo::OperationAbortedException&)
    {
        clear();
        throw;
    }
    catch (const std::exception& error)
    {
        m_reporter.errorsSeen = true;
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Error, error.what());
        return false;
    }
}

bool Model::parse(const ulvo::String& path)
{
    struct SwitchScope
    {
        bool& value;
        bool saved;
        ~SwitchScope() { value = saved; }
    } scope{m_reporter.throwOnError, m_reporter.throwOnError};
    m_reporter.throwOnError = true;
    m_reporter.errorsSeen = false;
    m_reporter.readErrors = 0;
    m_path = path;
    struct ReadingScope
    {
        Reporter& reporter;
        ~ReadingScope() { reporter.reading = nullptr; }
    } reading{m_reporter};
    m_reporter.reading = &m_file->document.sources();
    try
    {
        m_file->load(ulvo::toUtf8(path));
    }
    catch (const ReadingStopped&)
    {
        return false;
    }
    catch (const A2L::EncodingError& error)
    {
        // No reporter hears of it: without this line the list would not say why nothing loaded.
        if (m_reporter.sink)
            m_reporter.sink->addMessage({error.code, ulvo::toUtf8(path), 0, 0, error.what()});
        m_reporter.errorsSeen = true;
        return false;
    }
    return !m_reporter.errorsSeen;
}

void Model::buildTree()
{
    A2L::PROJECT* project = m_file->project();
    const char* missing = !project                      ? "No PROJECT present in this file."
                          : project->moduleCount() == 0 ? "No MODULEs present in the project."
                                                        : nullptr;
    if (missing)
    {
        // Also listed, so that the messages show why nothing loaded.
        const std::string text = ulvo::toUtf8(ulvo::translate(ulvo::fromUtf8(missing)));
        ModelNode::report(project ? static_cast<A2L::Object*>(project) : m_file.get(), kErrorExpectedProject,
                          text);
        m_reporter.errorsSeen = true;
        throw A2L::Error(text, kErrorExpectedProject);
    }
    clear();
    Node* projectNode = appendNode(NodePtr(new Node(ModelNodePtr(new ProjectNode(*project, m_path)))));
    buildModules(*projectNode);
}

void Model::buildModules(Node& projectNode)
{
    A2L::PROJECT& project = *m_file->project();
    std::size_t count = 0;
    for (std::size_t i = 0; i < project.moduleCount(); ++i)
        count += project.module(i).measurements.size();
    std::size_t built = 0;
    for (std::size_t i = 0; i < project.moduleCount(); ++i)
    {
        A2L::MODULE& module = project.module(i);
        ModelNodePtr node(new ModuleNode(module));
        if (!node->validate(*this))
            continue;
        Node* moduleNode = appendNode(NodePtr(new Node(node)), &projectNode);
        buildMeasurements(*moduleNode, module, built, count);
    }
}

void Model::buildMeasurements(Node& moduleNode, A2L::MODULE& module, std::size_t& built, std::size_t count)
{
    for (std::size_t i = 0; i < module.measurements.size(); ++i)
    {
        noteStep(++built, count, kReadShare, 1.0 - kReadShare);
        ModelNodePtr node(new MeasurementNode(module.measurements[i]));
        if (node->validate(*this))
            appendNode(NodePtr(new Node(node)), &moduleNode);
    }
}

std::size_t Model::checkedRows() const
{
    std::size_t count = 0;
    for (const auto& project : root().children())
        for (const auto& module : project->children())
        {
            count += module->value->checkState != ModelNode::kUnchecked ? 1 : 0;
            for (const auto& measurement : module->children())
                count += measurement->value->checkState != ModelNode::kUnchecked ? 1 : 0;
        }
    return count;
}

void Model::setCheckState(Node& node, int state)
{
    setSubtreeState(node, state);
    for (Node* up = node.parentNode(); up && up != &root(); up = up->parentNode())
        up->value->checkState = commonState(*up);
    notifyChanged(allChanged());
}

ImportResult Model::import(CanChannelId channelId)
{
    ImportResult result;
    ImportContext context{this, nullptr, m_file.get(), channelId, &result};
    m_imported = 0;
    m_importing = checkedRows();
    for (const auto& child : root().children())
        importNode(*child, context);
    result.errorsSeen = m_reporter.errorsSeen;
    return result;
}

void Model::importNode(Node& node, ImportContext context)
{
    if (node.value->checkState == ModelNode::kUnchecked || !node.value->importInto(context))
        return;
    // Unchecked rows wait for nothing and are not reported.
    std::vector<Node*> pending;
    for (const auto& child : node.children())
        if (child->value->checkState != ModelNode::kUnchecked)
            pending.push_back(child.get());
    std::vector<Node*> postponed;
    bool progress = true;
    while (!pending.empty() && progress)
    {
        progress = false;
        for (Node* child : pending)
        {
            if (child->value->hasUnresolvedDependency(context))
                postponed.push_back(child);
            else
            {
                importChild(*child, context);
                progress = true;
            }
        }
        pending.swap(postponed);
        postponed.clear();
    }
    for (Node* child : pending)
        ModelNode::report(child->value->object, kWarningGeneral,
                          ulvo::toUtf8(ulvo::translate(L"Unresolved dependency: Item not imported")));
}

void Model::importChild(Node& child, const ImportContext& context)
{
    // One bad measurement must not end the import: it is listed and the rest goes on.
    try
    {
        noteStep(++m_imported, m_importing, 0.0, 1.0);
        importNode(child, context);
    }
    catch (const ulvo::OperationAbortedException&)
    {
        throw;
    }
    catch (const std::exception& error)
    {
        ModelNode::report(child.value->object, kErrorInternal, error.what());
    }
}

} // namespace A2LImport
