/*
 * Turns VCF text into bgzip or BCF bytes by having htslib write a scratch file and reading it
 * back. A failure is reported through ADD_FAILURE, which does not stop the function, so the read
 * still follows.
 */
#include "support/vcf_forms.hpp"

#include <gtest/gtest.h>
#include <htslib/bgzf.h>
#include <htslib/hts.h>
#include <htslib/vcf.h>

#include "support/run_binary.hpp"

// The text compressed as bgzip does it, by htslib's own writer.
std::string bgzipped(const std::string& text)
{
    ScratchDir dir;
    const std::string path = (dir / "x.vcf.gz").string();
    BGZF* out = bgzf_open(path.c_str(), "w");
    // Closing writes out what is still buffered, so it has to succeed before the file is read.
    if (out == nullptr || bgzf_write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        bgzf_close(out) != 0)
        ADD_FAILURE() << "htslib cannot write " << path;
    return read_file(path);
}

// The VCF text as uncompressed BCF, written by htslib.
std::string as_bcf(const std::string& text)
{
    ScratchDir dir;
    const std::string vcf_path = (dir / "in.vcf").string();
    const std::string bcf_path = (dir / "out.bcf").string();
    write_file(vcf_path, text);
    htsFile* in = hts_open(vcf_path.c_str(), "r");
    bcf_hdr_t* header = in != nullptr ? bcf_hdr_read(in) : nullptr;
    // In the mode, b selects BCF and u leaves it uncompressed.
    htsFile* out = hts_open(bcf_path.c_str(), "wbu");
    bcf1_t* record = bcf_init();
    bool written = header != nullptr && out != nullptr && bcf_hdr_write(out, header) == 0;
    // A nonzero bcf_read ends the loop with written still true; a failed write clears it.
    while (written && bcf_read(in, header, record) == 0)
        written = bcf_write(out, header, record) == 0;
    bcf_destroy(record);
    // Closed before the read below, since buffered records reach the file only here.
    if (out == nullptr || hts_close(out) != 0)
        written = false;
    if (header != nullptr)
        bcf_hdr_destroy(header);
    if (in != nullptr)
        hts_close(in);
    if (!written)
        ADD_FAILURE() << "htslib cannot write " << bcf_path;
    return read_file(bcf_path);
}
