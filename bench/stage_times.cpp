// The time of each stage of a run over one genotype file, the way the
// program runs them: reading (with the tallies made as the file is read)
// and census, the genotype tallies (allele counts
// and observed genotypes), the enumeration of expected genotypes, and the
// report's text, with the peak memory. The stages inside the analyses are
// told apart by the progress meter's phases, watched from a thread of its
// own every half millisecond.
//
//   stage_times FILE [THREADS]
//
// Prints one line: read, tally, enumeration, rest of the analyses and
// report seconds, and the peak resident memory in MB.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/resource.h>
#include <thread>

#include "core/parallel.hpp"
#include "core/progress.hpp"
#include "core/run_tables.hpp"
#include "input/genotype_file.hpp"
#include "report/report_file.hpp"
#include "report/report_sections.hpp"
#include "run/analysis.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: stage_times FILE [THREADS]\n");
        return 2;
    }
    const int threads = argc > 2 ? std::atoi(argv[2]) : available_processors();
    const auto start = Clock::now();
    GenotypeFile file(argv[1]);
    RunTables tables;
    // As a run of the command line that only counts reads a letter file:
    // tallied as it is read.
    tables.input = file.read_tallied(false, threads);
    take_allele_census(tables, threads);
    const auto read = Clock::now();

    ProgressMeter meter;
    std::atomic<bool> done{false};
    std::map<std::string, Clock::time_point> phase_start;
    std::thread watcher([&] {
        const char* last = nullptr;
        while (!done.load()) {
            const char* phase = meter.phase();
            if (phase != last && phase != nullptr) {
                phase_start.emplace(phase, Clock::now());
                last = phase;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    analyse(tables, 1.0f / 7.0f, AnalysisSettings{threads, &meter});
    const auto analysed = Clock::now();
    done.store(true);
    watcher.join();

    ReportFile report;
    report.open("/dev/null", FileIdentity{});
    write_report_sections(report, tables, 1.0f / 7.0f, threads);
    report.close();
    const auto written = Clock::now();

    auto at = [&](const char* phase, Clock::time_point otherwise) {
        const auto found = phase_start.find(phase);
        return found == phase_start.end() ? otherwise : found->second;
    };
    const auto tally_start = at("allele counts and observed genotypes", read);
    const auto enumeration_start = at("expected genotypes, loci", analysed);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("read %.3f s  tally %.3f s  enumeration %.3f s  report %.3f s  peak %.1f MB  (threads %d)\n",
                seconds_between(start, read), seconds_between(tally_start, enumeration_start),
                seconds_between(enumeration_start, analysed), seconds_between(analysed, written),
                static_cast<double>(usage.ru_maxrss) / 1024.0, threads);
    return 0;
}
