#include "input/vcf_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <htslib/bgzf.h>
#include <htslib/hts.h>
#include <htslib/hts_log.h>
#include <htslib/vcf.h>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/failure.hpp"
#include "core/parallel.hpp"
#include "core/reading_ahead.hpp"
#include "core/symbols.hpp"
#include "input/input_failure.hpp"
#include "input/input_file.hpp"
#include "input/name_index.hpp"
#include "input/site_genotypes.hpp"
#include "input/vcf_header.hpp"
#include "input/vcf_htslib.hpp"
#include "input/vcf_site_codes.hpp"

namespace {

// Records parsed and converted at once (a text record with a copy of the
// header each), and the records a batch holds for each thread.
constexpr int most_parsing_threads = 16;
constexpr std::size_t records_per_thread_in_a_batch = 64;

const char* const not_vcf = "is not a VCF or BCF file (a VCF file begins with ##fileformat=VCF)";

std::size_t count_columns(std::string_view line)
{
    std::size_t columns = 1;
    for (const char c : line)
        columns += c == '\t';
    return columns;
}

bool all_digits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}


class VcfReader {
public:
    VcfReader(const std::string& path, const std::string& name, const ReaderOptions& options)
        : open_path_(path), path_(name), options_(options)
    {
    }

    GenotypeData read()
    {
        // htslib would print its own warnings and errors on standard error;
        // every problem is named here instead, in the program's one form.
        hts_set_log_level(HTS_LOG_OFF);
        // The file is opened as the other readers open theirs first, so that
        // a missing file, a device or a pipe gets the same message.
        ::close(open_input_file(open_path_, path_, "genotype file"));
        errno = 0;
        HtsFile file(hts_open(open_path_.c_str(), "r"));
        // htslib opens text of any kind, and refuses bytes it takes for no
        // known format (ENOEXEC): neither is a VCF file.
        if (!file && errno == ENOEXEC)
            fail_input(path_, not_vcf);
        if (!file)
            fail_input(path_, "htslib cannot open the genotype file");
        const htsFormat* format = hts_get_format(file.get());
        if (format->format == empty_format) {
            // A compressed file that htslib finds empty may be one whose
            // first block cannot be inflated.
            HtsLine line;
            if (format->compression != no_compression && hts_getline(file.get(), '\n', &line.text) < -1)
                fail_input(path_, "cannot read the header: the compressed data are damaged");
            fail_input(path_, "is empty; a VCF file begins with its header (##fileformat=VCF...)");
        }
        if (format->format != vcf && format->format != bcf)
            fail_input(path_, not_vcf);
        text_ = format->format == vcf;
        ends_in_carriage_return_ = text_ && last_byte_is_carriage_return(open_path_);
        most_bytes_ = most_inflated_bytes(open_path_, format);
        if (format->compression == bgzf && bgzf_check_EOF(file->fp.bgzf) == 0)
            fail_input(path_, "the compressed file lacks its end marker: it was cut short");
        if (text_)
            header_lines_ = check_text_header(open_path_, path_, ends_in_carriage_return_);
        else
            check_binary_header_length(open_path_, path_, most_bytes_);

        BcfHeader header(bcf_hdr_read(file.get()));
        if (!header)
            fail_input(path_, text_ ? "htslib cannot read the header (lines 1 to " +
                                          std::to_string(header_lines_) + ")"
                                    : "htslib cannot read the header of this BCF file");
        samples_ = bcf_hdr_nsamples(header.get());
        if (samples_ == 0)
            fail_input(path_, "names no sample; a site's genotypes are read from the sample columns");
        if (!text_)
            check_sample_names(header.get(), path_);

        data_.individual_count = samples_;
        data_.individual_names.assign(1, std::string());
        for (int s = 0; s < samples_; ++s)
            data_.individual_names.emplace_back(header->samples[s]);
        data_.names.assign(1, std::string());
        sites_ = std::make_unique<SiteGenotypes>(samples_, options_.tallies_only, options_.threads);
        conversion_ = SiteConversion(samples_, options_.partial_missing, options_.other_ploidy_missing);
        headers_.assign(1, header.get());

        if (text_)
            read_text_records(file.get(), header.get());
        else
            read_binary_records(file.get(), header.get());

        if (sites_->site_count() == 0)
            fail_input(path_, "holds no site after its header");
        data_.column_count = static_cast<int>(4 * sites_->site_count());
        // A run that only counts takes the tallies made as the sites were
        // read; the matrix is never made.
        if (options_.tallies_only)
            data_.tallies = sites_->take_tallies();
        else
            data_.genotypes = sites_->take_matrix();
        data_.labels = labels_.finish();
        data_.other_ploidy_missing = other_ploidy_missing_;
        return std::move(data_);
    }

private:
    // The lengths at the start of the next record, where the bytes htslib
    // has inflated hold them (a record's start that spans two blocks is
    // left to htslib): true when they fit the file.
    bool next_record_fits(htsFile* file) const
    {
        BGZF* in = file->fp.bgzf;
        if (in->block_offset >= in->block_length && bgzf_peek(in) < 0)
            return true;  // the end, or damage htslib reports
        if (in->block_length - in->block_offset < 8)
            return true;
        const auto* at = static_cast<const std::uint8_t*>(in->uncompressed_block) + in->block_offset;
        const std::uint64_t shared = std::uint64_t{at[0]} | std::uint64_t{at[1]} << 8 | std::uint64_t{at[2]} << 16 |
                                     std::uint64_t{at[3]} << 24;
        const std::uint64_t individual = std::uint64_t{at[4]} | std::uint64_t{at[5]} << 8 |
                                         std::uint64_t{at[6]} << 16 | std::uint64_t{at[7]} << 24;
        return shared <= most_bytes_ && individual <= most_bytes_;
    }

