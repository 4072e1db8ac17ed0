#include "input/genotype_walk.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string.h>
#include <unordered_map>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/later_release.hpp"
#include "core/parallel.hpp"
#include "core/reading_ahead.hpp"
#include "input/block_filling.hpp"
#include "input/block_lines.hpp"
#include "input/byte_block.hpp"
#include "input/byte_kinds.hpp"
#include "input/header_names.hpp"
#include "input/input_failure.hpp"
#include "input/input_file.hpp"
#include "input/plain_lines.hpp"
#include "input/row_window.hpp"

namespace {

// The reading thread's second read takes at most this many times its
// first (WalkShape::first_read_bytes).
constexpr std::size_t second_read_times_first = 4;
// On one thread a block is swept right after it is read, so it is kept
// to a few MiB: small enough to be still in the processor's last-level
// cache when the sweep and the copy read it (and to take little fresh
// memory), large enough that the reads stay few. ('wide', 900 MB of
// 900 KB lines: 0.87 s in blocks of a 32nd of the file, 0.77-0.79 s in
// blocks of 4 or 8 MiB.)
constexpr std::size_t one_thread_block_bytes = std::size_t{4} << 20;
// Plain lines are copied into their rows in chunks of lines of about this
// many bytes.
constexpr std::size_t bytes_per_copy_chunk = std::size_t{1} << 18;

std::string describe_byte(unsigned char b)
{
    char text[32];
    if (b > 32 && b < 127)
        std::snprintf(text, sizeof text, "'%c'", b);
    else if (b == 0)
        std::snprintf(text, sizeof text, "a NUL byte");
    else
        std::snprintf(text, sizeof text, "byte 0x%02X", b);
    return text;
}

class GenotypeWalk {
public:
    GenotypeWalk(int fd, const std::string& file_name, ReadTargets* targets, bool with_names,
                 std::vector<std::string>* individual_names, const WalkShape& shape)
        : fd_(fd), file_name_(file_name), targets_(targets), with_names_(with_names),
          individual_names_(individual_names), threads_(usable_threads(shape.threads)),
          work_threads_(walk_work_threads(shape.threads)),
          block_bytes_(std::max<std::size_t>(shape.block_bytes, 1)), smallest_shared_block_(shape.smallest_shared_block),
          feed_slice_bytes_(std::max<std::size_t>(shape.feed_slice_bytes, 1)),
          read_slice_bytes_(std::max<std::size_t>(shape.read_slice_bytes, 1)),
          first_read_bytes_(std::max<std::size_t>(shape.first_read_bytes, 1)),
          least_line_read_at_offset_(shape.least_line_read_at_offset),
          window_(targets, work_threads_, least_line_read_at_offset_),
          single_pass_(targets != nullptr && targets->take_window && targets->single_pass)
    {
    }

    void run()
    {
        // On one thread, blocks small enough to stay in the cache between
        // their read and their sweep.
        if (threads_ == 1)
            block_bytes_ = std::min(block_bytes_, one_thread_block_bytes);
        // Blocks of at most a 32nd of the file, so that a small file takes
        // little memory for them.
        struct stat info {};
        const bool regular = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
        if (regular) {
            block_bytes_ = std::clamp(static_cast<std::size_t>(info.st_size) / 32, first_block(), block_bytes_);
            sized_by_file_ = true;
            const off_t at = ::lseek(fd_, 0, SEEK_CUR);
            if (at >= 0 && at <= info.st_size)
                walk_bytes_ = static_cast<std::int64_t>(info.st_size - at);
        }
        // A file smaller than a block worth sharing is read on this thread:
        // starting the reading threads costs more than they save (a file of
        // 9 KB on 15 threads took 5-9 ms to read against 0.3 ms on one, one
        // of 270 KB 8-20 ms against 2-3).
        const bool small = regular && walk_bytes_ >= 0 &&
                           static_cast<std::uint64_t>(walk_bytes_) < smallest_shared_block_;
        if (threads_ > 1 && !small) {
            // A file on disk is read at known offsets, in slices on several
            // threads at once; the descriptor is left where reading it
            // through would leave it.
            position_ = regular ? ::lseek(fd_, 0, SEEK_CUR) : -1;
            const bool read_ahead = run_reading_ahead();
            if (position_ >= 0)
                ::lseek(fd_, position_, SEEK_SET);
            if (read_ahead)
                return;
            // No thread to read with: the walk reads for itself below.
            position_ = -1;
        }
        ByteBlock block(first_block());
        std::vector<BlockLine> lines;
        std::size_t held = 0;  // the start of a line not ended yet, carried over
        for (;;) {
            if (held == block.size())
                block.grow(2 * block.size(), held);
            const ssize_t got = ::read(fd_, block.data() + held, block.size() - held);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                fail_file("cannot read the genotype file", errno);
            }
            if (got == 0)
                break;
            const std::size_t size = held + static_cast<std::size_t>(got);
            const std::size_t ended = sweep_block(block.data(), size, lines);
            if (!take_lines(block.data(), lines)) {
                // A Ctrl-Z ended the data.
                held = 0;
                break;
            }
            held = size - ended;
            block_start_ += static_cast<std::int64_t>(ended);
            std::memmove(block.data(), block.data() + ended, held);
            if (block.size() < block_bytes_)
                block.grow(std::min(2 * block.size(), block_bytes_), held);
        }
        // A last line without a line feed.
        if (held > 0)
            make_window_room(1);
        take(block.data(), held);
        block_start_ += static_cast<std::int64_t>(held);
        finish();
    }

