#pragma once
// A console reporter that also keeps each benchmark's time and, after the
// run, prints named pairs side by side: a figure, its floor from the same
// run and their ratio against a goal. With repetitions the medians count.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct RatioLine {
    const char* label;
    std::string measured;  // benchmark names, as printed
    std::string floor;
    double divisor;        // the loop's iterations per benchmark iteration
    double goal;           // the highest ratio allowed, or ns when absolute; 0: shown without a goal
    bool absolute = false; // the goal is a time, not a ratio
    double floorDivisor = 0;  // the floor's iterations, when they differ from the measured loop's
};

class RatioSummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioSummaryReporter(std::vector<RatioLine> lines) : m_lines(std::move(lines)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // A median replaces the single figures of its repetitions.
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            std::string name = run.run_name.str();
            if (median || !m_fromMedian.count(name)) {
                m_ns[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
                if (median) m_fromMedian[name] = true;
            }
        }
    }

    // Prints the table; false when a figure misses its goal.
    bool PrintSummary() const {
        bool allMet = true;
        std::printf("\n%-10s %12s %12s %8s %10s\n", "case", "ns/iter", "floor ns", "ratio", "goal");
        for (const RatioLine& line : m_lines) {
            auto measured = m_ns.find(line.measured), floor = m_ns.find(line.floor);
            if (measured == m_ns.end() || floor == m_ns.end()) continue;
            double ns = measured->second / line.divisor;
            double floorNs = floor->second / (line.floorDivisor > 0 ? line.floorDivisor : line.divisor);
            double ratio = ns / floorNs;
            if (line.goal == 0) {
                std::printf("%-10s %12.2f %12.2f %8.2f %10s\n", line.label, ns, floorNs, ratio, "-");
                continue;
            }
            bool met = (line.absolute ? ns : ratio) <= line.goal;
            allMet &= met;
            std::printf("%-10s %12.2f %12.2f %8.2f %8.1f%s %s\n", line.label, ns, floorNs, ratio, line.goal,
                        line.absolute ? "ns" : "x ", met ? "" : "MISSED");
        }
        return allMet;
    }

private:
    std::vector<RatioLine> m_lines;
    std::map<std::string, double> m_ns;
    std::map<std::string, bool> m_fromMedian;
};

// main() of a benchmark binary that ends with the summary.
inline int RatioSummary_Main(int argc, char** argv, std::vector<RatioLine> lines) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioSummaryReporter reporter(std::move(lines));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
