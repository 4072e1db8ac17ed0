/*
 * Helpers for a run: local time, notices sent through the progress display, and an input source
 * that lets standard input be read by path like a file.
 */
#include "run/run_support.hpp"

#include "input/input_file.hpp"

std::tm local_time_of(std::time_t when)
{
    std::tm local{};
    // Fills the caller's own struct instead of a buffer shared between threads.
    localtime_r(&when, &local);
    return local;
}

void show_warnings(ProgressDisplay& display, const std::vector<std::string>& warnings)
{
    for (const std::string& warning : warnings)
        display.print_line(warning);
}

void show_other_ploidy_count(ProgressDisplay& display, const std::string& input_name, std::int64_t count)
{
    if (count > 0)
        display.print_line("fourfold: " + input_name + ": " + std::to_string(count) +
                           (count == 1 ? " genotype" : " genotypes") + " of another ploidy read as missing");
}

InputSource::InputSource(const std::string& name, ProgressMeter& meter) : name_(name), path_(name)
{
    if (name == "-") {
        meter.start_phase("reading standard input", 0);
        piped_ = std::make_unique<StandardInputCopy>();
        path_ = piped_->path();
    }
    // Taken from path_, so for piped input it identifies the copy, while name_ stays "-".
    identity_ = identity_of_file(path_);
}