    // Text records are read in batches: the lines one after another, then
    // checked, parsed by htslib and converted into genotype codes on up to
    // `threads` threads at once (each with its own copy of the header, which
    // htslib extends with any contig or field a record names undeclared),
    // then taken in file order. A problem is kept with its line and told
    // when the lines before it have been taken, so it is the one a
    // line-by-line reading meets first. With several threads a thread of its
    // own reads the next batch's lines (and inflates a compressed file)
    // meanwhile. headers_ holds the header itself first.
    void read_text_records(htsFile* file, bcf_hdr_t* header)
    {
        const int lanes = std::clamp(options_.threads, 1, most_parsing_threads);
        for (int k = 1; k < lanes; ++k) {
            header_copies_.emplace_back(bcf_hdr_dup(header));
            if (!header_copies_.back())
                fail_allocation("a copy of the VCF header");
            headers_.push_back(header_copies_.back().get());
        }
        const std::size_t batch_size = records_per_thread_in_a_batch * static_cast<std::size_t>(lanes);
        TextBatch batches[2] = {TextBatch(batch_size), TextBatch(batch_size)};
        std::int64_t line_number = header_lines_;
        take_batches(
            lanes > 1, 2,
            [&](std::size_t k) {
                fill_text_batch(file, batches[k % 2], line_number);
                return batches[k % 2].last;
            },
            [&](std::size_t k) { take_text_batch(batches[k % 2], lanes); });
    }

    // A line of text records, as a batch holds it.
    struct TextRecord {
        HtsLine line;
        std::int64_t line_number = 0;
        BcfRecord record{bcf_init()};
        int lane = 0;          // the header it was parsed with
        std::string problem;   // what refuses the line before htslib reads it, if anything
        SiteCodes site;
    };

    // The records of a batch (lines of text, or BCF records), and what
    // ended the reading.
    template <class Slot>
    struct RecordBatch {
        explicit RecordBatch(std::size_t size) : slots(std::make_unique<Slot[]>(size)), size(size) {}
        std::unique_ptr<Slot[]> slots;
        std::size_t size;
        std::size_t held = 0;
        bool last = false;         // the data end in it
        std::string read_failure;  // told after its records
    };
    using TextBatch = RecordBatch<TextRecord>;

