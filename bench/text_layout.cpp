// Text measuring with the real font: a dialogue line as it prints letter by letter
// (every frame a new, longer prefix, so nothing comes from the layout cache), and the
// same line measured again (the window draws what was measured), and the story lint's
// question whether a line fits the dialogue box, settled from the font file's bounds.
#include "engine/render/text_layout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string dialogue = "The rain had not stopped for three days, and the lanterns along the river swayed "
                             "in the wind as if they, too, were waiting for someone to come home at last.";

void printingLine(benchmark::State& state)
{
    std::size_t length = 1;
    int salt = 0;
    for (auto _ : state) {
        // A width nobody used before keeps every call a fresh layout.
        float wrap = 900.f + float(salt++ % 100000) * 1e-3f;
        auto layout = engine::TextMeasure::layout(std::string_view(dialogue).substr(0, length), 26, wrap);
        benchmark::DoNotOptimize(layout);
        length = length % dialogue.size() + 1;
    }
}
BENCHMARK(printingLine);

void fullLineFresh(benchmark::State& state)
{
    int salt = 0;
    for (auto _ : state) {
        float wrap = 900.f + float(salt++ % 100000) * 1e-3f;
        benchmark::DoNotOptimize(engine::TextMeasure::layout(dialogue, 26, wrap));
    }
}
BENCHMARK(fullLineFresh);

void fullLineAgain(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::TextMeasure::preferredHeight(dialogue, 26, 900.f));
}
BENCHMARK(fullLineAgain);

void fitsDialogueBox(benchmark::State& state)
{
    // The lint's largest text size in the 4:3 dialogue box, three lines high: the first
    // hundred characters fit, and the bounds prove it.
    const std::string_view line = std::string_view(dialogue).substr(0, 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::TextMeasure::fitsHeight(line, 60, 1232.f, 252.f));
}
BENCHMARK(fitsDialogueBox);

void missingGlyphs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::TextMeasure::missingGlyphs(dialogue));
}
BENCHMARK(missingGlyphs);

} // namespace

BENCHMARK_MAIN();
