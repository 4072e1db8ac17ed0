#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text table (dosage matrix, size table, populations file,
// labels file), read in blocks so that a large table never has to fit in
// memory whole. A line ends at LF, at CR LF or at a lone CR (spreadsheets of
// every platform write one of the three); a UTF-8 byte order mark at the
// start of the file is dropped.
class TextLines {
public:
    // Opens the file at path, named file_name in messages (path itself
    // unless the file stands for another, such as a copy of standard
    // input); what says which file it is ("genotype file", "populations
    // file", ...). A file that cannot be opened or read ends the run with a
    // Failure naming it.
    TextLines(const std::string& path, const std::string& file_name, const char* what);
    TextLines(const std::string& path, const char* what) : TextLines(path, path, what) {}
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // The next line without its line end; false after the last one. The
    // text stays valid until the next call.
    bool next(std::string_view& line);

    // The number of the line last returned, counted from 1.
    std::int64_t line_number() const { return line_number_; }
    const std::string& file_name() const { return file_name_; }

private:
    bool fill();

    std::string file_name_;
    const char* what_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t start_ = 0;  // first byte not yet returned
    std::size_t end_ = 0;    // end of the bytes read
    bool at_end_ = false;
    bool first_block_ = true;
    std::int64_t line_number_ = 0;
};

// The cells of one line of a delimited table. A cell may be quoted with
// double quotes (a doubled quote inside stands for one), as spreadsheets and
// R write them; blanks around a cell are not part of it.
class CellSplitter {
public:
    // Splits line at separator; false when a quoted cell is not closed on
    // its line or is followed by more text, with the 1-based column of the
    // cell in bad_column.
    bool split(std::string_view line, char separator, std::vector<std::string_view>& cells, std::size_t& bad_column);

private:
    // Cells that held doubled quotes, unescaped; a deque keeps them in
    // place as it grows.
    std::deque<std::string> unescaped_;
};

// The separator of a table, from its header line: a tab where the line
// holds one, else a comma where it holds one, else a semicolon where it
// holds one, else a comma.
char detect_separator(std::string_view header);

// True when every cell is empty: the rows of nothing but separators that
// spreadsheets leave at the end of a table.
bool all_cells_empty(const std::vector<std::string_view>& cells);

// The rows of a delimited table: the header (the first line with a cell
// that is not empty), whose separator the whole table uses, then the rows
// after it, with lines of empty cells passed over. A row that cannot be
// split, or is shorter or longer than the header, ends the run with a
// Failure naming the file, the line and the column.
class TableRows {
public:
    TableRows(const std::string& path, const std::string& file_name, const char* what)
        : lines_(path, file_name, what)
    {
    }

    // The header's cells; false when the file holds no line with a cell.
    bool header(std::vector<std::string>& names);
    // The next row's cells, as many as the header's; false after the last.
    bool next(std::vector<std::string_view>& cells);

    // For a reader that splits its rows on several threads: the next line
    // after the header as it stands (false after the last), and a line's
    // cells as next() gives them, on any thread with a splitter of its own.
    // A row that cannot be split, or is shorter or longer than the header,
    // is refused with its problem (told with its line by fail_on_line).
    bool next_line(std::string_view& line) { return lines_.next(line); }
    enum class RowSplit { row, empty, refused };
    RowSplit split_row(std::string_view line, CellSplitter& splitter, std::vector<std::string_view>& cells,
                       std::string& problem) const;

    std::int64_t line_number() const { return lines_.line_number(); }
    std::int64_t header_line() const { return header_line_; }
    const std::string& file_name() const { return lines_.file_name(); }
    char separator() const { return separator_; }

    // "column 7 (S3)": a column as messages name it, counted from 1.
    std::string column(std::size_t index) const;

    [[noreturn]] void fail(const std::string& problem) const;
    [[noreturn]] void fail_in_column(std::size_t index, const std::string& problem) const;
    [[noreturn]] void fail_on_line(std::int64_t line, const std::string& problem) const;

private:
    bool next_split(std::vector<std::string_view>& cells);

    TextLines lines_;
    CellSplitter splitter_;
    char separator_ = ',';
    std::int64_t header_line_ = 0;
    std::vector<std::string> names_;
};
