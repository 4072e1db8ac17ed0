#pragma once

#include <string>

// A VCF text in the other forms htslib reads, written by htslib itself: as
// bgzip compresses it, and as uncompressed BCF.
std::string bgzipped(const std::string& text);
std::string as_bcf(const std::string& text);