    // The same walk with the reading on a thread of its own, up to
    // blocks_ahead blocks ahead of the walk, which takes their lines in
    // order. The reading ends each block at its last line feed: the bytes
    // after it start the next block, and it looks for the line feeds as it
    // reads, so the walk takes a block's lines straight away. Returns false,
    // having read nothing, where the reading thread cannot be started.
    bool run_reading_ahead()
    {
        // Seven: the first window's tally (its counters made in fresh
        // memory) holds the walk for some ten milliseconds while the
        // reading goes on, which five blocks did not cover (`wide` on 8
        // threads 0.1315 s with five, 0.1272 with six, 0.1237 with seven,
        // 0.1241 with nine, in alternating rounds; peak 157 to 191 MB).
        constexpr std::size_t blocks_ahead = 7;
        // A file on disk of long lines: after the first block, the blocks
        // hold the places of the lines, which are read at their offsets as
        // they are swept (see LineSource).
        const bool places_possible = position_ >= 0;
        BlockFilling filling(fd_, position_, with_names_, threads_, read_slice_bytes_);
        std::vector<FilledBlock> blocks;
        for (std::size_t k = 0; k < blocks_ahead; ++k)
            blocks.emplace_back(first_block());
        std::vector<unsigned char> carried;  // the start of a line not ended yet
        std::size_t wanted = first_block();
        const auto fill = [&](std::size_t k) {
            FilledBlock& block = blocks[k % blocks_ahead];
            // The first blocks only a few MiB deep (deeper where no line
            // ends there), so that the walk starts at once.
            filling.fill(block, carried, wanted,
                         k == 0   ? first_read_bytes_
                         : k == 1 ? second_read_times_first * first_read_bytes_
                                  : SIZE_MAX,
                         k > 0 ? &blocks[(k - 1) % blocks_ahead] : nullptr);
            // Lines long enough that reading each again at its offset
            // costs less than a block in memory.
            const std::size_t feeds = block.bytes.feeds.size();
            if (places_possible && !filling.reading_places() && feeds > 0 &&
                block.ended / feeds >= least_line_read_at_offset_)
                filling.read_places(carried);
            wanted = std::min(2 * wanted, block_bytes_);
            return block.at_end || block.error != 0;
        };
        // Once the last block is read, each block's memory goes on the
        // reading thread as soon as the walk has taken its lines, while the
        // walk goes on, instead of all at once on the walk's thread as it
        // ends (a few ms a block of tens of MB).
        BatchesReadAhead reading(blocks_ahead);
        if (!reading.start(fill, [&](std::size_t slot) { blocks[slot].bytes.release(); }))
            return false;

        std::vector<BlockLine> lines;
        for (;;) {
            FilledBlock& block = blocks[reading.next()];
            places_only_ = block.places_only;
            source_ = LineSource{fd_, block.file_start, block.bytes.data(), nullptr, targets_ != nullptr};
            source_.gather = targets_ != nullptr && targets_->take_window && single_pass_;
            sweep_block(block.bytes.data(), block.ended, lines, &block.bytes.feeds, &block.bytes.sweeps,
                        &block.bytes.segments);
            if (!take_lines(block.bytes.data(), lines))
                break;  // A Ctrl-Z ended the data.
            // A read that failed is told after the lines read whole before
            // it, as a reading from one read to the next tells it.
            if (block.error != 0)
                fail_file("cannot read the genotype file", block.error);
            block_start_ += static_cast<std::int64_t>(block.ended);
            // Rows read in the block go before the block is read into again
            // (a window held over several blocks would keep the reading
            // from reading ahead, or take a deeper ring of fresh memory).
            if (window_.rows_in_block())
                window_.hand_over(individuals_, block_start_);
            // Once taken, the block is the reading's again.
            const bool at_end = block.at_end;
            if (at_end) {
                // A last line without a line feed.
                const std::size_t rest = block.size - block.ended;
                if (rest > 0)
                    make_window_room(1);
                if (places_only_)
                    read_again(block.bytes.data() + block.ended, rest, block.file_start + static_cast<off_t>(block.ended));
                take(block.bytes.data() + block.ended, rest);
                block_start_ += static_cast<std::int64_t>(rest);
            }
            reading.taken();
            if (at_end)
                break;
        }
        finish();
        // The blocks the reading has not given back yet are kept to go on
        // a thread of their own, once the reading has stopped.
        reading.stop();
        position_ = filling.position();
        for (FilledBlock& block : blocks)
            if (HeldBlock storage = block.bytes.take_storage(); storage.bytes != nullptr)
                blocks_left_.push_back(std::move(storage));
        return true;
    }

