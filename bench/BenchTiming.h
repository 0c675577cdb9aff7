#pragma once

// Timing helpers the benchmarks share: CPU time consumed so far, and the median of runs.

#include <sys/resource.h>
#include <algorithm>
#include <vector>
#include <time.h>

/** CPU seconds (user and system) of the whole process. */
inline double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1e-6
           + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1e-6;
}

/** CPU seconds of the calling thread. */
inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

/** The median of the figures (the upper one of the middle two for an even count); 0 for none. */
inline double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}
