/*
 * Prepares the process, parses the arguments and hands over to the dialogue, the analysis or the
 * conversion. Problems travel up as exceptions, and main turns the kinds it catches into one
 * message on standard error and an exit status.
 */
#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "core/failure.hpp"
#include "run/command_line.hpp"
#include "run/console.hpp"
#include "run/process_setup.hpp"
#include "run/run.hpp"

namespace {

int run(const std::vector<std::string>& arguments, const StandardStreams& streams)
{
    const CommandLine line = parse_command_line(arguments);
    switch (line.action) {
    case CommandLine::Action::dialogue: {
        Console console;
        return run_dialogue(console);
    }
    case CommandLine::Action::help:
        std::fputs(usage_text().c_str(), stdout);
        // Output to stdout is buffered, so a full disk may show only at this flush, which
        // therefore decides the status.
        return std::fflush(stdout) == 0 ? exit_status::complete : exit_status::report_failed;
    case CommandLine::Action::version:
        std::fputs(version_text().c_str(), stdout);
        return std::fflush(stdout) == 0 ? exit_status::complete : exit_status::report_failed;
    case CommandLine::Action::analyse:
        return run_command_line(line, streams);
    case CommandLine::Action::convert:
        return run_convert(line);
    }
    return exit_status::complete;
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before parsing because run_command_line needs to know whether standard output was
    // closed at the start.
    const StandardStreams streams = prepare_process();
    try {
        // Skips argv[0], the program's own name.
        return run(std::vector<std::string>(argv + 1, argv + argc), streams);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return failure.status();
    } catch (const std::bad_alloc&) {
        // A bad_alloc has no wording for the user, so the message is made here.
        std::fprintf(stderr, "%s\n", allocation_failure_message("allocation failure").c_str());
        return exit_status::input_problem;
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "%s\n", thread_failure_message(error).c_str());
        return exit_status::input_problem;
    }
}