    // The blocks of a file on disk have their size from the start, sized to
    // the file; others start small and double up to block_bytes_. (Fresh
    // memory costs its first touch: a block outgrown is memory touched for
    // nothing.)
    std::size_t first_block() const { return sized_by_file_ ? block_bytes_ : std::min(block_bytes_, std::size_t{1} << 18); }

    int individual_count() const { return individuals_; }
    // The storage of the blocks read ahead that the reading did not give
    // back, for the caller to give back once the walk's threads are done.
    std::vector<HeldBlock> take_blocks_left() { return std::move(blocks_left_); }
    std::int64_t header_line_number() const { return header_line_number_; }
    int column_count() const { return columns_; }

private:
    // The lines of bytes[0..size) that a line feed ends, found and swept,
    // each plain line copied into its likely row as it is swept. Returns
    // where the bytes after the last line feed start.
    std::size_t sweep_block(const unsigned char* bytes, std::size_t size, std::vector<BlockLine>& lines,
                            const std::vector<std::size_t>* known_feeds = nullptr,
                            const std::vector<LineSweep>* known_sweeps = nullptr,
                            const std::vector<SymbolSegment>* known_segments = nullptr)
    {
        const std::size_t ended = find_lines(bytes, size, work_threads_, smallest_shared_block_, feed_slice_bytes_,
                                             known_feeds, lines, !places_only_);
        if (places_only_) {
            present_.assign(lines.size(), 0);
            source_.present = present_.data();
            // The sweeps made as the lines were read, where there are.
            if (known_sweeps != nullptr && known_sweeps->size() == lines.size()) {
                for (std::size_t k = 0; k < lines.size(); ++k)
                    lines[k].sweep = (*known_sweeps)[k];
                // Each line's stretches, in the order of their places (a
                // block of no whole line, the middle of a line longer than
                // blocks, has stretches but no line to give them).
                if (known_segments != nullptr && !known_segments->empty() && !lines.empty()) {
                    line_segments_.assign(lines.size() + 1, 0);
                    std::size_t segment = 0;
                    for (std::size_t k = 0; k <= lines.size(); ++k) {
                        const std::size_t from = k < lines.size() ? lines[k].start : lines.back().next;
                        while (segment < known_segments->size() && (*known_segments)[segment].place < from)
                            ++segment;
                        line_segments_[k] = segment;
                    }
                    source_.segments = known_segments->data();
                    source_.line_segments = line_segments_.data();
                }
            }
        }
        sweep_lines(bytes, lines, work_threads_, smallest_shared_block_, with_names_, likely_rows(lines.size()),
                    places_only_ ? &source_ : nullptr);
        return ended;
    }

