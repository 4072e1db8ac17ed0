#pragma once

#include <cstdint>
#include <functional>

#include "report/report_text.hpp"

class ReportFile;

// Formats the lines of items 0 .. count - 1 (loci, allele rows) in chunks of
// chunk_size items, on up to `threads` threads, and writes the chunks to the
// report in item order: the bytes are those of formatting them one after
// another. Each chunk is written as soon as those before it are, by the
// thread that finds it ready, and no more than a few chunks a thread are
// formatted ahead of the writing, so the text waiting in memory stays a
// small multiple of one chunk's.
void write_in_chunks(ReportFile& report, int threads, std::int64_t count, std::int64_t chunk_size,
                     const std::function<void(ReportText& text, std::int64_t first, std::int64_t end)>& format);