    // The next lines into the batch, blank ones passed over.
    void fill_text_batch(htsFile* file, TextBatch& batch, std::int64_t& line_number)
    {
        batch.held = 0;
        batch.read_failure.clear();
        while (batch.held < batch.size) {
            TextRecord& slot = batch.slots[batch.held];
            errno = 0;
            const int got = hts_getline(file, '\n', &slot.line.text);
            const int error_number = errno;
            // A block that cannot be inflated ends the line before it as if
            // the line ended there (htslib hands over what it has); the
            // stream's error tells it from a short line.
            if (got < -1 || (got >= 0 && file->is_bgzf && file->fp.bgzf->errcode != 0)) {
                batch.read_failure =
                    "cannot read past line " + std::to_string(line_number) + ": " + read_problem(file, error_number);
                batch.last = true;
                return;
            }
            if (got < 0) {
                batch.last = true;
                return;
            }
            drop_final_carriage_return(file, slot.line, ends_in_carriage_return_);
            ++line_number;
            if (slot.line.text.l == 0)
                continue;
            slot.line_number = line_number;
            ++batch.held;
        }
    }

    // A batch's records parsed on the lanes, then taken in order.
    void take_text_batch(TextBatch& batch, int lanes)
    {
        for_each_lane(lanes, static_cast<std::int64_t>(batch.held),
                      [&](int lane, std::int64_t first, std::int64_t end) {
                          for (std::int64_t k = first; k < end; ++k)
                              parse_text_record(batch.slots[static_cast<std::size_t>(k)], lane);
                      });
        for (std::size_t k = 0; k < batch.held; ++k) {
            TextRecord& slot = batch.slots[k];
            if (!slot.problem.empty())
                fail_input_line(path_, slot.line_number, slot.problem);
            commit_site(headers_[static_cast<std::size_t>(slot.lane)], slot.record.get(), slot.site, slot.lane);
        }
        if (!batch.read_failure.empty())
            fail_input(path_, batch.read_failure);
    }

    // What htslib passes over or misreads is refused here, with the line: a
    // carriage return inside the line (lines ended by a lone CR, as in the
    // header), a record of another number of columns, a position that is
    // not a number, an empty REF. The rest is htslib's parse.
    void parse_text_record(TextRecord& slot, int lane)
    {
        slot.lane = lane;
        slot.problem.clear();
        if (!slot.record)
            throw std::bad_alloc();
        const std::string_view text = slot.line.view();
        const std::size_t expected_columns = fixed_columns + static_cast<std::size_t>(samples_);
        if (text.find('\r') != std::string_view::npos) {
            slot.problem = "holds a carriage return inside a line; VCF lines end in LF or CR LF";
            return;
        }
        const std::size_t columns = count_columns(text);
        if (columns != expected_columns) {
            slot.problem = plural(static_cast<std::int64_t>(columns), "column", "columns") +
                           ", but the #CHROM line has " + std::to_string(expected_columns) + " (9 and " +
                           plural(samples_, "sample", "samples") + ")";
            return;
        }
        const std::vector<std::string_view> fields = split_tabs(text, 4);
        if (!all_digits(fields[1])) {
            slot.problem = "POS " + quoted(fields[1]) + " is not a position";
            return;
        }
        if (fields[3].empty()) {
            slot.problem = "REF is empty";
            return;
        }
        const std::string place = site_place(fields[0], fields[1]);
        slot.record->errcode = 0;
        if (vcf_parse(&slot.line.text, headers_[static_cast<std::size_t>(lane)], slot.record.get()) < 0) {
            slot.problem = "htslib cannot read the record of " + place;
            return;
        }
        conversion_.convert(headers_[static_cast<std::size_t>(lane)], slot.record.get(), slot.site);
    }