    // The rows the lines of the next block are likely to take, with room
    // made for them: where the header is behind and a window (or the
    // matrix) is open, from the row after the last individual's.
    LikelyRows likely_rows(std::size_t lines)
    {
        if (targets_ == nullptr || lines == 0 || !header_seen_ || line_ != blank_line || after_cr_ ||
            (single_pass_ && columns_ == 0))
            return LikelyRows{};
        make_window_room(lines);
        CharMatrix& matrix = *targets_->genotypes;
        if (matrix.block() == nullptr || targets_->column_count <= 0)
            return LikelyRows{};
        return LikelyRows{&matrix, individuals_ + 1 - window_.first(), matrix.row_high(),
                          static_cast<std::uint32_t>(targets_->column_count)};
    }

    // Where the block holds only the places of its lines: line k's bytes
    // in the block, its name (level 1) or all of it (2), read again where
    // its sweep did not leave them there.
    void bytes_of_line(const BlockLine& line, std::size_t k, char level)
    {
        if (!places_only_ || present_[k] >= level)
            return;
        read_again(source_.block + line.start, line.next - line.start, source_.file_start + static_cast<off_t>(line.start));
        present_[k] = 2;
    }

    // Reads bytes[0..size) again from offset `at` of the file, where the
    // reading ahead read them once; a failure is told here, at its line's
    // turn.
    void read_again(unsigned char* bytes, std::size_t size, off_t at)
    {
        int error = 0;
        if (read_at(fd_, bytes, size, at, error) == size)
            return;
        if (error != 0)
            fail_file("cannot read the genotype file", error);
        fail_file("changed while it was being read; run the analysis again");
    }

    // The lines of a block in order: a plain line of an individual whole, any
    // other byte by byte. Plain lines of the reading pass are copied into
    // their rows afterwards, on every thread. Returns false once a Ctrl-Z
    // has ended the data.
    bool take_lines(const unsigned char* block, const std::vector<BlockLine>& lines)
    {
        make_window_room(lines.size());
        copies_.clear();
        bool going = true;
        // The lines copied while swept keep their copies while every line
        // before them took the row after the one before.
        bool likely = true;
        for (std::size_t k = 0; k < lines.size() && going; ++k) {
            const BlockLine& line = lines[k];
            if (line.sweep.plain && line.sweep.symbols > 0 && line_ == blank_line && header_seen_ && !after_cr_) {
                if (line.gathered && targets_ != nullptr && targets_->take_window &&
                    targets_->genotypes->block() != nullptr) {
                    // Its symbols lie together in the block: its row is read
                    // there (it took the row after the one before).
                    take_plain_line(block, k, line, false);
                    window_.read_in_block(individuals_, reinterpret_cast<const char*>(block + line.start));
                    continue;
                }
                likely = likely && line.copied;
                // Its name, and its bytes where it is to be copied now.
                const bool copied_now = !likely && targets_ != nullptr;
                if (with_names_ || copied_now)
                    bytes_of_line(line, k, copied_now ? 2 : 1);
                take_plain_line(block, k, line, !likely);
            } else {
                likely = false;
                bytes_of_line(line, k, 2);
                if (!header_seen_ && line_ == blank_line && !after_cr_ &&
                    take_header_line(block + line.start, line.next - line.start))
                    continue;
                going = take(block + line.start, line.next - line.start);
            }
        }
        if (targets_ != nullptr && !copies_.empty()) {
            const std::size_t bytes = lines.back().next;
            const auto chunk = static_cast<std::int64_t>(
                std::max<std::size_t>(1, lines.size() * bytes_per_copy_chunk / std::max<std::size_t>(bytes, 1)));
            for_each_chunk(bytes < smallest_shared_block_ ? 1 : work_threads_, static_cast<std::int64_t>(copies_.size()),
                           chunk,
                           [&](std::int64_t first, std::int64_t end) {
                               SymbolCopier copier;
                               for (std::int64_t c = first; c < end; ++c) {
                                   const RowCopy& copy = copies_[static_cast<std::size_t>(c)];
                                   const BlockLine& line = lines[copy.line];
                                   copier.copy(block + line.start + line.name_length, line.length - line.name_length,
                                               line.sweep.symbols, copy.row);
                               }
                           });
        }
        return going;
    }

