/*
 * Reads a text file block by block, cuts it into lines, and cuts the lines into the cells of a
 * table whose rows must be as wide as its header. TableRows draws each line from TextLines and
 * passes it to a CellSplitter; header() must come before next(), since it settles the separator
 * and the column names that rows are checked against. Lines and cells are views, not copies: they
 * point into the read buffer or the splitter's own strings, so they hold only until the next line
 * is read or split.
 */
#include "input/text_lines.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "core/failure.hpp"
#include "input/input_failure.hpp"
#include "input/input_file.hpp"

namespace {

constexpr std::size_t block_size = 1 << 18;

// A tab counts as padding only where it does not separate cells; otherwise trimming would swallow
// empty cells of a tab-separated row.
bool is_cell_blank(char c, char separator) { return c == ' ' || (c == '\t' && separator != '\t'); }

}  // namespace

TextLines::TextLines(const std::string& path, const std::string& file_name, const char* what)
    : file_name_(file_name), what_(what), fd_(open_input_file(path, file_name, what)), buffer_(block_size)
{
}

TextLines::~TextLines()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Moves the bytes not yet returned to the front and reads more after them;
// false at the end of the file.
bool TextLines::fill()
{
    if (at_end_)
        return false;
    // Moving the bytes invalidates every line view handed out earlier. The ranges may overlap,
    // hence memmove.
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    // Keeps at least half a block free for the read. The buffer grows only when one unfinished
    // line fills more than half of it: with 262144 bytes, once over 131072 are held, it doubles to
    // 524288.
    if (buffer_.size() - end_ < block_size / 2)
        buffer_.resize(buffer_.size() * 2);
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Saved first, because building the message may itself change errno. fail_input must
            // not return: the negative count would otherwise be added to end_.
            const int error_number = errno;
            fail_input(file_name_, std::string("cannot read the ") + what_ + ": " + std::strerror(error_number));
        }
        if (got == 0) {
            at_end_ = true;
            return false;
        }
        end_ += static_cast<std::size_t>(got);
        // A read may deliver fewer than three bytes, so the byte-order mark is tested only once
        // three are there.
        if (first_block_ && end_ >= 3) {
            first_block_ = false;
            if (std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0)
                start_ = 3;
        }
        return true;
    }
}

bool TextLines::next(std::string_view& line)
{
    std::size_t searched = start_;
    for (;;) {
        // Fetched anew on each round, since fill() may have reallocated the buffer.
        const char* data = buffer_.data();
        std::size_t at = searched;
        while (at < end_ && data[at] != '\n' && data[at] != '\r')
            ++at;
        // A carriage return at the end of the bytes at hand may be the first
        // half of CR LF: its line is returned once the next byte is known.
        if (at < end_ && !(data[at] == '\r' && at + 1 == end_ && !at_end_)) {
            std::size_t after = at + 1;
            if (data[at] == '\r' && after < end_ && data[after] == '\n')
                ++after;
            line = std::string_view(data + start_, at - start_);
            start_ = after;
            ++line_number_;
            return true;
        }
        // Kept relative to start_, because fill() shifts the bytes. The search then resumes where
        // it stopped instead of scanning a long line again from its beginning.
        const std::size_t offset = at - start_;
        if (!fill()) {
            if (first_block_ && end_ - start_ >= 3 && std::memcmp(buffer_.data() + start_, "\xEF\xBB\xBF", 3) == 0)
                start_ += 3;
            first_block_ = false;
            // Nothing is left after the last line end, so a file ending in a line feed yields no
            // extra empty line.
            if (start_ == end_)
                return false;
            // The last line, without a line end; a lone CR left waiting is
            // its end.
            std::size_t stop = end_;
            if (buffer_[stop - 1] == '\r')
                --stop;
            line = std::string_view(buffer_.data() + start_, stop - start_);
            start_ = end_;
            ++line_number_;
            return true;
        }
        searched = start_ + offset;
    }
}

// Cuts a line into cells, blanks around them trimmed. An empty line gives one empty cell, and "a,"
// gives two, the second empty. On failure bad_column holds the column counted from 1, and cells
// only what was cut so far.
bool CellSplitter::split(std::string_view line, char separator, std::vector<std::string_view>& cells,
                         std::size_t& bad_column)
{
    cells.clear();
    unescaped_.clear();
    std::size_t at = 0;
    const std::size_t size = line.size();
    for (;;) {
        while (at < size && is_cell_blank(line[at], separator))
            ++at;
        if (at < size && line[at] == '"') {
            // A quoted cell: up to the quote not doubled.
            std::size_t close = at + 1;
            bool doubled = false;
            for (;;) {
                close = line.find('"', close);
                if (close == std::string_view::npos) {
                    // The unclosed cell has not been added yet, hence the 1; further down, text
                    // after a closing quote is found when its cell is already counted.
                    bad_column = cells.size() + 1;
                    return false;
                }
                if (close + 1 < size && line[close + 1] == '"') {
                    doubled = true;
                    close += 2;
                    continue;
                }
                break;
            }
            std::string_view text = line.substr(at + 1, close - at - 1);
            if (doubled) {
                // The cell will view this string, so the container must not move its elements as
                // it grows: a short string's characters lie inside the object itself.
                std::string& kept = unescaped_.emplace_back();
                for (std::size_t k = 0; k < text.size(); ++k) {
                    kept.push_back(text[k]);
                    // Skips the second quote of each pair: a""b becomes a"b.
                    if (text[k] == '"')
                        ++k;
                }
                text = kept;
            }
            cells.push_back(text);
            at = close + 1;
            while (at < size && is_cell_blank(line[at], separator))
                ++at;
            if (at < size && line[at] != separator) {
                bad_column = cells.size();
                return false;
            }
        } else {
            std::size_t stop = line.find(separator, at);
            if (stop == std::string_view::npos)
                stop = size;
            std::size_t last = stop;
            while (last > at && is_cell_blank(line[last - 1], separator))
                --last;
            cells.push_back(line.substr(at, last - at));
            at = stop;
        }
        // Here at stands either at the end of the line or on a separator, and a separator is
        // always followed by one more cell, even an empty one.
        if (at >= size)
            return true;
        ++at;  // past the separator
    }
}