    // BCF records in batches: read one after another (on a thread of their
    // own, a batch ahead, where there are threads), turned into codes on up
    // to `threads` threads at once, then taken in file order; a record that
    // cannot be read is told after the sites before it are taken.
    void read_binary_records(htsFile* file, bcf_hdr_t* header)
    {
        const int threads = std::clamp(options_.threads, 1, most_parsing_threads);
        const std::size_t batch_size = records_per_thread_in_a_batch * static_cast<std::size_t>(threads);
        BinaryBatch batches[2] = {BinaryBatch(batch_size), BinaryBatch(batch_size)};
        // The last record read, named only in a message.
        LastRecord last_read;
        const auto fill = [&](std::size_t k) {
            fill_binary_batch(file, header, batches[k % 2], last_read);
            return batches[k % 2].last;
        };
        const auto take = [&](std::size_t k) { take_binary_batch(header, batches[k % 2], threads); };
        take_batches(threads > 1, 2, fill, take);
    }

    struct BinaryRecord {
        BcfRecord record{bcf_init()};
        SiteCodes site;
    };

    using BinaryBatch = RecordBatch<BinaryRecord>;

    // Where the last record read lies (its contig and position), which a
    // message about the record after it names.
    struct LastRecord {
        bool any = false;
        std::int32_t rid = 0;
        hts_pos_t pos = 0;
    };

    void fill_binary_batch(htsFile* file, const bcf_hdr_t* header, BinaryBatch& batch, LastRecord& last_read)
    {
        batch.held = 0;
        batch.read_failure.clear();
        const auto last_place = [&] {
            return site_place(bcf_hdr_id2name(header, last_read.rid), std::to_string(last_read.pos + 1));
        };
        while (batch.held < batch.size) {
            bcf1_t* record = batch.slots[batch.held].record.get();
            if (record == nullptr)
                throw std::bad_alloc();
            const int got = next_record_fits(file) ? bcf_read(file, header, record) : -2;
            if (got == -1) {
                batch.last = true;
                return;
            }
            if (got < -1) {
                batch.read_failure = "cannot read the record " +
                                     (!last_read.any ? std::string("of the first site")
                                                     : "after the site at " + last_place()) +
                                     ": the file is damaged or cut short";
                batch.last = true;
                return;
            }
            if (record->rid < 0 || record->rid >= header->n[BCF_DT_CTG]) {
                batch.read_failure = "the record after " + (!last_read.any ? "the header" : last_place()) +
                                     " names no contig of the header";
                batch.last = true;
                return;
            }
            last_read = LastRecord{true, record->rid, record->pos};
            ++batch.held;
        }
    }

    void take_binary_batch(bcf_hdr_t* header, BinaryBatch& batch, int threads)
    {
        for_each_chunk(threads, static_cast<std::int64_t>(batch.held), records_per_thread_in_a_batch,
                       [&](std::int64_t first, std::int64_t end) {
                           for (std::int64_t k = first; k < end; ++k) {
                               BinaryRecord& slot = batch.slots[static_cast<std::size_t>(k)];
                               conversion_.convert(header, slot.record.get(), slot.site);
                           }
                       });
        for (std::size_t k = 0; k < batch.held; ++k)
            commit_site(header, batch.slots[k].record.get(), batch.slots[k].site);
        if (!batch.read_failure.empty())
            fail_input(path_, batch.read_failure);
    }

    // A site as messages name it, CHROM:POS. htslib takes any bytes for a
    // contig's name, so it is written as quoted names are (control bytes as
    // \xHH, cut after 60 bytes): a carriage return in it would break the
    // message's one line.
    static std::string site_place(std::string_view chrom, std::string_view pos)
    {
        return printable(chrom) + ":" + std::string(pos);
    }

    static std::string place_of(const bcf_hdr_t* header, const bcf1_t* record)
    {
        return site_place(bcf_hdr_id2name(header, record->rid), std::to_string(record->pos + 1));
    }

    [[noreturn]] void fail_site(const bcf_hdr_t* header, const bcf1_t* record, const std::string& problem)
    {
        fail_input_at(path_, place_of(header, record), problem);
    }

