// libFuzzer target of the VCF reader: the input bytes are the genotype
// file, VCF text or BCF, plain or compressed, as htslib reads it, analysed
// by the whole command-line run; --partial missing and --other-ploidy
// missing are chosen from the bytes. A complete run is followed by convert
// and the analysis of its letter file, and VCF text with LF line ends is
// run once more with CR LF ones (checked_run.hpp says what is checked).

#include <cstdint>

#include "checked_run.hpp"
#include "fuzz_scratch.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t choice = fuzz::byte_sum(data, size);
    fuzz::CheckedRun run;
    run.inputs = {{"in.vcf", std::string_view(reinterpret_cast<const char*>(data), size)}};
    if (choice & 1)
        run.arguments.insert(run.arguments.end(), {"--partial", "missing"});
    if (choice & 2)
        run.arguments.insert(run.arguments.end(), {"--other-ploidy", "missing"});
    run.arguments.push_back("@in.vcf");
    run.round_trip = true;
    if (run.inputs[0].bytes.substr(0, 2) == "##") {
        run.variant = fuzz::crlf_variant(run.inputs[0].bytes);
        run.variant_name = "CR LF line ends";
    }
    return fuzz::run_checked(run);
}
