#pragma once

#include "figures.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// How one measure is printed: its key in Figures, a heading with the unit, and
// the factor from the figure to the printed value.
struct Measure
{
    QString key;
    QString heading;
    double scale = 1;
    int precision = 3;
};

// The median, minimum and maximum of one kind's figures for one measure.
struct Summary
{
    int count = 0;
    double median = 0;
    double min = 0;
    double max = 0;
};

// Kinds of the same work, measured in interleaved rounds: each round runs every
// kind once, in a newly shuffled order, so that a busy moment of the machine or
// a warmer cache favours no kind.
class Rounds
{
public:
    // Fills one run's figures; false when the run failed (it says why on stderr).
    using Run = std::function<bool(Figures &figures)>;

    void add(const QString &kind, Run run);
    // Runs warmup_rounds uncounted rounds, then `rounds` counted ones; false
    // when any run failed.
    bool run(int rounds, int warmup_rounds = 0);

    Summary summary(const QString &kind, const QString &key) const;
    // "median of N interleaved rounds, kinds shuffled in each", and which kinds
    // failed how often, for a benchmark's title line.
    QString description() const;
    // The measure's heading, then one line per kind that has figures for it: median,
    // minimum, maximum and the ratio of its median to the baseline kind's median.
    // Each line starts with indent spaces.
    void print(const Measure &measure, const QString &baseline, int indent = 0) const;

    static Summary summarise(std::vector<double> values);

private:
    struct Kind
    {
        QString name;
        Run run;
        std::vector<Figures> figures;
        int failures = 0;
    };
    std::vector<Kind> kinds;
    int counted_rounds = 0;
};
