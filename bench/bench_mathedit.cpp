// Editing maths scripts. Three figures against their references over the same text in the same
// run: the colouring lexer over a 1 MiB script beside a plain loop that only classifies each byte
// (goal: at most 10 times as long); restyling the shown page of a 100,000-line script in the
// script panel after one typed character (goal: 4 ms, a quarter of a 16 ms frame; needs a
// display); and the editor's check of a 500-line script beside its parse and compile alone
// (goal: at most 1.5 times as long). The page and check figures are taken again in fresh
// processes, median and worst.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_toolkit.h"

#include "maths_builtinfunctions.h"
#include "maths_matheditor.h"
#include "maths_mathinfo.h"
#include "maths_mathlexer.h"
#include "maths_program.h"
#include "maths_scriptpanel.h"

#include "log_channelinfo.h"
#include "log_datasourcehost.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr double kLexGoal = 10.0;
constexpr double kPageGoalMs = 4.0;
constexpr double kCheckGoal = 1.5;

// Lines as users write them: channels, units, calls, variables, numbers and comments.
std::string scriptLines(std::size_t lines)
{
    const char* forms[] = {
        "$speed = 'Wheel Speed FL'[km/h] * 0.5 + 'Wheel Speed FR'[km/h] * 0.5;",
        "# the slip of the driven wheels against the mean of the front ones",
        "$slip = ('Wheel Speed RL' - $speed) / max($speed, 1.0e-3) * 100;",
        "filter_lp(abs($slip), 2.5) + 0x1F & 'Gear' | sqrt(PI * 'Oil Temp'[C]);",
    };
    std::mt19937 random(5);
    std::string text;
    for (std::size_t i = 0; i < lines; ++i)
    {
        text += forms[random() % 4];
        text += '\n';
    }
    return text;
}

std::string scriptOfBytes(std::size_t bytes)
{
    std::string text = scriptLines(bytes / 40 + 1);
    text.resize(bytes);
    return text;
}

const ryn::MathKeywordLists& keywords()
{
    static const ryn::MathKeywordLists lists("abs sqrt max filter_lp", "PI E true false", "W X Y Z w x y z");
    return lists;
}

