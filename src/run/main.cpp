#include <cstdio>
#include <new>
#include <system_error>

#include "core/failure.hpp"
#include "run/console.hpp"
#include "run/process_setup.hpp"
#include "run/run.hpp"

int main()
{
    prepare_process();
    try {
        Console console;
        return run_dialogue(console);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return failure.status();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s\n", allocation_failure_message("allocation failure").c_str());
        return exit_status::input_problem;
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "fourfold: cannot go on: %s\n", error.what());
        return exit_status::input_problem;
    }
}
