// libFuzzer target of the labels file: the input bytes are the file given
// to --labels for a fixed letter file (one whose locus names are all
// different, or one that names a locus twice, read with --names or
// without, chosen from the bytes), analysed by the whole command-line run;
// the file is run once more with CR LF line ends (checked_run.hpp says
// what is checked).

#include <cstdint>

#include "checked_run.hpp"
#include "fuzz_scratch.hpp"

namespace {

const char distinct[] = "L1 L2 loc.3\n"
                        "AABB ABCD AAAA\n"
                        "ABBB AAAA ABab\n"
                        "BBBB .... bbbb\n";
const char repeated[] = "L1 L2 L1\n"
                        "AABB ABCD AAAA\n"
                        "ABBB AAAA ABCC\n";
const char named[] = "L1 L2\n"
                     "w1 AABB ABCD\n"
                     "w2 ABBB zzzz\n"
                     "w3 BBBB ....\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t choice = fuzz::byte_sum(data, size);
    fuzz::CheckedRun run;
    run.check_size = false;
    const std::string_view labels(reinterpret_cast<const char*>(data), size);
    switch (choice % 3) {
    case 0:
        run.inputs = {{"labels.tsv", labels}, {"in.txt", distinct}};
        run.arguments = {"@in.txt"};
        break;
    case 1:
        run.inputs = {{"labels.tsv", labels}, {"in.txt", repeated}};
        run.arguments = {"@in.txt"};
        break;
    default:
        run.inputs = {{"labels.tsv", labels}, {"in.txt", named}};
        run.arguments = {"--names", "@in.txt"};
        break;
    }
    run.arguments.insert(run.arguments.end(), {"--labels", "@labels.tsv"});
    run.variant = fuzz::crlf_variant(run.inputs[0].bytes);
    run.variant_name = "CR LF line ends";
    return fuzz::run_checked(run);
}