void BM_LexMaths(benchmark::State& state)
{
    const std::string text = scriptOfBytes(1 << 20);
    std::vector<std::uint8_t> styles;
    for (auto _ : state)
    {
        ryn::lexMaths(text, 0, text.size(), 0, keywords(), styles);
        benchmark::DoNotOptimize(styles.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LexMaths)->Unit(benchmark::kMillisecond);

// The reference: one table look-up per byte into a style array, with no state machine.
void BM_ByteClassLoop(benchmark::State& state)
{
    const std::string text = scriptOfBytes(1 << 20);
    std::uint8_t table[256];
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<std::uint8_t>(std::isalnum(c) ? 4 : std::strchr("&*+-/<=>|", c) && c ? 5 : 0);
    std::vector<std::uint8_t> styles(text.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            styles[i] = table[static_cast<unsigned char>(text[i])];
        benchmark::DoNotOptimize(styles.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ByteClassLoop)->Unit(benchmark::kMillisecond);

class Provider : public ryn::MathInfoProvider
{
public:
    Provider()
    {
        ulvo::RCPtr<ryn::MathInfo> made(new ryn::MathInfo);
        for (const wchar_t* name :
             {L"Wheel Speed FL", L"Wheel Speed FR", L"Wheel Speed RL", L"Gear", L"Oil Temp"})
        {
            auto channel = ryn::LogChannelInfo::create();
            channel->name = name;
            made->channels.push_back(channel);
        }
        ryn::appendBuiltinMathConstants(made->constants);
        made->functions = ryn::builtinMathFunctionModel();
        made->unitSystem = ulvo::units::makeUnitSystem();
        info = made;
    }
    ulvo::RCPtrConst<ryn::MathInfo> getMathInfo() override { return info; }
    void collectLogFiles(std::vector<ryn::LogFile*>&) override {}
    ulvo::Signal<>& mathInfoChanged() override { return changed; }

    ulvo::RCPtrConst<ryn::MathInfo> info;
    ulvo::Signal<> changed;
};

// The toolkit, one frame holding the script panel and one editor, made once per process.
class Windows
{
public:
    Windows()
    {
        static char name[] = "bench_mathedit";
        ryn::bench::startBenchToolkit(name);
        ryn::registerMathLexer();
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 1000));
        panel = new ryn::MathScriptPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        panel->setInfoProvider(&provider);
        panel->setText(ulvo::String::FromUTF8(scriptLines(100'000)));
        editor = new ryn::MathEditor(nullptr, L"Edit Channel", nullptr, ryn::MathEditor::kChannelFields);
        checked = ulvo::String::FromUTF8(scriptLines(500));
        editor->setMathInfoProvider(&provider);
        editor->setScript(checked);
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield(true);
    }

    // One character typed into the middle of the shown page, then the page styled as the control
    // styles it before it draws.
    double restylePageMs()
    {
        wxStyledTextCtrl& code = panel->editor();
        const int first = code.PositionFromLine(code.GetFirstVisibleLine());
        const int last = code.PositionFromLine(code.GetFirstVisibleLine() + code.LinesOnScreen() + 1);
        const int at = code.PositionFromLine(code.GetFirstVisibleLine() + code.LinesOnScreen() / 2);
        const auto start = Clock::now();
        code.InsertText(at, "'");
        code.Colourise(first, last);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        code.DeleteRange(at, 1);
        code.Colourise(first, last);
        return ms;
    }

    double checkMs()
    {
        const auto start = Clock::now();
        editor->checkScript();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    double parseCompileMs()
    {
        const auto start = Clock::now();
        ryn::MathProgram program(provider.info);
        std::vector<ryn::MathTextReference> references;
        const ryn::MathCompileStatus status =
            ryn::parseMathText(checked, program, &references, provider.info.get());
        benchmark::DoNotOptimize(status.ok);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    Provider provider;
    wxFrame* frame = nullptr;
    ryn::MathScriptPanel* panel = nullptr;
    ryn::MathEditor* editor = nullptr;
    ulvo::String checked;
};

// Never taken down: the toolkit would go first at exit.
Windows& windows()
{
    static Windows* made = new Windows;
    return *made;
}

void BM_RestyleShownPage(benchmark::State& state)
{
    Windows& w = windows();
    for (auto _ : state)
        state.SetIterationTime(w.restylePageMs() / 1000.0);
}
BENCHMARK(BM_RestyleShownPage)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CheckScript(benchmark::State& state)
{
    Windows& w = windows();
    for (auto _ : state)
        state.SetIterationTime(w.checkMs() / 1000.0);
}
BENCHMARK(BM_CheckScript)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ParseAndCompile(benchmark::State& state)
{
    Windows& w = windows();
    for (auto _ : state)
        state.SetIterationTime(w.parseCompileMs() / 1000.0);
}
BENCHMARK(BM_ParseAndCompile)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The figures of one process: each measurement and its reference alternate.
void runFreshRound()
{
    Windows& w = windows();
    std::vector<double> page, check, parse;
    for (int i = 0; i < 21; ++i)
    {
        page.push_back(w.restylePageMs());
        check.push_back(w.checkMs());
        parse.push_back(w.parseCompileMs());
    }
    ryn::bench::printFreshFigure("restyle_page_ms", median(page));
    ryn::bench::printFreshFigure("restyle_page_over_goal", median(page) / kPageGoalMs);
    ryn::bench::printFreshFigure("check_ms", median(check));
    ryn::bench::printFreshFigure("parse_compile_ms", median(parse));
    ryn::bench::printFreshFigure("check_over_parse_compile", median(check) / median(parse));
}

} // namespace

int main(int argc, char** argv)
{
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    std::printf(
        "\ngoals: lexer at most %.0f x the byte loop; page restyle %.0f ms; check at most %.1f x parse "
        "and compile\n",
        kLexGoal, kPageGoalMs, kCheckGoal);
    ryn::bench::printFreshReport("script panel and editor", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
