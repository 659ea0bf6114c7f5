#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

// Names the failed property's file and line before stopping, for the crash
// report.
inline void fuzzCheckAt(bool condition, const char* file, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s:%d: property does not hold\n", file, line);
    std::abort();
}
#define FUZZ_CHECK(condition) fuzzCheckAt((condition), __FILE__, __LINE__)

// A folder of this process's own for the files a target writes.
QString fuzzScratchDir();
