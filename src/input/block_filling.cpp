#include "input/block_filling.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <unistd.h>

#include "core/parallel.hpp"
#include "input/block_lines.hpp"
#include "input/read_piece.hpp"

namespace {

// A block's read is cut into this many slices a reading thread, taken in
// turn by whichever thread is free: slices of one size take times a
// third apart on a shared machine, and a block is read when its slowest
// is. (Each line that crosses from one slice to the next is put together
// by the walk, so more slices cost it more moves: four a thread read a
// wide panel's blocks in about 78 ms against 85 for one.)
constexpr std::size_t slices_per_reading_thread = 4;

}  // namespace

int reading_threads(int threads)
{
    return std::min({static_cast<int>(most_reading_threads), usable_threads(threads),
                     std::max(1, available_processors() / 2)});
}

void BlockFilling::fill(FilledBlock& block, std::vector<unsigned char>& carried, std::size_t wanted, std::size_t most,
                        const FilledBlock* before)
{
    ByteBlock& bytes = block.bytes;
    // Read at offsets, a block holds the places of its lines only, and
    // the bytes carried over are a length.
    block.places_only = reading_places_;
    const std::size_t carried_bytes = reading_places_ ? carried_length_ : carried.size();
    if (bytes.size() < std::max(wanted, carried_bytes + wanted / 2))
        bytes.grow(carried_bytes + wanted, 0);
    if (!reading_places_ && !carried.empty())
        std::memcpy(bytes.data(), carried.data(), carried.size());
    if (position_ >= 0)
        block.file_start = position_ - static_cast<off_t>(carried_bytes);
    bytes.feeds.clear();  // (none among the bytes carried over)
    bytes.sweeps.clear();
    bytes.segments.clear();
    const std::size_t end = carried_bytes + std::min(most, bytes.size() - carried_bytes);
    const LineSweep carried_sweep = carried_sweep_;  // (the reading adds the block's to it)
    block.size = carried_bytes + read_full(bytes, carried_bytes, end, &block.error);
    block.at_end = block.size < end;
    bool grown = false;
    while (bytes.feeds.empty() && !block.at_end && block.error == 0) {
        // A line longer than the block.
        if (block.size == bytes.size()) {
            bytes.grow(2 * bytes.size(), reading_places_ ? 0 : block.size);
            grown = true;
        }
        block.size += read_full(bytes, block.size, bytes.size(), &block.error);
        block.at_end = block.size < bytes.size();
    }
    if (!grown)
        carry_symbols_over(block, before, carried_bytes, carried_sweep);
    block.ended = bytes.feeds.empty() ? 0 : bytes.feeds.back() + 1;
    if (reading_places_)
        carried_length_ = block.size - block.ended;
    else
        carried.assign(bytes.data() + block.ended, bytes.data() + block.size);
}

void BlockFilling::carry_symbols_over(FilledBlock& block, const FilledBlock* before, std::size_t carried_bytes,
                                      const LineSweep& carried_sweep)
{
    ByteBlock& bytes = block.bytes;
    if (before == nullptr || !block.places_only || !before->places_only || carried_bytes == 0 ||
        !carried_sweep.plain || carried_sweep.symbols == 0 || bytes.feeds.empty() || bytes.segments.empty() ||
        bytes.segments.front().place < carried_bytes || bytes.segments.front().place >= bytes.feeds.front())
        return;  // (and where the line has no symbols here, its last stretch would not end it)
    const std::vector<SymbolSegment>& earlier = before->bytes.segments;
    const auto first = std::lower_bound(
        earlier.begin(), earlier.end(), before->ended,
        [](const SymbolSegment& segment, std::size_t place) { return segment.place < place; });
    std::uint64_t symbols = 0;
    for (auto segment = first; segment != earlier.end(); ++segment)
        symbols += segment->symbols;
    if (symbols != carried_sweep.symbols || symbols > carried_bytes)
        return;
    std::size_t at = 0;
    for (auto segment = first; segment != earlier.end(); ++segment) {
        std::memcpy(bytes.data() + at, before->bytes.data() + segment->at, segment->symbols);
        at += segment->symbols;
    }
    bytes.segments.insert(bytes.segments.begin(),
                          SymbolSegment{0, carried_bytes, static_cast<std::uint32_t>(symbols), 0});
}

