/*
 * Runs the added kinds in shuffled rounds and sums up their figures. run() stores the figures of
 * each successful counted run with its kind; summary() gathers one measure from them, and print()
 * and description() work from these stored results, so they come after run().
 */
#include "rounds.h"

#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <random>

void Rounds::add(const QString &kind, Run run)
{
    kinds.push_back({kind, std::move(run), {}, 0});
}

bool Rounds::run(int rounds, int warmup_rounds)
{
    // A new seed for each call, so the order differs from one benchmark run to the next.
    std::mt19937 shuffler{std::random_device{}()};
    std::vector<size_t> order(kinds.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    bool all_ok = true;
    for (int round = 0; round < warmup_rounds + rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffler);
        // With 1 warm-up and 7 rounds, round 0 is run but not stored, and rounds 1 to 7 count.
        const bool counted = round >= warmup_rounds;
        for (size_t i : order) {
            Kind &kind = kinds[i];
            Figures figures;
            if (!kind.run(figures)) {
                std::fprintf(stderr, "run of \"%s\" failed\n", qPrintable(kind.name));
                // A failed warm-up also makes the result false, though it is not added to the
                // kind's failures.
                all_ok = false;
                if (counted)
                    ++kind.failures;
            } else if (counted) {
                kind.figures.push_back(figures);
            }
        }
    }
    // Adds up over repeated calls, as the stored figures do.
    counted_rounds += rounds;
    return all_ok;
}

Summary Rounds::summarise(std::vector<double> values)
{
    Summary s;
    s.count = int(values.size());
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    // An even count takes the mean of the middle two: 2, 4, 6, 10 gives 5.
    s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    s.min = values.front();
    s.max = values.back();
    return s;
}

Summary Rounds::summary(const QString &kind, const QString &key) const
{
    std::vector<double> values;
    for (const Kind &k : kinds) {
        if (k.name != kind)
            continue;
        for (const Figures &f : k.figures) {
            // Runs without this measure are left out, so count can be below the number of
            // successful runs.
            if (f.contains(key))
                values.push_back(f.value(key));
        }
    }
    return summarise(values);
}

QString Rounds::description() const
{
    QString text = QStringLiteral("median of %1 interleaved rounds, kinds shuffled in each").arg(counted_rounds);
    for (const Kind &k : kinds) {
        if (k.failures > 0)
            text += QStringLiteral("; \"%1\" failed %2 of %3 runs").arg(k.name).arg(k.failures).arg(counted_rounds);
    }
    return text;
}

void Rounds::print(const Measure &measure, const QString &baseline, int indent) const
{
    int width = 0;
    for (const Kind &k : kinds)
        width = std::max(width, int(k.name.size()));
    const Summary base = summary(baseline, measure.key);
    std::fflush(stdout);
    QTextStream out(stdout);
    const QString margin(indent, QLatin1Char(' '));
    out << margin << measure.heading.leftJustified(width + 2) << QStringLiteral("    median       min       max   ratio\n");
    for (const Kind &k : kinds) {
        const Summary s = summary(k.name, measure.key);
        if (s.count == 0)
            continue;
        // Ten characters match the heading's columns; scale changes only what is shown, as it
        // would cancel out in the ratio.
        auto value = [&measure](double v) {
            return QString::number(v * measure.scale, 'f', measure.precision).rightJustified(10);
        };
        out << margin << QStringLiteral("  ") << k.name.leftJustified(width);
        out << value(s.median) << value(s.min) << value(s.max);
        // Medians of 3.6 against 3.0 print 1.20; without a positive baseline median the ratio is
        // left blank.
        if (k.name == baseline)
            out << QStringLiteral("   1.00 (baseline)");
        else if (base.count > 0 && base.median > 0)
            out << QStringLiteral("   ") << QString::number(s.median / base.median, 'f', 2);
        out << '\n';
    }
    out.flush();
}
