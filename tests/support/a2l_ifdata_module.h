#pragma once
// A MODULE stand-in holding A2ML and IF_DATA at MODULE's member places, so that IF_DATA finds
// its declarations, read from an A2L text under either reporter.
#include "a2l_a2ml.h"
#include "a2l_if_data.h"
#include "a2l_layout.h"
#include "a2l_model_text.h"

#include <string>

namespace ulvo::testing
{

class IfDataTestModule : public A2L::LaidOut<IfDataTestModule, A2L::Block>
{
public:
    static constexpr std::uint16_t kTypeCode = A2L::Code::MODULE;

    explicit IfDataTestModule(A2L::Object* parent = nullptr) : LaidOut(parent) {}

    static const A2L::Layout& layout()
    {
        static const A2L::Layout layout = A2L::Layout::block(
            kTypeCode,
            {A2L::param<&IfDataTestModule::name>(), A2L::param<&IfDataTestModule::longIdentifier>()},
            {A2L::member<&IfDataTestModule::a2ml>(), A2L::member<&IfDataTestModule::ifData>()});
        return layout;
    }

    A2L::Object* member(std::uint32_t index) override
    {
        if (index == A2L::kOptionalMember)
            return &a2ml;
        if (index == A2L::kOptionalMember + 11)
            return &ifData;
        return index < A2L::kOptionalMember ? LaidOut::member(index) : nullptr;
    }

    A2L::Identifier name{this};
    A2L::String longIdentifier{this};
    A2L::Ptr<A2L::A2ML> a2ml{this};
    A2L::List<A2L::IF_DATA> ifData{this};
};

// "/begin MODULE M "" <body> /end MODULE" read with the option set.
class IfDataModuleText
{
public:
    // An outside reporter, kept alive by the caller, replaces the collecting one for the parse.
    IfDataModuleText(const std::string& body, bool interpret, A2L::Reporter* reporter = nullptr)
        : m_text("/begin MODULE M \"\"\n" + body + "\n/end MODULE\n"), m_model(m_text)
    {
        m_model.document().setInterpretAml(interpret);
        if (reporter)
            m_model.document().setReporter(reporter);
        m_model.parse(module);
    }

    const std::string& text() const { return m_text; }
    A2lModelText& model() { return m_model; }
    std::string write() { return m_model.write(module); }

private:
    std::string m_text;
    A2lModelText m_model;

public:
    IfDataTestModule module;
};

} // namespace ulvo::testing
