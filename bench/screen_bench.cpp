// Screen drawing figures; filled in as the screens arrive.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
