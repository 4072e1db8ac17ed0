// libFuzzer target of the VCF reader: the input bytes are the genotype
// file, VCF text or BCF, plain or compressed, as htslib reads it, analysed
// by the whole command-line run; --partial missing and --other-ploidy
// missing are chosen from the bytes. A complete run is followed by convert
// and the analysis of its letter file, and VCF text is run once more with
// CR LF line ends or compressed with bgzip (chosen from the bytes)
// (checked_run.hpp says what is checked).

#include <cstdint>
#include <htslib/bgzf.h>
#include <optional>
#include <string>
#include <unistd.h>

#include "checked_run.hpp"
#include "fuzz_scratch.hpp"

namespace {

// The text compressed as bgzip does it, by htslib's own writer.
std::string bgzipped(std::string_view text)
{
    const std::string path = fuzz::run_path("variant.vcf.gz");
    BGZF* out = bgzf_open(path.c_str(), "w");
    if (out == nullptr || bgzf_write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        bgzf_close(out) != 0)
        fuzz::broken("cannot compress the VCF text", path);
    const std::optional<std::string> bytes = fuzz::read_whole(path);
    ::unlink(path.c_str());
    if (!bytes)
        fuzz::broken("cannot read the compressed VCF text", path);
    return *bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::uint32_t choice = fuzz::byte_sum(data, size);
    fuzz::CheckedRun run;
    run.inputs = {{"in.vcf", bytes}};
    if (choice & 1)
        run.arguments.insert(run.arguments.end(), {"--partial", "missing"});
    if (choice & 2)
        run.arguments.insert(run.arguments.end(), {"--other-ploidy", "missing"});
    run.arguments.push_back("@in.vcf");
    run.round_trip = true;
    if (bytes.substr(0, 2) == "##") {
        if ((choice & 4) != 0) {
            run.variant = bgzipped(bytes);
            run.variant_name = "bgzip compression";
        } else {
            run.variant = fuzz::crlf_variant(bytes);
            run.variant_name = "CR LF line ends";
        }
    }
    return fuzz::run_checked(run);
}