    // A converted site taken, in file order: named, its alleles labelled,
    // its codes stored. A site parsed with header `lane` (headers_).
    void commit_site(bcf_hdr_t* header, bcf1_t* record, const SiteCodes& site, int lane = 0)
    {
        if (!site.problem.empty() && site.before_name)
            fail_site(header, record, site.problem);
        const int alleles = record->n_allele;
        if (sites_->site_count() >= INT_MAX / 4)
            fail_input(path_, "holds more sites than this program can count");

        name_site(header, record, lane);
        labels_.start_locus();
        for (int a = 0; a < alleles; ++a) {
            // The alleles label the letters in tables of tab-separated text;
            // an allele is a base, a sequence or a symbol, never nothing
            // (ALT G,,T, or a BCF allele that begins with a NUL).
            if (record->d.allele[a][0] == '\0')
                fail_site(header, record,
                          "allele " + std::to_string(a) + (a == 0 ? " (REF)" : "") + " is empty");
            for (const char* c = record->d.allele[a]; *c != '\0'; ++c)
                if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F)
                    fail_site(header, record, "allele " + std::to_string(a) + " holds a control byte");
            if (!labels_.add_label(record->d.allele[a]))
                fail_site(header, record, "the alleles of all sites together pass 4 GiB; split the file");
        }
        if (!site.problem.empty())
            fail_site(header, record, site.problem);
        if (site.narrow)
            std::memcpy(sites_->add_narrow_site(), site.codes.data(), static_cast<std::size_t>(samples_));
        else
            std::memcpy(sites_->add_wide_site(), site.codes.data(), std::size_t{4} * static_cast<std::size_t>(samples_));
        other_ploidy_missing_ += site.other_ploidy;
    }

    void name_site(const bcf_hdr_t* header, const bcf1_t* record, int lane)
    {
        const char* id = record->d.id;
        std::string name = id != nullptr && std::strcmp(id, ".") != 0
                               ? std::string(id)
                               : std::string(bcf_hdr_id2name(header, record->rid)) + "_" +
                                     std::to_string(record->pos + 1);
        if (const std::string problem = name_problem(name); !problem.empty())
            fail_site(header, record, "the locus name " + quoted(name) + " " + problem);
        data_.names.push_back(std::move(name));
        site_rid_.push_back(record->rid);
        site_lane_.push_back(static_cast<std::uint8_t>(lane));
        site_pos_.push_back(record->pos);
        const int locus = static_cast<int>(data_.names.size()) - 1;
        if (const int earlier = names_index_.add(locus); earlier != 0)
            fail_site(header, record,
                      "the locus name " + quoted(data_.names[static_cast<std::size_t>(locus)]) +
                          " is also the name of the site at " +
                          site_place(bcf_hdr_id2name(headers_[site_lane_[static_cast<std::size_t>(earlier) - 1]],
                                                     site_rid_[static_cast<std::size_t>(earlier) - 1]),
                                     std::to_string(site_pos_[static_cast<std::size_t>(earlier) - 1] + 1)) +
                          " (records split from one site are joined with bcftools norm -m+)");
    }

    const std::string& open_path_;
    const std::string& path_;  // the file's name in messages
    const ReaderOptions& options_;
    bool text_ = false;
    bool ends_in_carriage_return_ = false;
    std::uint64_t most_bytes_ = UINT64_MAX;
    std::int64_t header_lines_ = 0;
    int samples_ = 0;
    SiteConversion conversion_{0, false, false};
    GenotypeData data_;
    std::unique_ptr<SiteGenotypes> sites_;
    AlleleLabelsBuilder labels_;
    NameIndex names_index_{data_.names};
    // Each site's contig, as the number its header (headers_) gives it, and
    // position.
    std::vector<std::int32_t> site_rid_;
    std::vector<std::uint8_t> site_lane_;
    std::vector<std::int64_t> site_pos_;
    // The header, and the copies text records are parsed with on other
    // threads (kept as long as the sites that name them).
    std::vector<bcf_hdr_t*> headers_;
    std::vector<BcfHeader> header_copies_;
    std::int64_t other_ploidy_missing_ = 0;
};

}  // namespace

GenotypeData read_vcf(const std::string& path, const std::string& name, const ReaderOptions& options)
{
    VcfReader reader(path, name, options);
    return reader.read();
}
