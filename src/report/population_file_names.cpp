/*
 * Turns population names into report file names and refuses a set in which two of them would share
 * a file. The names are built in the order of the populations, so the result can be indexed like
 * the input.
 */
#include "report/population_file_names.hpp"

#include <unordered_map>

#include "core/failure.hpp"
#include "core/shortened.hpp"

std::string population_file_part(std::string_view population)
{
    std::string part(population);
    for (char& c : part) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '_' || c == '-';
        if (!kept)
            c = '_';
    }
    return part;
}

std::vector<std::string> population_report_names(const std::string& report, const std::vector<std::string>& populations)
{
    const std::string suffix = ".report";
    std::string stem = report;
    // The size is tested first because the subtraction would wrap around for a name shorter than
    // the suffix. A report named just ".report" leaves an empty stem.
    if (stem.size() >= suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
        stem.resize(stem.size() - suffix.size());
    std::vector<std::string> names;
    std::unordered_map<std::string, std::size_t> owner;
    for (std::size_t p = 0; p < populations.size(); ++p) {
        names.push_back(stem + "." + population_file_part(populations[p]) + suffix);
        // try_emplace leaves an existing entry as it is, so on a clash `earlier` holds the first
        // population with that name: "a b" and "a_b" both become "a_b".
        const auto [earlier, added] = owner.try_emplace(names.back(), p);
        if (!added)
            throw Failure(exit_status::input_problem,
                          "fourfold: the populations '" + shortened(populations[earlier->second]) + "' and '" +
                              shortened(populations[p]) + "' would both be reported in " + shortened(names.back()) +
                              "; rename one of them");
    }
    return names;
}
