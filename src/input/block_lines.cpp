#include "input/block_lines.hpp"

#include <algorithm>
#include <cstring>

#include "core/parallel.hpp"
#include "input/byte_kinds.hpp"
#include "input/input_file.hpp"

namespace {

// Blocks are swept in chunks of lines of about this many bytes.
constexpr std::size_t bytes_per_sweep_chunk = std::size_t{1} << 18;
// A sweeping thread keeps its buffer for lines read at their offsets up to
// this size.
constexpr std::size_t most_kept_line_buffer = std::size_t{16} << 20;

// The sweep of one line, with the individual's name in front where the file
// has names: a name holding a carriage return or a Ctrl-Z, or a line that
// does not start with one, is left to the byte walk.
void sweep_one(const unsigned char* bytes, BlockLine& line, bool with_names)
{
    const unsigned char* text = bytes + line.start;
    std::size_t name = 0;
    if (with_names) {
        while (name < line.length && !is_blank_byte(text[name])) {
            const ByteKind kind = byte_kinds.of[text[name]];
            if (kind == ByteKind::carriage_return || kind == ByteKind::end_of_data) {
                line.sweep = LineSweep{};
                return;
            }
            ++name;
        }
        if (name == 0) {
            line.sweep = LineSweep{};
            return;
        }
    }
    line.name_length = name;
    line.sweep = sweep_line(text + name, line.length - name, nullptr);
}

// The row line k of a block is likely to take, where a line of this sweep
// is copied there at once (plain, of a row's length, within the matrix);
// else none.
char* likely_row(const LikelyRows& rows, std::size_t k, const LineSweep& sweep)
{
    if (rows.matrix == nullptr || !sweep.plain || sweep.symbols != rows.length ||
        static_cast<std::int64_t>(rows.first) + static_cast<std::int64_t>(k) > rows.last)
        return nullptr;
    return (*rows.matrix)[rows.first + static_cast<int>(k)].data();
}

// The copy of the symbols of line k of a block into its likely row, where
// its sweep found a plain line of a row's length.
void copy_if_likely(const unsigned char* bytes, BlockLine& line, std::size_t k, const LikelyRows& rows,
                    SymbolCopier& copier)
{
    line.copied = false;
    char* row = likely_row(rows, k, line.sweep);
    if (row == nullptr)
        return;
    copier.copy(bytes + line.start + line.name_length, line.length - line.name_length, line.sweep.symbols, row);
    line.copied = true;
}

// The sweep of line k of a block, and that copy.
void sweep_and_copy(const unsigned char* bytes, BlockLine& line, std::size_t k, bool with_names,
                    const LikelyRows& rows, SymbolCopier& copier)
{
    sweep_one(bytes, line, with_names);
    copy_if_likely(bytes, line, k, rows, copier);
}

// Line k's stretches [first, end) in the block, where they hold every
// symbol of its sweep as read (not so for a line whose first bytes were
// not swept as read: the first line of the first block of places, or one
// begun in a block that grew); false where they do not.
bool stretches_of_line(const LineSource& source, std::size_t k, const LineSweep& ahead, const SymbolSegment*& first,
                       const SymbolSegment*& end)
{
    first = source.segments + source.line_segments[k];
    end = source.segments + source.line_segments[k + 1];
    std::uint64_t symbols = 0;
    for (const SymbolSegment* segment = first; segment != end; ++segment)
        symbols += segment->symbols;
    return first != end && symbols == ahead.symbols;
}

// A line taken from its stretches: its length up to the last one's end
// (a carriage return before the line feed left out), no name, its sweep
// as read.
void take_line_of_stretches(BlockLine& line, const SymbolSegment& last, const LineSweep& ahead)
{
    line.length = last.place + last.length - line.start;
    line.name_length = 0;
    line.sweep = ahead;
}

// The copy of line k into its likely row from the symbols the reading left
// in the block, where the line is plain (its sweep as read, `ahead`), of a
// row's length, and its stretches there hold every symbol. False where it
// is not copied so.
bool copy_from_segments(const LineSource& source, BlockLine& line, std::size_t k, const LikelyRows& rows,
                        const LineSweep& ahead)
{
    char* row = source.segments != nullptr ? likely_row(rows, k, ahead) : nullptr;
    const SymbolSegment* first = nullptr;
    const SymbolSegment* end = nullptr;
    if (row == nullptr || !stretches_of_line(source, k, ahead, first, end))
        return false;
    for (const SymbolSegment* segment = first; segment != end; ++segment) {
        std::memcpy(row, source.block + segment->at, segment->symbols);
        row += segment->symbols;
    }
    take_line_of_stretches(line, *(end - 1), ahead);
    line.copied = true;
    return true;
}

// Line k's symbols put together in the block from the line's start, where
// the line is plain (its sweep as read, `ahead`), of a row's length, and its
// stretches there hold every symbol: each stretch swept by another reading
// thread than the one before it moves back to follow it (a line's symbols
// never reach past its bytes). False where they are not put together so.
bool gather_in_block(const LineSource& source, BlockLine& line, std::size_t k, const LikelyRows& rows,
                     const LineSweep& ahead)
{
    const SymbolSegment* first = nullptr;
    const SymbolSegment* end = nullptr;
    if (source.segments == nullptr || likely_row(rows, k, ahead) == nullptr ||
        !stretches_of_line(source, k, ahead, first, end))
        return false;
    std::size_t at = line.start;
    for (const SymbolSegment* segment = first; segment != end; ++segment) {
        if (segment->at != at)
            std::memmove(source.block + at, source.block + segment->at, segment->symbols);
        at += segment->symbols;
    }
    take_line_of_stretches(line, *(end - 1), ahead);
    line.copied = false;
    line.gathered = true;
    return true;
}

// The same for a line read at its offset (LineSource): the line with its
// line end is read into the thread's buffer, and its length is found there
// (a carriage return before the line feed is not counted). A line whose
// read fails is left unswept and unread, for the walk to read again and
// tell at its turn.
void sweep_and_copy_read(const LineSource& source, BlockLine& line, std::size_t k, bool with_names,
                         const LikelyRows& rows, SymbolCopier& copier, std::vector<unsigned char>& buffer)
{
    const std::size_t span = line.next - line.start;
    if (buffer.size() < span)
        buffer.resize(span);
    int error = 0;
    // A plain line swept as it was read ahead (no names) needs no sweep.
    const LineSweep ahead = line.sweep;
    if (!with_names && (source.gather ? gather_in_block(source, line, k, rows, ahead)
                                      : copy_from_segments(source, line, k, rows, ahead)))
        return;
    line.sweep = LineSweep{};
    line.copied = false;
    if (read_at(source.fd, buffer.data(), span, source.file_start + static_cast<off_t>(line.start), error) != span)
        return;
    line.length = span - 1;
    if (line.length > 0 && buffer[line.length - 1] == '\r')
        --line.length;
    BlockLine local = line;
    local.start = 0;
    if (ahead.plain && !with_names) {
        local.sweep = ahead;
        local.name_length = 0;
        copy_if_likely(buffer.data(), local, k, rows, copier);
    } else {
        sweep_and_copy(buffer.data(), local, k, with_names, rows, copier);
    }
    line.sweep = local.sweep;
    line.name_length = local.name_length;
    line.copied = local.copied;
    if (!line.sweep.plain || line.sweep.symbols == 0 || (!line.copied && source.rows_later)) {
        std::memcpy(source.block + line.start, buffer.data(), span);
        source.present[k] = 2;
    } else if (with_names) {
        std::memcpy(source.block + line.start, buffer.data(), line.name_length);
        source.present[k] = 1;
    }
}

}  // namespace

