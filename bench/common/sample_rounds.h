// The multisampling benches' rounds and table, alike on both platforms: at each size, the
// bare window, the watch with one sample and the watch with four, whole turns each, in
// interleaved rounds; medians of the rounds and of the ratios against the bare window of the
// same round.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/median.h"
#include "common/turns_arguments.h"

enum class SampleCase { Bare, Single, Sampled };

struct TurnMeasure {
    double framesPerSecond;
    double cpuPerSecond;
    int samples;
};

// Arguments: [ROUNDS [TURNS [WIDTHxHEIGHT...]]], by default 3 rounds of one turn at
// 152x112 and 1280x1024.
struct SampleBenchPlan {
    TurnsArguments turns;
    std::vector<std::pair<int, int>> sizes;
};

inline SampleBenchPlan ReadSampleBenchPlan(int argc, char** argv)
{
    SampleBenchPlan plan = {ReadTurnsArguments(argc, argv, 3), {}};
    for (int i = plan.turns.next; i < argc; ++i) {
        int width = 0, height = 0;
        if (std::sscanf(argv[i], "%dx%d", &width, &height) == 2 && width > 0 && height > 0)
            plan.sizes.push_back({width, height});
    }
    if (plan.sizes.empty())
        plan.sizes = {{152, 112}, {1280, 1024}};
    return plan;
}

// runTurns(width, height, SampleCase, frames) -> TurnMeasure
template <typename RunTurns>
void ReportSampleRounds(const SampleBenchPlan& plan, RunTurns runTurns)
{
    const char* const names[] = {"bare window", "watch, 1 sample", "watch, 4 samples"};
    std::printf("whole turns a run: %ld (%ld frames); %d interleaved rounds, medians\n", plan.turns.turns,
                plan.turns.turnFrames, plan.turns.rounds);
    std::printf("%-12s %-18s %8s %10s %10s %8s\n", "size", "case", "samples", "frames/s", "CPU s/s", "ratio");
    for (const auto& [width, height] : plan.sizes) {
        std::vector<double> cpu[3], fps[3], ratio[3];
        int samples[3] = {};
        for (int round = 0; round < plan.turns.rounds; ++round) {
            TurnMeasure measures[3];
            for (int kind = 0; kind < 3; ++kind)
                measures[kind] = runTurns(width, height, static_cast<SampleCase>(kind), plan.turns.turnFrames);
            for (int kind = 0; kind < 3; ++kind) {
                cpu[kind].push_back(measures[kind].cpuPerSecond);
                fps[kind].push_back(measures[kind].framesPerSecond);
                ratio[kind].push_back(measures[kind].cpuPerSecond / measures[0].cpuPerSecond);
                samples[kind] = measures[kind].samples;
            }
        }
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        for (int kind = 0; kind < 3; ++kind)
            std::printf("%-12s %-18s %8d %10.1f %10.3f %8.2f\n", size.c_str(), names[kind], samples[kind],
                        Median(fps[kind]), Median(cpu[kind]), Median(ratio[kind]));
        std::fflush(stdout);
    }
}
