#pragma once
// The root of an A2L description and its loader: the document (tokens, sources, reporter) and the
// top-level ASAP2_VERSION, A2ML_VERSION and PROJECT.
#include "a2l_document.h"
#include "a2l_project.h"

#include <string>

namespace A2L
{

template<class Derived>
class VersionKeyword : public LaidOut<Derived, Tagged>
{
public:
    static const Layout& layout()
    {
        static const Layout layout = Layout::simple(
            Derived::kTypeCode, {param<&VersionKeyword::versionNo>(), param<&VersionKeyword::upgradeNo>()});
        return layout;
    }

    Integer<unsigned short> versionNo{this};
    Integer<unsigned short> upgradeNo{this};

protected:
    explicit VersionKeyword(Object* parent) : LaidOut<Derived, Tagged>(parent) {}
};

class ASAP2_VERSION : public VersionKeyword<ASAP2_VERSION>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::ASAP2_VERSION;
    explicit ASAP2_VERSION(Object* parent) : VersionKeyword(parent) {}
};

class A2ML_VERSION : public VersionKeyword<A2ML_VERSION>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::A2ML_VERSION;
    explicit A2ML_VERSION(Object* parent) : VersionKeyword(parent) {}
};

class File : public Object
{
public:
    static constexpr std::uint16_t kTypeCode = Code::File;

    File();
    // The document is declared last and so goes first, then PROJECT, A2ML_VERSION, ASAP2_VERSION.
    ~File() override;

    // The caller keeps the reporter alive during every load.
    void setReporter(Reporter* reporter) { document.setReporter(reporter); }
    // 0 when read, built and parsed without a recorded failure; else 3000, 3001, 1000 or the parse
    // status. A second load drops what the first one read before its tokens go.
    std::int32_t load(const std::string& path);

    Object* member(std::uint32_t index) override;
    // The top-level keywords in any order; an unknown one ends the parse without a report.
    void parse(Context& context) override;
    void write(Context& context) override;

    PROJECT* project() const { return projectBlock.get(); }

    Ptr<ASAP2_VERSION> asap2Version{this};
    Ptr<A2ML_VERSION> a2mlVersion{this};
    Ptr<PROJECT> projectBlock{this};
    Document document;

private:
    static const Layout& layout();
    void clearMembers();
};

// The module's conversion method of that name, the first one in list order; null for
// "NO_COMPU_METHOD" and, reported with 2005 to the file's reporter, for a name it does not declare
// (located at the identifier's first token; a plain text has no location).
COMPU_METHOD* findCompuMethod(MODULE& module, const Identifier& name);
COMPU_METHOD* findCompuMethod(MODULE& module, std::string_view name);
// The conversion method of the module holding the measurement; null outside a module.
COMPU_METHOD* conversionMethodOf(MEASUREMENT& measurement);
// NodeNotBoundError without ASAP2_VERSION.
std::pair<unsigned short, unsigned short> asap2VersionNumbers(const File& file);

} // namespace A2L
