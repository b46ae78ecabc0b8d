#pragma once

// The benchmarks' common harness (Qt Core only). How a benchmark uses it:
//
//   FixtureDir fixture(QStringLiteral("paste"));   // own temporary folder, removed at the end
//   ... build the fixture under fixture.path() ...
//
//   Rounds rounds;
//   rounds.add(QStringLiteral("cp -r"), [&](Figures &f) {       // the baseline
//       const ChildRun run = run_child({QStringLiteral("cp"), QStringLiteral("-r"), from, to});
//       f[QStringLiteral("time")] = run.seconds;
//       f[QStringLiteral("rss_kib")] = run.peak_rss_kib;
//       return run.ok();
//   });
//   rounds.add(QStringLiteral("Vantrel paste"), [&](Figures &f) {
//       // the same work in a fresh process: this program again, in a child mode
//       const ChildRun run = run_child({own_executable(), QStringLiteral("--child"), from, to});
//       f = run.figures;                     // what the child sent with report_to_parent
//       f[QStringLiteral("time")] = run.seconds;
//       return run.ok();
//   });
//   rounds.run(7, 1);    // one warm-up round, then seven rounds, kinds shuffled in each
//   std::printf("paste of ...: %s\n", qPrintable(rounds.description()));
//   rounds.print({QStringLiteral("time"), QStringLiteral("time (s)")}, QStringLiteral("cp -r"));
//
// In the child mode, the benchmark does the work inside its own event loop, with
// a StallMeter running if the GUI's responsiveness counts, and ends with
// report_to_parent({{"stall_ms", meter.longest_ms()}, ...}), which also passes
// the child's own peak memory as "own_rss_kib".
//
// Rules the harness keeps: medians with minimum and maximum, never means; every
// kind in every round, in shuffled order; a child's peak memory from the kernel
// or from the child itself; fixtures never directly in /tmp, removed afterwards.
// For disk-bound work, PageCache brings the cache to one state before each run.

#include "childprocess.h"
#include "figures.h"
#include "fixturedir.h"
#include "pagecache.h"
#include "rounds.h"
#include "stallmeter.h"
