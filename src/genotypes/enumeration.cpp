#include "genotypes/enumeration.hpp"

#include <algorithm>
#include <exception>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/parallel.hpp"
#include "core/precision.hpp"
#include "core/run_tables.hpp"
#include "genotypes/chromatid_model.hpp"
#include "genotypes/expected_classes.hpp"
#include "genotypes/two_allele_runs.hpp"

namespace {

DrawSource source_of(int first_row, int alleles, const DrawTable& row_of)
{
    // Below the exact row limit the table of a locus is the one of its
    // number of alleles from row 0, which draw_row_in_integers reproduces.
    return DrawSource{row_of.data(), alleles, first_row + alleles <= DrawTableCache::exact_row_limit};
}

// Loci whose genotypes have been found and wait to be weighed together: at
// most this many genotypes, so that a run of many large loci keeps bounded
// lists and tables, and at most this many loci.
constexpr std::int64_t batch_genotypes = std::int64_t{1} << 20;
constexpr std::size_t batch_loci = 4096;
// The genotypes a thread weighs at once, from one locus or several: a
// batch of a few large loci still gives every thread work.
constexpr std::int64_t genotypes_per_piece = std::int64_t{1} << 13;
constexpr std::int64_t smallest_piece = 256;
// The chunks of pieces a thread takes in turn, at most: enough to even out
// loci of different sizes.
constexpr std::int64_t pieces_per_thread = 16;
// Loci of at most two alleles found together, at most; they are weighed
// together after, as one batch, on every thread.
constexpr std::size_t most_loci_in_a_run = std::size_t{1} << 16;

struct FoundLocus {
    int locus;
    int first_row;
    int count;
    std::size_t first;  // its first genotype in the batch's list
};

// Loci found, waiting to be weighed together, their genotypes in one list
// (each locus's in order of discovery, locus after locus).
struct FoundBatch {
    std::vector<FoundLocus> loci;
    std::vector<std::uint32_t> genotypes;

    std::span<const std::uint32_t> drawn(const FoundLocus& found) const
    {
        return std::span<const std::uint32_t>(genotypes).subspan(found.first, static_cast<std::size_t>(found.count));
    }
    void clear()
    {
        loci.clear();
        genotypes.clear();
    }
};

}  // namespace

PossibleGenotypes::PossibleGenotypes(int count)
    : count(count), rows(cmatrix(1, count, 1, 4)), ce_products(fvector(1, count)), cd_probabilities(fvector(1, count))
{
}

void weigh_genotypes(int first_row, const FloatMatrix& allele_table, float alpha, std::span<const std::uint32_t> drawn,
                     DrawScratch& scratch, PossibleGenotypes& possible, std::size_t first, std::size_t end)
{
    FloatMatrix& draw_alleles = scratch.draw_alleles;
    CharVector& drawn_genotype = scratch.drawn_genotype;
    end = std::min(end, drawn.size());
    int found = static_cast<int>(first);
    for (std::size_t k = first; k < end; ++k) {
        const std::uint32_t genotype = drawn[k];
        // Its alleles enter DrawAlleles in draw order.
        for (int row = 0; row <= 3; ++row)
            for (int column = draw_column::row; column <= draw_column::copies; ++column)
                draw_alleles[row][column] = 0.0f;
        float product = 1.0f;
        for (int position = 0; position < 4; ++position) {
            const unsigned within = drawn_row(genotype, position);
            const int allele_row = first_row + static_cast<int>(within);
            add_drawn_allele(allele_row, first_row, allele_table, draw_alleles);
            drawn_genotype[position] = static_cast<char>(within);
            product = to_single(static_cast<double>(product) * allele_table[allele_row][allele::frequency]);
        }
        sort_genotype_symbols(drawn_genotype);

        ++found;
        for (int position = 0; position < 4; ++position)
            possible.rows[found][position + 1] = drawn_genotype[position];
        possible.ce_products[found] = product;
        sort_by_copies(draw_alleles);
        possible.cd_probabilities[found] = chromatid_probability(found, draw_alleles, possible.rows, alpha);
    }
}

std::int64_t enumerate_locus(int first_row, int alleles, const FloatMatrix& allele_table, float alpha,
                             RandomGenerator& generator, const DrawTable& row_of, DrawScratch& scratch,
                             PossibleGenotypes& possible, const ScanMachine& machine)
{
    if (possible.count == 0)
        return 0;
    FoundGenotypes record;
    std::vector<std::uint32_t> drawn;
    const std::int64_t draws =
        discover_locus(source_of(first_row, alleles, row_of), possible.count, generator, machine, record, drawn);
    weigh_genotypes(first_row, allele_table, alpha, drawn, scratch, possible);
    return draws;
}

