#pragma once
// The checkable tree of an A2L file's project, modules and measurements, and the import walk that
// turns the checked part into one record per module.
#include "a2limport_messages.h"
#include "a2limport_records.h"

#include "ulvo_ttreemodel.h"

#include <functional>
#include <optional>

namespace A2LImport
{

class Model;
class ModelNode;

struct ImportContext
{
    Model* model = nullptr;
    ModuleImport* record = nullptr;
    A2L::File* file = nullptr;
    CanChannelId channelId;
    ImportResult* result = nullptr;
};

class ModelNode : public ulvo::RCObject
{
public:
    enum CheckState : int
    {
        kUnchecked = 0,
        kChecked = 1,
        kMixed = 2,
    };

    ModelNode(A2L::Object* object, ulvo::String identifier, ulvo::String longIdentifier);

    virtual bool hasUnresolvedDependency(const ImportContext& context) const;
    virtual bool importInto(ImportContext& context) = 0;
    // Once, when the tree is built: false leaves the object out.
    virtual bool validate(Model& model) = 0;
    // Made when asked: a large file's tree holds many rows that are never pointed at.
    virtual ulvo::String detail() const = 0;

    // To the reporter of the file the object belongs to; nothing outside a file.
    static void report(A2L::Object* location, std::int32_t code, const std::string& text);
    static void reportUnsupported(A2L::Object* location, const std::string& text);
    static void reportMissing(const std::string& keyword, A2L::Object* location);

    A2L::Object* object;
    ulvo::String identifier;
    ulvo::String longIdentifier;
    std::uint32_t address = 0;
    std::uint32_t extension = 0;
    ulvo::String displayIdentifier;
    ulvo::String label;
    int checkState = kChecked;
    // Projects and modules span both columns.
    int columnSpan = 1;
};

using ModelNodePtr = ulvo::RCPtr<ModelNode>;

class ModelTraits
{
public:
    explicit ModelTraits(Model* model) : m_model(model) {}

    using Node = ulvo::TTreeModelValueNode<ModelNodePtr>;

    int columnCount() const { return 2; }
    ulvo::String columnTitle(int column) const;
    ulvo::String cellText(const Node& node, const ulvo::ModelIndex& index) const;
    ulvo::Variant cellData(const Node& node, const ulvo::ModelIndex& index, int role) const;
    bool setCellData(Node& node, const ulvo::ModelIndex& index, int role, const ulvo::Variant& value);
    ulvo::ItemFlags cellFlags(const Node& node, const ulvo::ModelIndex& index) const;
    int cellColumnSpan(const Node& node, const ulvo::ModelIndex& index) const;

private:
    Model* m_model;
};

class Model : public ulvo::ModelTreeTemplate<ModelNodePtr, ModelTraits>
{
public:
    using Node = ulvo::TTreeModelValueNode<ModelNodePtr>;

    // The sink may be null: errors while parsing then throw and warnings are dropped.
    explicit Model(IA2LMessageSink* sink);
    ~Model() override;

    // Told now and then while load and import run how far each has got, from 0 to 1; it may throw
    // ulvo::OperationAbortedException, which passes out of them: a load then leaves no tree, an
    // import no result. Unset, nothing is told.
    void setProgress(std::function<void(double)> progress);

    bool load(const ulvo::String& path);
    bool parse(const ulvo::String& path);
    void buildTree();
    void setCheckState(Node& node, int state);
    ImportResult import(CanChannelId channelId);
    void importNode(Node& node, ImportContext context);

    A2L::File& file() { return *m_file; }
    const ulvo::String& path() const { return m_path; }
    bool errorsSeen() const { return m_reporter.errorsSeen; }
    std::uint32_t maxValueSize() const { return m_maxValueSize; }
    A2L::Reporter* reporter() { return &m_reporter; }

private:
    class Reporter : public A2L::Reporter
    {
    public:
        void report(const A2L::Diagnostic& diagnostic) override;

        IA2LMessageSink* sink = nullptr;
        // The sources of the read under way, null outside one; its errors are screened.
        const A2L::SourceSet* reading = nullptr;
        int readErrors = 0;
        bool throwOnError = false;
        bool errorsSeen = false;

    private:
        // Lists why the read ends instead of the error, and ends it, for the first error of a file
        // that is no A2L file and for the first error past a screenful.
        void screenReadError(const A2L::Diagnostic& diagnostic);
        [[noreturn]] void stopReading(const A2LMessage& message);
    };
    // Ends a read whose further errors are not listed.
    struct ReadingStopped
    {
    };

    void buildModules(Node& projectNode);
    void buildMeasurements(Node& moduleNode, A2L::MODULE& module, std::size_t& built, std::size_t count);
    // Every few hundred steps: tells from + span * done / count.
    void noteStep(std::size_t done, std::size_t count, double from, double span) const;
    // The modules and measurements an import walks.
    std::size_t checkedRows() const;
    void appendValidated(Node* parent, const ModelNodePtr& node);
    void importChild(Node& child, const ImportContext& context);

    Reporter m_reporter;
    std::unique_ptr<A2L::File> m_file;
    ulvo::String m_path;
    const std::uint32_t m_maxValueSize = 2;
    std::function<void(double)> m_progress;
    // The rows imported so far, of how many.
    std::size_t m_imported = 0;
    std::size_t m_importing = 0;
};

} // namespace A2LImport
