#pragma once
// Prints as the console reporter does and keeps each benchmark's median time over its
// repetitions, for the ratio lines a benchmark prints at the end (the machine is
// shared: a median holds where a mean follows the slowest runs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                auto& all = m_runs[run.benchmark_name()];
                all.push_back(run.GetAdjustedRealTime());
                std::sort(all.begin(), all.end());
                std::size_t n = all.size();
                medians[run.benchmark_name()] = n % 2 ? all[n / 2] : (all[n / 2 - 1] + all[n / 2]) / 2;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // Real time in the benchmarks' own units, by benchmark name.
    std::map<std::string, double> medians;

private:
    std::map<std::string, std::vector<double>> m_runs;
};
