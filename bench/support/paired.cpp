/*
 * Turns paired figures into counters: add keeps ours over peer, and reportQuartiles sorts a copy
 * and writes the median and quartiles, interpolated; threadCpuSeconds is the clock cpuSecondsOf
 * reads.
 */
#include "paired.h"

#include <algorithm>
#include <ctime>

void PairedRatios::add(double ours, double peer)
{
    // A zero or negative peer figure gives no ratio, which keeps a division by zero out of the
    // sample.
    if (peer > 0)
        m_ratios.push_back(ours / peer);
}

void PairedRatios::report(benchmark::State& state, const std::string& name) const
{
    reportQuartiles(state, name, m_ratios);
}

namespace {

// The value at fraction q of a sorted sample, between neighbours.
double quantile(const std::vector<double>& sorted, double q)
{
    // With four values and q 0.5, at is 1.5, so the result is halfway between sorted[1] and
    // sorted[2].
    const double at = q * double(sorted.size() - 1);
    const auto low = std::size_t(at);
    const std::size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (at - double(low));
}

} // namespace

void reportQuartiles(benchmark::State& state, const std::string& name, std::vector<double> sample)
{
    if (sample.empty())
        return;
    std::sort(sample.begin(), sample.end());
    state.counters[name] = quantile(sample, 0.5);
    state.counters[name + "_q1"] = quantile(sample, 0.25);
    state.counters[name + "_q3"] = quantile(sample, 0.75);
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