    // Returns false once a Ctrl-Z has ended the data.
    bool take(const unsigned char* bytes, std::size_t size)
    {
        bool& after_cr = after_cr_;
        for (std::size_t at = 0; at < size; ++at) {
            const unsigned char b = bytes[at];
            ByteKind kind = byte_kinds.of[b];
            if (after_cr) {
                // The byte after a carriage return is taken as it is, even a
                // second carriage return (which then counts as whitespace).
                after_cr = false;
                if (kind == ByteKind::carriage_return)
                    kind = ByteKind::blank;
            } else if (kind == ByteKind::carriage_return) {
                after_cr = true;
                continue;
            }
            switch (kind) {
            case ByteKind::symbol:
                if (line_ == individual_line && !in_individual_name_) {
                    add_symbol(b);
                    break;
                }
                [[fallthrough]];
            case ByteKind::other:
                if (line_ == blank_line)
                    start_line();
                if (line_ == header_line)
                    add_name_byte(b);
                else if (in_individual_name_)
                    individual_name_.push_back(static_cast<char>(b));
                else if (kind == ByteKind::symbol)
                    add_symbol(b);
                else
                    fail_line(describe_byte(b) +
                              " is not an allele symbol (letters A-Z and a-z are alleles, '.' is a copy not scored)");
                break;
            case ByteKind::blank:
                if (line_ == header_line)
                    end_name();
                else if (in_individual_name_)
                    end_individual_name();
                break;
            case ByteKind::line_feed:
                end_line();
                ++line_number_;
                break;
            case ByteKind::end_of_data:
                return false;
            case ByteKind::carriage_return:
                break;
            }
        }
        return true;
    }

    // The header line where it is plain (plain_header_names): its names
    // taken at once. Returns false, having taken nothing, for any other
    // line, which the byte walk then takes (and refuses where it must, in
    // its words).
    bool take_header_line(const unsigned char* bytes, std::size_t size)
    {
        const std::size_t names =
            plain_header_names(bytes, size, work_threads_, targets_ != nullptr ? targets_->names : nullptr);
        if (names == 0)
            return false;
        start_line();
        names_ += static_cast<std::int64_t>(names);
        end_line();
        ++line_number_;
        return true;
    }

    // A plain line of symbols and blanks, with at least one symbol, met where
    // a line starts after the header (with names, behind the individual's
    // name): the effect is the one the byte walk would have, the symbols
    // themselves copied later (take_lines).
    void take_plain_line(const unsigned char* block, std::size_t k, const BlockLine& line, bool copy)
    {
        start_line();
        if (with_names_) {
            individual_name_.assign(reinterpret_cast<const char*>(block) + line.start, line.name_length);
            end_individual_name();
        }
        if (line.sweep.symbols > static_cast<std::uint32_t>(INT_MAX))
            fail_line("holds more allele symbols than this program can count");
        symbols_in_line_ = static_cast<int>(line.sweep.symbols);
        if (targets_ != nullptr && !single_pass_ && symbols_in_line_ > targets_->column_count)
            fail_file("changed while it was being read; run the analysis again");
        // A line of the wrong length fails here, before its copy; a single
        // pass opens its window at the first individual.
        end_line();
        if (targets_ != nullptr && copy)
            copies_.push_back(RowCopy{k, window_.row(individuals_)});
        ++line_number_;
    }

    void start_line()
    {
        if (!header_seen_) {
            header_seen_ = true;
            header_line_number_ = line_number_;
            line_ = header_line;
            return;
        }
        line_ = individual_line;
        symbols_in_line_ = 0;
        in_individual_name_ = with_names_;
        individual_name_.clear();
        if (individuals_ == INT_MAX)
            fail_file("holds more individuals than this program can count");
        ++individuals_;
        if (targets_ != nullptr) {
            if (!single_pass_ && individuals_ > targets_->individual_count)
                fail_file("changed while it was being read; run the analysis again");
            row_ = window_.row(individuals_);
        }
    }

