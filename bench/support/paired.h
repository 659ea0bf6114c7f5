#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

// Figures taken as pairs, ours and the peer's side by side in one iteration,
// in turns so that neither always runs first. The counters give the median
// of the per-pair ratios with its quartiles: "<name>" and "<name>_q1",
// "<name>_q3".
class PairedRatios {
public:
    void add(double ours, double peer);
    // Runs one pair, `ours` first on one call and `peer` first on the next;
    // each returns its figure. Returns {ours, peer}.
    template <class Ours, class Peer>
    std::pair<double, double> measure(Ours ours, Peer peer)
    {
        double mine = 0, theirs = 0;
        if (m_oursFirst) {
            mine = ours();
            theirs = peer();
        } else {
            theirs = peer();
            mine = ours();
        }
        m_oursFirst = !m_oursFirst;
        add(mine, theirs);
        return {mine, theirs};
    }
    void report(benchmark::State& state, const std::string& name) const;

private:
    std::vector<double> m_ratios;
    bool m_oursFirst = true;
};

// Median and quartiles of a sample as counters "<name>", "<name>_q1",
// "<name>_q3"; nothing for an empty sample.
void reportQuartiles(benchmark::State& state, const std::string& name, std::vector<double> sample);

// CPU seconds of the calling thread: other processes do not count.
double threadCpuSeconds();

// The thread CPU seconds `run` takes.
template <class Run>
double cpuSecondsOf(Run run)
{
    const double start = threadCpuSeconds();
    run();
    return threadCpuSeconds() - start;
}