std::size_t BlockFilling::read_full(ByteBlock& buffer, std::size_t from, std::size_t to, int* error_number)
{
    if (position_ >= 0)
        return read_in_slices(buffer, from, to, error_number);
    std::size_t done = 0;
    while (from + done < to) {
        const ssize_t got = ::read(fd_, buffer.data() + from + done, to - from - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *error_number = errno;
            return done;
        }
        if (got == 0)
            break;
        add_line_feeds(buffer.data(), from + done, from + done + static_cast<std::size_t>(got), buffer.feeds);
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t BlockFilling::read_in_slices(ByteBlock& buffer, std::size_t from, std::size_t to, int* error_number)
{
    const std::size_t want = to - from;
    const std::size_t slices =
        std::clamp<std::size_t>(want / read_slice_bytes_, 1, slices_per_reading_thread * readers_);
    std::vector<std::size_t> got(slices, 0);
    std::vector<int> errors(slices, 0);
    // Each slice is read a piece at a time and looked through for line
    // feeds while the piece is in the cache.
    std::vector<std::vector<std::size_t>> feeds(slices);
    // With the places only (and no names), the sweep of each line a
    // feed of the slice ends, from the slice's start for the first,
    // and of the bytes after its last feed.
    const bool sweeping = reading_places_ && !with_names_;
    std::vector<std::vector<LineSweep>> sweeps(sweeping ? slices : 0);
    std::vector<LineSweep> tails(sweeping ? slices : 0);
    // And the symbols of its plain stretches, left in the block: the
    // thread that takes a line then puts its row together from them
    // instead of reading the line again.
    std::vector<std::vector<SymbolSegment>> segments(sweeping ? slices : 0);
    const auto bounds = [&](std::size_t k) { return std::pair{want * k / slices, want * (k + 1) / slices}; };
    const auto read_slice = [&](std::size_t k) {
        const auto [begin, end] = bounds(k);
        // Where the block holds only the places of its lines, each
        // piece is read into a buffer of the thread's own, which stays
        // in the processor's cache, and only its line feeds are kept.
        thread_local std::vector<unsigned char> scratch;
        if (reading_places_ && scratch.size() < read_slice_bytes_)
            scratch.resize(read_slice_bytes_);
        std::size_t done = 0;
        LineSweep partial{0, true};
        SymbolCopier copier;
        std::size_t line_base = from + begin;
        const PieceSymbols symbols{buffer.data(), sweeping ? &segments[k] : nullptr, &copier, &line_base};
        while (begin + done < end) {
            const std::size_t piece = std::min(end - begin - done, read_slice_bytes_);
            unsigned char* into = reading_places_ ? scratch.data() : buffer.data() + from + begin + done;
            const ssize_t n = ::pread(fd_, into, piece, position_ + static_cast<off_t>(begin + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                errors[k] = errno;
                break;
            }
            if (n == 0)
                break;
            if (reading_places_) {
                look_through_piece(scratch.data(), static_cast<std::size_t>(n), from + begin + done, feeds[k],
                                   sweeping ? &sweeps[k] : nullptr, partial, sweeping ? &symbols : nullptr);
            } else {
                add_line_feeds(buffer.data(), from + begin + done,
                               from + begin + done + static_cast<std::size_t>(n), feeds[k]);
            }
            done += static_cast<std::size_t>(n);
        }
        got[k] = done;
        if (sweeping)
            tails[k] = partial;
    };
    if (slices > 1) {
        if (!reading_crew_)
            reading_crew_.emplace(readers_ - 1);
        reading_crew_->run(slices, read_slice);
    } else {
        read_slice(0);
    }
    std::size_t done = 0;
    int error = 0;
    for (std::size_t k = 0; k < slices; ++k) {
        done += got[k];
        buffer.feeds.insert(buffer.feeds.end(), feeds[k].begin(), feeds[k].end());
        if (sweeping) {
            // The first line of the slice began before it.
            for (const LineSweep& line : sweeps[k]) {
                add_sweep(carried_sweep_, line);
                buffer.sweeps.push_back(carried_sweep_);
                carried_sweep_ = LineSweep{0, true};
            }
            add_sweep(carried_sweep_, tails[k]);
            buffer.segments.insert(buffer.segments.end(), segments[k].begin(), segments[k].end());
        }
        const auto [begin, end] = bounds(k);
        if (errors[k] != 0 || got[k] < end - begin) {
            error = errors[k];
            break;
        }
    }
    position_ += static_cast<off_t>(done);
    if (error != 0)
        *error_number = error;
    return done;
}
