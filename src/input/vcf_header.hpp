#pragma once

// The checks of a VCF or BCF file's header made before htslib reads it, so
// that what htslib would only refuse, or take memory for, is named with its
// line in the program's own words.

#include <cstdint>
#include <htslib/hts.h>
#include <htslib/vcf.h>
#include <string>

// Whether the file's last byte is a CR (false where it cannot be read).
bool last_byte_is_carriage_return(const std::string& path);

// Reads the header of a text VCF line by line before htslib does, so that
// what htslib would only refuse is named with its line: the
// meta-information lines, then the #CHROM line with one column per sample,
// every sample named once. Returns the header's lines. open_path is the
// file opened, path the name the messages give.
std::int64_t check_text_header(const std::string& open_path, const std::string& path, bool ends_in_carriage_return);

// A BCF file gives the length of its header text in the four bytes
// after its magic, and each record the lengths of its two parts in its
// first eight bytes; htslib takes memory for that many bytes before it
// reads them, so four bytes of garbage would ask for up to 4 GiB. A
// length more than the whole file can hold once inflated (deflate packs
// at most 1032 bytes into one) is refused here first.
std::uint64_t most_inflated_bytes(const std::string& open_path, const htsFormat* format);
// The BCF header's length, refused where it is more than most_bytes.
void check_binary_header_length(const std::string& open_path, const std::string& path, std::uint64_t most_bytes);

// Every sample of a BCF header has a name, and no two share one.
void check_sample_names(const bcf_hdr_t* header, const std::string& path);
