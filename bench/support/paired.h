#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Figures taken as pairs, ours and the peer's side by side in one iteration,
// in turns so that neither always runs first. The counters give the median
// of the per-pair ratios with its quartiles: "<name>" and "<name>_q1",
// "<name>_q3".
class PairedRatios {
public:
    void add(double ours, double peer);
    void report(benchmark::State& state, const std::string& name) const;

private:
    std::vector<double> m_ratios;
};

// Median and quartiles of a sample as counters "<name>", "<name>_q1",
// "<name>_q3"; nothing for an empty sample.
void reportQuartiles(benchmark::State& state, const std::string& name, std::vector<double> sample);

// CPU seconds of the calling thread: other processes do not count.
double threadCpuSeconds();
