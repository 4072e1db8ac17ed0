// libFuzzer target of the populations file: the input bytes are the file
// given to --populations, for a fixed letter file read with --names or a
// fixed size table (chosen from the bytes, as --unassigned skip is), and
// the whole command-line run writes one report per population; the file
// is run once more with CR LF line ends (checked_run.hpp says what is
// checked).

#include <cstdint>

#include "checked_run.hpp"
#include "fuzz_scratch.hpp"

namespace {

// Six individuals, among them names a populations file may well get
// slightly wrong.
const char letters[] = "L1 L2\n"
                       "I1 AABB ABCD\n"
                       "I2 ABBB AAAA\n"
                       "i1 BBBB ....\n"
                       "I10 AAAB ABCC\n"
                       "north AABB BBCC\n"
                       "x.y ABBB ABCD\n";
const char sizes[] = "id,pop,L1,L1,L1,L1,L2\n"
                     "I1,north,152,156,160,160,201/205/0/0\n"
                     "I2,north,152,152,156,156,201/201/201/201\n"
                     "i1,south,160,160,160,160,NA\n"
                     "I10,south,152,156,0,0,205/205/209/209\n"
                     "\"I 5\",east,156,156,156,160,201/205/205/209\n"
                     "x.y,east,152,152,152,152,201/201/205/205\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t choice = fuzz::byte_sum(data, size);
    fuzz::CheckedRun run;
    run.check_size = false;
    const std::string_view populations(reinterpret_cast<const char*>(data), size);
    if (choice & 1) {
        run.inputs = {{"pops.txt", populations}, {"in.csv", sizes}};
        run.arguments = {"--format", "sizes", "--ignore-columns", "pop", "@in.csv"};
    } else {
        run.inputs = {{"pops.txt", populations}, {"in.txt", letters}};
        run.arguments = {"--names", "@in.txt"};
    }
    run.arguments.insert(run.arguments.end(), {"--populations", "@pops.txt"});
    if (choice & 2)
        run.arguments.insert(run.arguments.end(), {"--unassigned", "skip"});
    run.variant = fuzz::crlf_variant(run.inputs[0].bytes);
    run.variant_name = "CR LF line ends";
    return fuzz::run_checked(run);
}