// Adds the places of the line feeds of bytes[from..to) to found, in order.
void add_line_feeds(const unsigned char* bytes, std::size_t from, std::size_t to, std::vector<std::size_t>& found)
{
    for (std::size_t at = from; at < to;) {
        const auto* lf = static_cast<const unsigned char*>(std::memchr(bytes + at, '\n', to - at));
        if (lf == nullptr)
            break;
        found.push_back(static_cast<std::size_t>(lf - bytes));
        at = found.back() + 1;
    }
}

// Every line of bytes[0..size) that a line feed ends, found on up to
// `threads` threads, or from the line feeds given (every one in the bytes,
// in order), as the reading found them. Returns where the bytes after the
// last line feed start.
std::size_t find_lines(const unsigned char* bytes, std::size_t size, int threads, std::size_t smallest_shared_block,
                       std::size_t bytes_per_feed_slice, const std::vector<std::size_t>* known_feeds,
                       std::vector<BlockLine>& lines, bool bytes_held)
{
    lines.clear();
    const auto add_lines = [&](const std::vector<std::size_t>& found, std::size_t& from) {
        for (const std::size_t end : found) {
            // (Where the block holds only the places, the sweep finds the
            // length.)
            std::size_t length = end - from;
            if (bytes_held && length > 0 && bytes[end - 1] == '\r')
                --length;
            lines.push_back(BlockLine{from, length, end + 1, 0, LineSweep{}, false});
            from = end + 1;
        }
    };
    std::size_t from = 0;
    if (known_feeds != nullptr) {
        add_lines(*known_feeds, from);
        return from;
    }
    // The line feeds are found in slices of the block on every thread, then
    // strung into lines in order: the same lines for any number of threads.
    const std::int64_t slices = static_cast<std::int64_t>((size + bytes_per_feed_slice - 1) / bytes_per_feed_slice);
    std::vector<std::vector<std::size_t>> feeds(static_cast<std::size_t>(slices));
    for_each_chunk(size < smallest_shared_block ? 1 : threads, slices, 1, [&](std::int64_t first, std::int64_t end) {
        for (std::int64_t slice = first; slice < end; ++slice) {
            const std::size_t from = static_cast<std::size_t>(slice) * bytes_per_feed_slice;
            const std::size_t to = std::min(size, from + bytes_per_feed_slice);
            add_line_feeds(bytes, from, to, feeds[static_cast<std::size_t>(slice)]);
        }
    });
    for (const std::vector<std::size_t>& found : feeds)
        add_lines(found, from);
    return from;
}

