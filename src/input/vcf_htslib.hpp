#pragma once

// htslib's handles and the lines of a VCF file's text as htslib reads them,
// shared by the reader of the records and the checks of the header.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <htslib/bgzf.h>
#include <htslib/hfile.h>
#include <htslib/hts.h>
#include <htslib/kstring.h>
#include <htslib/vcf.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr int fixed_columns = 9;  // CHROM POS ID REF ALT QUAL FILTER INFO FORMAT

struct HtsCloser {
    void operator()(htsFile* file) const { hts_close(file); }
};
struct HeaderDestroyer {
    void operator()(bcf_hdr_t* header) const { bcf_hdr_destroy(header); }
};
struct RecordDestroyer {
    void operator()(bcf1_t* record) const { bcf_destroy(record); }
};
using HtsFile = std::unique_ptr<htsFile, HtsCloser>;
using BcfHeader = std::unique_ptr<bcf_hdr_t, HeaderDestroyer>;
using BcfRecord = std::unique_ptr<bcf1_t, RecordDestroyer>;

// A line of text as htslib hands it over, freed with the reader.
struct HtsLine {
    kstring_t text = KS_INITIALIZE;
    ~HtsLine() { std::free(text.s); }
    std::string_view view() const { return std::string_view(text.s == nullptr ? "" : text.s, text.l); }
};

// htslib drops the CR of a CR LF line end, and in compressed text also a
// CR that ends the file without an LF after it; in plain text that last one
// is dropped here, so that a file reads the same compressed or not. Only
// where the file's last byte is that CR: a last line ended by CR CR LF
// keeps its first CR, inside the line, as compressed text does.
inline void drop_final_carriage_return(htsFile* file, HtsLine& line, bool ends_in_carriage_return)
{
    if (!ends_in_carriage_return || line.text.l == 0 || line.text.s[line.text.l - 1] != '\r' ||
        file->format.compression != no_compression)
        return;
    char next;
    if (hpeek(file->fp.hfile, &next, 1) == 0)
        line.text.s[--line.text.l] = '\0';
}

// The columns of a line, at most the first most of them.
inline std::vector<std::string_view> split_tabs(std::string_view line, std::size_t most = SIZE_MAX)
{
    std::vector<std::string_view> columns;
    std::size_t start = 0;
    while (columns.size() < most) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            columns.push_back(line.substr(start));
            break;
        }
        columns.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return columns;
}

// Why htslib could read no further: the disk's error (a read that
// failed, its errno), or compressed data that cannot be inflated.
inline std::string read_problem(htsFile* file, int error_number)
{
    if (file->is_bgzf && (file->fp.bgzf->errcode & BGZF_ERR_IO) == 0)
        return "the compressed data are damaged";
    return std::strerror(error_number != 0 ? error_number : EIO);
}