namespace {

// Weighs the genotypes of a batch of loci found, on up to `threads`
// threads, and condenses each locus into its statistics.
//
// A locus of the batch is weighed whole by one thread unless it is large
// beside the batch: then it is weighed in pieces at once (each genotype is
// weighed alone, so the pieces change nothing but the speed), and its sums,
// in row order, formed after.
void weigh_batch(const FoundBatch& found_batch, int threads, const FloatMatrix& allele_table, float alpha,
                 FloatMatrix& locus_stats, FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq)
{
    const std::vector<FoundLocus>& batch = found_batch.loci;
    const auto genotypes_in_batch = static_cast<std::int64_t>(found_batch.genotypes.size());
    struct Piece {
        std::size_t locus;  // in the batch
        std::int64_t first;
        std::int64_t end;
        std::size_t large;  // in large, for a piece of a large locus; SIZE_MAX for a whole locus
    };
    struct LargeLocus {
        std::size_t locus;  // in the batch
        PossibleGenotypes table;
    };
    const std::int64_t piece =
        std::clamp<std::int64_t>(genotypes_in_batch / (4 * std::int64_t{threads}), smallest_piece, genotypes_per_piece);
    // Where every locus is small (a run of two-allele loci), piece p is
    // locus p whole and no list of pieces is made (a list of 65,536 pieces
    // is 2 MB of fresh memory on this thread, a millisecond).
    const bool all_whole =
        std::none_of(batch.begin(), batch.end(), [&](const FoundLocus& found) { return found.count > piece; });
    std::vector<Piece> pieces;
    std::vector<LargeLocus> large;
    if (!all_whole) {
        pieces.reserve(batch.size());
        for (std::size_t k = 0; k < batch.size(); ++k) {
            const std::int64_t count = batch[k].count;
            if (count <= piece) {
                pieces.push_back(Piece{k, 0, count, SIZE_MAX});
                continue;
            }
            large.push_back(LargeLocus{k, PossibleGenotypes(batch[k].count)});
            for (std::int64_t first = 0; first < count; first += piece)
                pieces.push_back(Piece{k, first, std::min(count, first + piece), large.size() - 1});
        }
    }
    // Neighbouring pieces together: the loci of a piece write their rows of
    // the statistics, and one thread a row apart from another would have
    // them share cache lines.
    const auto piece_count = static_cast<std::int64_t>(all_whole ? batch.size() : pieces.size());
    for_each_chunk(threads, piece_count, std::max<std::int64_t>(1, piece_count / (pieces_per_thread * threads)),
                   [&](std::int64_t first, std::int64_t end) {
                       DrawScratch scratch;
                       // A table for each number of genotypes, kept from one
                       // locus to the next: weighing fills every row of it.
                       std::unordered_map<int, PossibleGenotypes> tables;
                       for (std::int64_t p = first; p < end; ++p) {
                           const auto at = static_cast<std::size_t>(p);
                           const Piece part = all_whole ? Piece{at, 0, batch[at].count, SIZE_MAX} : pieces[at];
                           const FoundLocus& found = batch[part.locus];
                           const auto from = static_cast<std::size_t>(part.first);
                           const auto to = static_cast<std::size_t>(part.end);
                           if (part.large != SIZE_MAX) {
                               weigh_genotypes(found.first_row, allele_table, alpha, found_batch.drawn(found),
                                               scratch, large[part.large].table, from, to);
                               continue;
                           }
                           PossibleGenotypes& possible = tables.try_emplace(found.count, found.count).first->second;
                           weigh_genotypes(found.first_row, allele_table, alpha, found_batch.drawn(found), scratch,
                                           possible);
                           expected_class_stats(found.locus, possible, locus_stats, ce_class_freq, cd_class_freq);
                       }
                   });
    for_each_chunk(threads, static_cast<std::int64_t>(large.size()), 1, [&](std::int64_t first, std::int64_t end) {
        for (std::int64_t t = first; t < end; ++t) {
            const LargeLocus& locus = large[static_cast<std::size_t>(t)];
            expected_class_stats(batch[locus.locus].locus, locus.table, locus_stats, ce_class_freq, cd_class_freq);
        }
    });
}

}  // namespace

