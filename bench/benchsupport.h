#pragma once

// Pieces shared by the benchmark programs.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "statusfeedback.h"

// Feedback that shows nothing: the cost of the computation alone.
class NullFeedback : public StatusFeedback {
public:
    void SetBusyCursor(bool) override {}
    void SetLampVisible(Lamp, bool) override {}
    void RepaintLamp(Lamp) override {}
    void SetBarText(Bar, const std::string& text, int) override
    {
        benchmark::DoNotOptimize(text.data());
    }
    void RepaintBar(Bar) override {}
};

// The console report, also keeping each benchmark's real time per iteration, in seconds, for
// the closing lines: the median of its repetitions where it is repeated.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    std::map<std::string, std::map<std::string, double>> counters;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration) {
                seconds.try_emplace(name,
                                    r.real_accumulated_time / static_cast<double>(r.iterations));
            } else if (r.aggregate_name == "median") {
                seconds[name] = r.real_accumulated_time / static_cast<double>(r.iterations);
                for (const auto& [counter, value] : r.counters) {
                    counters[name][counter] = value.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
