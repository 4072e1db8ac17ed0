/*
 * Splits a header line into locus names in two passes over the same fixed pieces. The first checks
 * each piece's bytes and counts the names that start in it; running sums of those counts then tell
 * each piece where its names go, and the second pass writes them there. A name belongs to the
 * piece holding its first byte, so the pieces can be handled in any order on several threads and
 * the names still come out in line order.
 */
#include "input/header_names.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/parallel.hpp"
#include "input/byte_kinds.hpp"

namespace {

// A header line is looked through in pieces of this many bytes, on every
// thread where it has at least smallest_shared_header.
constexpr std::size_t header_piece_bytes = std::size_t{1} << 15;
constexpr std::size_t smallest_shared_header = std::size_t{1} << 17;

}  // namespace

std::size_t plain_header_names(const unsigned char* bytes, std::size_t size, int threads, LocusNames* names)
{
    if (size == 0 || bytes[size - 1] != '\n')
        return 0;
    std::size_t end = size - 1;
    if (end > 0 && bytes[end - 1] == '\r')
        --end;
    const auto blank = [&](std::size_t at) { return byte_kinds.of[bytes[at]] == ByteKind::blank; };
    // Looks back one byte even across a piece's edge, so a name running over from the piece before
    // is not counted again.
    const auto starts_name = [&](std::size_t at) { return !blank(at) && (at == 0 || blank(at - 1)); };
    const std::size_t pieces = (end + header_piece_bytes - 1) / header_piece_bytes;
    if (end < smallest_shared_header)
        threads = 1;
    const auto piece_bounds = [&](std::int64_t piece) {
        const std::size_t from = static_cast<std::size_t>(piece) * header_piece_bytes;
        return std::pair{from, std::min(end, from + header_piece_bytes)};
    };
    std::vector<std::size_t> names_from(pieces + 1, 0);  // the names starting in each piece, then before it
    // One char per piece rather than vector<bool>, whose packed bits threads could not write side
    // by side without a race.
    std::vector<char> plain(pieces, 1);
    for_each_chunk(threads, static_cast<std::int64_t>(pieces), 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t piece = first; piece < last; ++piece) {
            const auto [from, to] = piece_bounds(piece);
            std::size_t count = 0;
            for (std::size_t at = from; at < to; ++at) {
                const unsigned char b = bytes[at];
                const ByteKind kind = byte_kinds.of[b];
                if (kind == ByteKind::blank)
                    continue;
                if (kind != ByteKind::symbol && (kind != ByteKind::other || b < 0x20 || b == 0x7F)) {
                    plain[static_cast<std::size_t>(piece)] = 0;
                    break;
                }
                count += starts_name(at) ? 1 : 0;
            }
            names_from[static_cast<std::size_t>(piece) + 1] = count;
        }
    });
    if (std::find(plain.begin(), plain.end(), 0) != plain.end())
        return 0;
    // Counts 3, 0, 2 stand as {0, 3, 0, 2} and become {0, 3, 3, 5}: the third piece writes from
    // offset 3, and the last entry is the total.
    for (std::size_t piece = 0; piece < pieces; ++piece)
        names_from[piece + 1] += names_from[piece];
    const std::size_t count = names_from[pieces];
    if (count == 0 || names == nullptr)
        return count;
    LocusNames& list = *names;
    const std::size_t first_name = list.size();
    // All entries are made before the threads start, since growing the list while they write could
    // move it under them.
    list.resize(first_name + count);
    for_each_chunk(threads, static_cast<std::int64_t>(pieces), 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t piece = first; piece < last; ++piece) {
            const auto [from, to] = piece_bounds(piece);
            std::size_t name = first_name + names_from[static_cast<std::size_t>(piece)];
            for (std::size_t at = from; at < to; ++at) {
                if (!starts_name(at))
                    continue;
                std::size_t after = at;  // a name may run on into the next piece
                while (after < end && !blank(after))
                    ++after;
                list[name++].assign(reinterpret_cast<const char*>(bytes) + at, after - at);
                at = after;
            }
        }
    });
    return count;
}