void expected_genotypes(int locus_count, const FloatMatrix& allele_table, FloatMatrix& locus_stats,
                        FloatMatrix& ce_class_freq, FloatMatrix& cd_class_freq, float alpha,
                        const AnalysisSettings& settings)
{
    // Which genotype a drawn genotype is follows from its allele rows, not
    // from their symbols: a row that only untyped individuals claimed keeps
    // the symbol '.', and telling rows apart by number lets such a locus
    // finish like any other. With a distinct letter on every row, as in
    // ordinary data, the two rules agree.
    const ScanMachine machine{usable_threads(settings.threads), widest_vector_unit()};
    RandomGenerator generator;
    DrawTableCache draw_tables;
    FoundGenotypes record;
    FoundBatch batch;

    // With threads to spare, a batch is weighed on a thread of its own (and
    // helpers) while the loci of the next are found: the finding goes locus
    // after locus, a batch's weighing is over before the next one's starts,
    // and each locus writes rows of its own, so only the time changes.
    // The thread is declared last of what it uses, so that however the
    // finding ends it is joined before any of it goes. The two batches
    // trade places, keeping their lists' room.
    FoundBatch weighed;  // the batch being weighed
    std::exception_ptr weighing_failure;
    std::jthread weighing;
    auto finish_weighing = [&] {
        if (weighing.joinable())
            weighing.join();
        if (weighing_failure)
            std::rethrow_exception(weighing_failure);
    };
    // With `here`, the batch is weighed on this thread and every helper
    // before the finding goes on: the last batch, and a run's loci, which
    // are all found already.
    auto weigh = [&](bool here) {
        finish_weighing();
        if (machine.threads == 1 || here) {
            weigh_batch(batch, machine.threads, allele_table, alpha, locus_stats, ce_class_freq, cd_class_freq);
        } else {
            std::swap(weighed, batch);
            const auto job = [&] {
                try {
                    weigh_batch(weighed, machine.threads - 1, allele_table, alpha, locus_stats, ce_class_freq,
                                cd_class_freq);
                } catch (...) {
                    weighing_failure = std::current_exception();
                }
            };
            try {
                weighing = std::jthread(job);
            } catch (const std::system_error&) {
                job();  // no thread to be had: this one weighs the batch
                finish_weighing();
            }
        }
        batch.clear();
    };

    const auto add_found = [&](int locus, int first_row, int count, std::span<const std::uint32_t> drawn) {
        batch.loci.push_back(FoundLocus{locus, first_row, count, batch.genotypes.size()});
        batch.genotypes.insert(batch.genotypes.end(), drawn.begin(), drawn.end());
        if (static_cast<std::int64_t>(batch.genotypes.size()) >= batch_genotypes || batch.loci.size() >= batch_loci)
            weigh(false);
        if (settings.progress != nullptr)
            settings.progress->advance();
    };
    // A run of loci of at most two alleles is found at once (discover_two_allele_run).
    const auto of_two_alleles_at_most = [&](int locus, int first) {
        const int alleles = allele_count(locus_stats, locus);
        return alleles <= 2 && first + alleles <= DrawTableCache::exact_row_limit;
    };
    std::vector<std::uint32_t> drawn;  // a locus's genotypes
    std::vector<int> run_counts;

    int first_row = 1;
    for (int locus = 1; locus <= locus_count;) {
        if (!of_two_alleles_at_most(locus, first_row)) {
            const int alleles = allele_count(locus_stats, locus);
            const int count = possible_genotype_count(alleles);
            drawn.clear();
            if (count > 0)
                discover_locus(source_of(first_row, alleles, draw_tables.table_for(first_row, alleles)), count,
                               generator, machine, record, drawn);
            add_found(locus, first_row, count, drawn);
            first_row += alleles;
            ++locus;
            continue;
        }
        run_counts.clear();
        for (int end = locus, row = first_row;
             end <= locus_count && run_counts.size() < most_loci_in_a_run && of_two_alleles_at_most(end, row); ++end) {
            run_counts.push_back(possible_genotype_count(allele_count(locus_stats, end)));
            row += allele_count(locus_stats, end);
        }
        // The run's genotypes go straight into the batch, after those of
        // the loci before it, and the whole batch is weighed at once.
        std::size_t at = batch.genotypes.size();
        discover_two_allele_run(draw_tables.table_for(1, 2).data(), run_counts, generator, machine.threads,
                                batch.genotypes);
        batch.loci.reserve(batch.loci.size() + run_counts.size());
        for (const int count : run_counts) {
            batch.loci.push_back(FoundLocus{locus, first_row, count, at});
            at += static_cast<std::size_t>(count);
            first_row += allele_count(locus_stats, locus);
            ++locus;
        }
        if (settings.progress != nullptr)
            settings.progress->advance(static_cast<std::int64_t>(run_counts.size()));
        weigh(true);
    }
    weigh(true);
}