    void add_name_byte(unsigned char b)
    {
        // A control character would reach the report, a terminal showing
        // it, or a program cutting the name at a NUL.
        if (b < 0x20 || b == 0x7F)
            fail_at(header_line_number_, "the name of locus " + std::to_string(in_name_ ? names_ : names_ + 1) +
                                             " holds " + describe_byte(b) +
                                             ", a control character; locus names must be printable");
        if (!in_name_) {
            in_name_ = true;
            ++names_;
            if (targets_ != nullptr)
                targets_->names->emplace_back();
        }
        if (targets_ != nullptr)
            targets_->names->back().push_back(static_cast<char>(b));
    }

    void end_name() { in_name_ = false; }

    // The scanning pass keeps the name and refuses one given before.
    void end_individual_name()
    {
        in_individual_name_ = false;
        if (individual_names_ == nullptr)
            return;
        for (const char c : individual_name_)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                fail_line("the individual's name " + quoted(individual_name_) + " holds " +
                          describe_byte(static_cast<unsigned char>(c)) +
                          ", a control character; individual names must be printable");
        const auto [earlier, added] = name_lines_.try_emplace(individual_name_, line_number_);
        if (!added)
            fail_line("the individual name " + quoted(individual_name_) + " is also on line " +
                      std::to_string(earlier->second));
        individual_names_->push_back(individual_name_);
    }

    void add_symbol(unsigned char b)
    {
        if (symbols_in_line_ == INT_MAX)
            fail_line("holds more allele symbols than this program can count");
        ++symbols_in_line_;
        if (targets_ == nullptr)
            return;
        if (!single_pass_) {
            if (symbols_in_line_ > targets_->column_count)
                fail_file("changed while it was being read; run the analysis again");
            row_[symbols_in_line_ - 1] = static_cast<char>(b);
        } else if (row_ == nullptr) {
            first_row_.push_back(static_cast<char>(b));  // the first individual: no window yet
        } else if (symbols_in_line_ <= columns_) {
            // (a line longer than the first fails at its end)
            row_[symbols_in_line_ - 1] = static_cast<char>(b);
        }
    }

    void end_line()
    {
        if (in_individual_name_)
            end_individual_name();
        if (line_ == header_line) {
            end_name();
        } else if (line_ == individual_line) {
            if (individuals_ == 1)
                first_individual_done();
            else if (symbols_in_line_ != columns_)
                fail_line(std::to_string(symbols_in_line_) + " allele symbols, but the first individual has " +
                          std::to_string(columns_));
        }
        line_ = blank_line;
    }

    void first_individual_done()
    {
        columns_ = symbols_in_line_;
        if (columns_ < 4)
            fail_line("the first individual has " + std::to_string(columns_) +
                      (columns_ == 1 ? " allele symbol" : " allele symbols") +
                      ", but one locus takes 4 (four copies of every locus)");
        if (targets_ != nullptr && !single_pass_ && columns_ != targets_->column_count)
            fail_file("changed while it was being read; run the analysis again");
        const std::int64_t loci = columns_ / 4;
        if (names_ != loci)
            fail_at(header_line_number_, "the header names " + std::to_string(names_) +
                                             (names_ == 1 ? " locus" : " loci") + ", but individuals carry " +
                                             std::to_string(columns_) + " symbols (" + std::to_string(loci) +
                                             (loci == 1 ? " locus)" : " loci)"));
        if (single_pass_)
            open_window();
    }

    // A single pass's window, once the first individual has told the
    // symbols of a row: room for the lines of the block at hand, and the
    // first individual's symbols in row 1 where the byte walk read them.
    void open_window()
    {
        targets_->column_count = columns_;
        make_window_room(pending_lines_);
        row_ = window_.row(individuals_);
        if (!first_row_.empty())
            std::memcpy(row_, first_row_.data(), first_row_.size());
        first_row_ = std::string();
    }

    void finish()
    {
        end_line();
        if (!header_seen_)
            fail_file("holds no header line and no individuals");
        if (individuals_ == 0)
            fail_at(header_line_number_, "the header line is followed by no individual");
        if (targets_ != nullptr && !single_pass_ && individuals_ != targets_->individual_count)
            fail_file("changed while it was being read; run the analysis again");
        window_.hand_over(individuals_, block_start_);
    }

