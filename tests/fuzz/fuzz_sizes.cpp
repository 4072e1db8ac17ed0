// libFuzzer target of the allele-size reader: the input bytes are a size
// table (any header style, CSV or TSV), analysed by the whole command-line
// run. The options are chosen from the bytes: --partial missing,
// --other-ploidy missing, --pop-column naming one of the header's first
// columns, --ignore-columns naming one or two of them or a column the
// table lacks. A complete run without populations is followed by convert
// and the analysis of its letter file, and the table is run once more as
// TSV or with CR LF line ends (checked_run.hpp says what is checked).

#include <cstdint>
#include <utility>

#include "checked_run.hpp"
#include "fuzz_scratch.hpp"

namespace {

// Header cell k, when the header has it and it can be named on the
// command line (an argument ends at a NUL byte; --ignore-columns splits at
// commas).
bool add_column(std::vector<std::string>& names, const std::vector<std::string>& header, std::size_t k)
{
    if (k >= header.size() || header[k].empty() || header[k].find_first_of(std::string(",\0", 2)) != std::string::npos)
        return false;
    names.push_back(header[k]);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::uint32_t choice = fuzz::byte_sum(data, size);
    const std::vector<std::string> header = fuzz::header_cells(bytes);
    fuzz::CheckedRun run;
    run.inputs = {{"in.csv", bytes}};
    run.arguments = {"--format", "sizes"};
    if (choice & 1)
        run.arguments.insert(run.arguments.end(), {"--partial", "missing"});
    if (choice & 2)
        run.arguments.insert(run.arguments.end(), {"--other-ploidy", "missing"});
    // Column 2, 3 or 4 as the populations.
    std::vector<std::string> population;
    if (const std::uint32_t pick = (choice >> 2) % 4; pick != 0 && add_column(population, header, pick))
        run.arguments.insert(run.arguments.end(), {"--pop-column", population[0]});
    // Column 3, columns 3 and 4, or a column the table lacks, skipped.
    std::vector<std::string> ignored;
    switch ((choice >> 4) % 4) {
    case 1:
        add_column(ignored, header, 2);
        break;
    case 2:
        add_column(ignored, header, 2);
        add_column(ignored, header, 3);
        break;
    case 3:
        ignored.push_back("no-such-column");
        break;
    default:
        break;
    }
    if (!ignored.empty()) {
        std::string list;
        for (const std::string& name : ignored)
            list += (list.empty() ? "" : ",") + name;
        run.arguments.insert(run.arguments.end(), {"--ignore-columns", list});
    }
    run.arguments.push_back("@in.csv");
    run.round_trip = true;
    // As TSV or with CR LF line ends the table must read the same.
    fuzz::set_table_variant(run, bytes, (choice & 64) != 0);
    return fuzz::run_checked(run);
}
