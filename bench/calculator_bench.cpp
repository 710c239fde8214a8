#include "bench_main.h"
#include "geometry/calculator.h"

#include <benchmark/benchmark.h>

// Every numeric field passes its text through the calculator, on every edit
// and when a tool reads its options: typical field texts.
static void BM_EvaluateExpression(benchmark::State& state, const char* text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EvaluateExpression(text, kCalcGuard));
}

BENCHMARK_CAPTURE(BM_EvaluateExpression, plain_number, "12.5");
BENCHMARK_CAPTURE(BM_EvaluateExpression, thousands_and_unit, "1,234.5mm");
BENCHMARK_CAPTURE(BM_EvaluateExpression, brackets, "(10+5)*2/3");
BENCHMARK_CAPTURE(BM_EvaluateExpression, sine_of_degrees, "sin(30\xDF)*100");
BENCHMARK_CAPTURE(BM_EvaluateExpression, colour, "rgb(255,128,0)");
BENCHMARK_CAPTURE(BM_EvaluateExpression, malformed, "(1+2");

static void BM_EvaluateExpressionAnsiString(benchmark::State& state)
{
    const AnsiString text = "1,234.5mm";
    for (auto _ : state)
        benchmark::DoNotOptimize(EvaluateExpression(text, kCalcGuard));
}
BENCHMARK(BM_EvaluateExpressionAnsiString);

KUVO_BENCHMARK_MAIN()