// Sweeps the lines of a block on up to `threads` threads, in chunks of
// about the same number of bytes, copying each plain line of a row's length
// into its likely row.
void sweep_lines(const unsigned char* bytes, std::vector<BlockLine>& lines, int threads,
                 std::size_t smallest_shared_block, bool with_names, const LikelyRows& rows,
                 const LineSource* source)
{
    if (lines.empty())
        return;
    const std::size_t ended = lines.back().next;
    const std::int64_t chunk = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(lines.size() * bytes_per_sweep_chunk / std::max<std::size_t>(ended, 1)));
    for_each_chunk(ended < smallest_shared_block ? 1 : threads, static_cast<std::int64_t>(lines.size()), chunk,
                   [&](std::int64_t first, std::int64_t end) {
                       SymbolCopier copier;
                       thread_local std::vector<unsigned char> buffer;
                       for (std::int64_t k = first; k < end; ++k) {
                           BlockLine& line = lines[static_cast<std::size_t>(k)];
                           if (source != nullptr)
                               sweep_and_copy_read(*source, line, static_cast<std::size_t>(k), with_names, rows, copier,
                                                   buffer);
                           else
                               sweep_and_copy(bytes, line, static_cast<std::size_t>(k), with_names, rows, copier);
                       }
                       // (A very long line's buffer is not kept.)
                       if (buffer.capacity() > most_kept_line_buffer)
                           std::vector<unsigned char>().swap(buffer);
                   });
}
