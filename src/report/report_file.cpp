/*
 * Gathers report text in one buffer and hands it to the output file once a mebibyte or more is
 * waiting, and the rest at close. Both ways of writing add to the same buffer, so the order of
 * calls is the order in the file.
 */
#include "report/report_file.hpp"

#include <unistd.h>

namespace {

// Written in large pieces: a report of many loci runs to tens of megabytes.
constexpr std::size_t flush_threshold = 1 << 20;

}  // namespace

void ReportFile::open(const std::string& name, FileIdentity input) { output_.open(name, input); }

void ReportFile::open_standard_output() { output_.open_descriptor(STDOUT_FILENO, "standard output"); }

void ReportFile::write(std::string_view text)
{
    std::size_t start = 0;
    // Each pass replaces one line feed; the text after the last one is appended below the loop.
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', start)) {
        buffer_.append(text.substr(start, at - start));
        buffer_.append("\r\n");
        start = at + 1;
    }
    buffer_.append(text.substr(start));
    if (buffer_.size() >= flush_threshold)
        flush();
}

void ReportFile::write_prepared(std::string_view bytes)
{
    // The shortcut needs an empty buffer, since assign would discard earlier text still waiting.
    if (buffer_.empty() && bytes.size() >= flush_threshold) {
        buffer_.assign(bytes);
        flush();
        return;
    }
    buffer_.append(bytes);
    if (buffer_.size() >= flush_threshold)
        flush();
}

void ReportFile::flush()
{
    output_.write(buffer_);
    buffer_.clear();
}

void ReportFile::close()
{
    flush();
    output_.finish();
}
