// libFuzzer target of the dosage reader: the input bytes are a dosage
// matrix (CSV or TSV, as its header line says), analysed by the whole
// command-line run; --other-ploidy missing is chosen from the bytes. A
// complete run is followed by convert and the analysis of its letter file,
// and the matrix is run once more as TSV or with CR LF line ends
// (checked_run.hpp says what is checked).

#include <cstdint>
#include <utility>

#include "checked_run.hpp"
#include "fuzz_scratch.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::uint32_t choice = fuzz::byte_sum(data, size);
    fuzz::CheckedRun run;
    run.inputs = {{"in.csv", bytes}};
    run.arguments = {"--format", "dosage"};
    if (choice & 1)
        run.arguments.insert(run.arguments.end(), {"--other-ploidy", "missing"});
    run.arguments.push_back("@in.csv");
    run.round_trip = true;
    // As TSV or with CR LF line ends the table must read the same.
    fuzz::set_table_variant(run, bytes, (choice & 64) != 0);
    return fuzz::run_checked(run);
}