// The first kind found wins, in the order tab, comma, semicolon, wherever it stands and even
// inside quotes: "a;b,c" is cut at the comma. A header with none of them is a single column.
char detect_separator(std::string_view header)
{
    if (header.find('\t') != std::string_view::npos)
        return '\t';
    if (header.find(',') != std::string_view::npos)
        return ',';
    if (header.find(';') != std::string_view::npos)
        return ';';
    return ',';
}

bool all_cells_empty(const std::vector<std::string_view>& cells)
{
    for (std::string_view cell : cells)
        if (!cell.empty())
            return false;
    return true;
}

bool TableRows::next_split(std::vector<std::string_view>& cells)
{
    std::string_view line;
    for (;;) {
        if (!lines_.next(line))
            return false;
        // Until a header is accepted, each line is judged afresh, so a leading line of empty cells
        // does not fix the separator.
        if (header_line_ == 0)
            separator_ = detect_separator(line);
        std::size_t bad_column = 0;
        if (!splitter_.split(line, separator_, cells, bad_column))
            fail("column " + std::to_string(bad_column) +
                 ": a quoted cell is not closed on its line, or text follows its closing quote");
        if (!all_cells_empty(cells))
            return true;
    }
}

bool TableRows::header(std::vector<std::string>& names)
{
    std::vector<std::string_view> cells;
    if (!next_split(cells))
        return false;
    header_line_ = lines_.line_number();
    // Copied into strings, since the cells' views do not outlive the next read.
    names_.assign(cells.begin(), cells.end());
    names = names_;
    return true;
}

// Reports a bad row through problem instead of failing, and uses the caller's splitter, so it
// changes nothing in the table itself. Under a three-column header, a row of two cells "ends after
// column 2" and one of four is refused at column 4.
TableRows::RowSplit TableRows::split_row(std::string_view line, CellSplitter& splitter,
                                         std::vector<std::string_view>& cells, std::string& problem) const
{
    std::size_t bad_column = 0;
    if (!splitter.split(line, separator_, cells, bad_column)) {
        problem = "column " + std::to_string(bad_column) +
                  ": a quoted cell is not closed on its line, or text follows its closing quote";
        return RowSplit::refused;
    }
    // Tested before the width, so a row of empty cells is skipped even when it is too short or too
    // long.
    if (all_cells_empty(cells))
        return RowSplit::empty;
    if (cells.size() < names_.size()) {
        problem = "the row ends after column " + std::to_string(cells.size()) + ", but the header has " +
                  std::to_string(names_.size()) + " columns";
        return RowSplit::refused;
    }
    if (cells.size() > names_.size()) {
        problem = "column " + std::to_string(names_.size() + 1) + " is past the last column of the header (" +
                  std::to_string(names_.size()) + ")";
        return RowSplit::refused;
    }
    return RowSplit::row;
}

bool TableRows::next(std::vector<std::string_view>& cells)
{
    std::string_view line;
    for (;;) {
        if (!lines_.next(line))
            return false;
        std::string problem;
        switch (split_row(line, splitter_, cells, problem)) {
        case RowSplit::row:
            return true;
        case RowSplit::empty:
            continue;
        case RowSplit::refused:
            fail(problem);
        }
    }
}

// Takes an index from 0 but names columns from 1: index 2 with the name Pop gives "column 3
// (Pop)".
std::string TableRows::column(std::size_t index) const
{
    std::string text = "column " + std::to_string(index + 1);
    if (index < names_.size() && !names_[index].empty())
        text += " (" + printable(names_[index]) + ")";
    return text;
}

// Blames the line most recently read; for a problem found on an earlier line, fail_on_line takes
// the number explicitly.
void TableRows::fail(const std::string& problem) const
{
    fail_input_line(lines_.file_name(), lines_.line_number(), problem);
}

void TableRows::fail_in_column(std::size_t index, const std::string& problem) const
{
    fail(column(index) + ": " + problem);
}

void TableRows::fail_on_line(std::int64_t line, const std::string& problem) const
{
    fail_input_line(lines_.file_name(), line, problem);
}