    // Room in the window for the individuals of `lines` more lines
    // (RowWindow::make_room); a single pass's window opens at the first
    // individual.
    void make_window_room(std::size_t lines)
    {
        if (single_pass_ && columns_ == 0) {
            pending_lines_ = lines;
            return;
        }
        const bool at_offsets = position_ >= 0 && threads_ > 1 && !with_names_;
        window_.make_room(lines, individuals_, block_start_, walk_bytes_, at_offsets);
    }

    [[noreturn]] void fail_at(std::int64_t line, const std::string& problem)
    {
        throw Failure(exit_status::input_problem,
                         "fourfold: " + file_name_ + ":" + std::to_string(line) + ": " + problem);
    }
    [[noreturn]] void fail_line(const std::string& problem) { fail_at(line_number_, problem); }
    [[noreturn]] void fail_file(const std::string& problem)
    {
        throw Failure(exit_status::input_problem, "fourfold: " + file_name_ + ": " + problem);
    }
    [[noreturn]] void fail_file(const char* what, int error_number)
    {
        fail_file(std::string(what) + ": " + std::strerror(error_number));
    }

    enum LineState { blank_line, header_line, individual_line };

    int fd_;
    off_t position_ = -1;  // a file read at offsets: where the reading starts (once done, where it ended)
    // A file read at offsets on several threads: its blocks hold the places
    // of their lines, not their bytes (LineSource).
    bool places_only_ = false;  // the block the walk is taking
    LineSource source_;
    std::vector<char> present_;
    std::vector<std::size_t> line_segments_;  // (LineSource)
    const std::string& file_name_;
    ReadTargets* targets_;
    bool with_names_;
    std::vector<std::string>* individual_names_;
    // A plain line of the reading pass and the row its symbols go to.
    struct RowCopy {
        std::size_t line;
        char* row;
    };
    int threads_;
    int work_threads_;  // walk_work_threads
    std::size_t block_bytes_;
    bool sized_by_file_ = false;
    std::size_t smallest_shared_block_;
    std::size_t feed_slice_bytes_;
    std::size_t read_slice_bytes_;
    std::size_t first_read_bytes_;
    std::size_t least_line_read_at_offset_;
    bool after_cr_ = false;
    std::vector<RowCopy> copies_;
    bool in_individual_name_ = false;
    std::string individual_name_;
    std::unordered_map<std::string, std::int64_t> name_lines_;
    LineState line_ = blank_line;
    std::int64_t line_number_ = 1;
    std::int64_t header_line_number_ = 0;
    bool header_seen_ = false;
    bool in_name_ = false;
    std::int64_t names_ = 0;
    int individuals_ = 0;
    int symbols_in_line_ = 0;
    int columns_ = 0;
    char* row_ = nullptr;
    RowWindow window_;
    std::vector<HeldBlock> blocks_left_;
    // A single pass: the lines of the block at hand before its window
    // opens, and the first individual's symbols until then.
    bool single_pass_;
    std::size_t pending_lines_ = 0;
    std::string first_row_;
    // Where the block at hand starts, from where the walk started, and the
    // bytes the walk will see (-1 where unknown).
    std::int64_t block_start_ = 0;
    std::int64_t walk_bytes_ = -1;
};

}  // namespace

int walk_work_threads(int threads)
{
    const int asked = usable_threads(threads);
    if (asked == 1)
        return 1;
    return std::min(asked, std::max(available_processors() - reading_threads(asked), 1));
}

WalkCounts walk_genotype_file(int fd, const std::string& file_name, ReadTargets* targets, bool with_names,
                              std::vector<std::string>* individual_names, const WalkShape& shape)
{
    if (with_names && individual_names != nullptr)
        individual_names->assign(1, std::string());
    WalkCounts counts;
    std::vector<HeldBlock> blocks_left;
    {
        GenotypeWalk walk(fd, file_name, targets, with_names, individual_names, shape);
        walk.run();
        counts = WalkCounts{walk.individual_count(), walk.column_count(), walk.header_line_number()};
        blocks_left = walk.take_blocks_left();
    }
    // Given back on a thread of their own once the walk's reading threads
    // have ended (which give back memory of their own as they end), while
    // the run goes on: the last blocks of a wide panel, a few ms.
    release_later(std::move(blocks_left));
    return counts;
}
