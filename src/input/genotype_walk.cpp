#include "input/genotype_walk.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>
#include <unistd.h>

#include "core/failure.hpp"
#include "input/byte_kinds.hpp"
#include "input/input_failure.hpp"

namespace {

constexpr std::size_t read_chunk = 1 << 18;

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
                 std::vector<std::string>* individual_names)
        : fd_(fd), file_name_(file_name), targets_(targets), with_names_(with_names),
          individual_names_(individual_names)
    {
    }

    void run()
    {
        std::unique_ptr<unsigned char[]> chunk(new unsigned char[read_chunk]);
        bool after_cr = false;
        for (;;) {
            const ssize_t got = ::read(fd_, chunk.get(), read_chunk);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                fail_file("cannot read the genotype file", errno);
            }
            if (got == 0)
                break;
            if (!take(chunk.get(), static_cast<std::size_t>(got), after_cr))
                break;
        }
        finish();
    }

    int individual_count() const { return individuals_; }
    std::int64_t header_line_number() const { return header_line_number_; }
    int column_count() const { return columns_; }

private:
    // Returns false once a Ctrl-Z has ended the data.
    bool take(const unsigned char* bytes, std::size_t size, bool& after_cr)
    {
        for (std::size_t at = 0; at < size; ++at) {
            const unsigned char b = bytes[at];
            ByteKind kind = byte_kinds.of[b];
            if ((kind == ByteKind::symbol || (with_names_ && kind == ByteKind::other)) && line_ == blank_line &&
                header_seen_ && !after_cr) {
                const std::size_t taken = take_plain_line(bytes + at, size - at);
                if (taken != 0) {
                    at += taken - 1;
                    continue;
                }
            }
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

    // Nearly every line of a genotype file is an individual written in
    // symbols and blanks only, ended by LF or CR LF. Such a line is taken
    // whole: one sweep counts its symbols and confirms that nothing else is
    // in it, and the symbols are then copied into the row together. The
    // effect is the one the byte-by-byte walk below would have; any line that
    // holds anything else (a stray CR, a Ctrl-Z, a character that is not a
    // symbol) or runs past the bytes at hand is left to that walk. Returns
    // the bytes taken, LF included, or 0.
    std::size_t take_plain_line(const unsigned char* line, std::size_t size)
    {
        const auto* lf = static_cast<const unsigned char*>(std::memchr(line, '\n', size));
        if (lf == nullptr)
            return 0;
        std::size_t length = static_cast<std::size_t>(lf - line);
        if (length > 0 && line[length - 1] == '\r')
            --length;
        // A line that begins with the individual's name: the name runs to
        // the first blank and the symbols follow it. A name holding a
        // carriage return or a Ctrl-Z is left to the byte-by-byte walk.
        std::size_t name_length = 0;
        if (with_names_) {
            while (name_length < length && !is_blank_byte(line[name_length])) {
                const ByteKind kind = byte_kinds.of[line[name_length]];
                if (kind == ByteKind::carriage_return || kind == ByteKind::end_of_data)
                    return 0;
                ++name_length;
            }
            line += name_length;
            length -= name_length;
        }
        std::uint32_t symbols = 0;
        const auto length32 = static_cast<std::uint32_t>(length);
        if (targets_ == nullptr) {
            if (!count_plain_symbols<false>(line, length32, symbols, nullptr))
                return 0;
        } else {
            if (shape_.size() < length)
                shape_.resize(length);
            if (!count_plain_symbols<true>(line, length32, symbols, shape_.data()))
                return 0;
        }

        start_line();
        if (with_names_) {
            individual_name_.assign(reinterpret_cast<const char*>(line) - name_length, name_length);
            end_individual_name();
        }
        // A chunk is far shorter than INT_MAX bytes, so the count fits.
        symbols_in_line_ = static_cast<int>(symbols);
        if (targets_ != nullptr) {
            if (symbols_in_line_ > targets_->column_count)
                fail_file("changed while it was being read; run the analysis again");
            if (symbols == length) {
                std::memcpy(row_, line, symbols);
            } else {
                // The lines of a file are nearly always laid out alike, so
                // where the symbols stand is worked out once for a layout
                // and reused while the next line has the same shape.
                if (length != layout_shape_.size() ||
                    std::memcmp(shape_.data(), layout_shape_.data(), length) != 0) {
                    layout_shape_.assign(shape_.begin(), shape_.begin() + static_cast<std::ptrdiff_t>(length));
                    symbol_places_.clear();
                    for (std::uint32_t at = 0; at < length32; ++at)
                        if (layout_shape_[at] != 0)
                            symbol_places_.push_back(at);
                }
                char* const row = row_;
                const std::uint32_t* const places = symbol_places_.data();
                for (std::uint32_t cell = 0; cell < symbols; ++cell)
                    row[cell] = static_cast<char>(line[places[cell]]);
            }
        }
        end_line();
        ++line_number_;
        return name_length + static_cast<std::size_t>(lf - line) + 1;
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
            if (individuals_ > targets_->individual_count)
                fail_file("changed while it was being read; run the analysis again");
            row_ = (*targets_->genotypes)[individuals_].data();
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
        if (targets_ != nullptr || individual_names_ == nullptr)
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
        if (targets_ != nullptr) {
            if (symbols_in_line_ > targets_->column_count)
                fail_file("changed while it was being read; run the analysis again");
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
        if (targets_ != nullptr && columns_ != targets_->column_count)
            fail_file("changed while it was being read; run the analysis again");
        const std::int64_t loci = columns_ / 4;
        if (names_ != loci)
            fail_at(header_line_number_, "the header names " + std::to_string(names_) +
                                             (names_ == 1 ? " locus" : " loci") + ", but individuals carry " +
                                             std::to_string(columns_) + " symbols (" + std::to_string(loci) +
                                             (loci == 1 ? " locus)" : " loci)"));
    }

    void finish()
    {
        end_line();
        if (!header_seen_)
            fail_file("holds no header line and no individuals");
        if (individuals_ == 0)
            fail_at(header_line_number_, "the header line is followed by no individual");
        if (targets_ != nullptr && individuals_ != targets_->individual_count)
            fail_file("changed while it was being read; run the analysis again");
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
    const std::string& file_name_;
    ReadTargets* targets_;
    bool with_names_;
    std::vector<std::string>* individual_names_;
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
    // The reading pass's plain lines: which bytes of the line at hand are
    // symbols, the same for the layout whose symbol places are known, and
    // those places.
    std::vector<unsigned char> shape_;
    std::vector<unsigned char> layout_shape_;
    std::vector<std::uint32_t> symbol_places_;
};

}  // namespace

WalkCounts walk_genotype_file(int fd, const std::string& file_name, ReadTargets* targets, bool with_names,
                              std::vector<std::string>* individual_names)
{
    if (with_names && targets == nullptr && individual_names != nullptr)
        individual_names->assign(1, std::string());
    GenotypeWalk walk(fd, file_name, targets, with_names, individual_names);
    walk.run();
    return WalkCounts{walk.individual_count(), walk.column_count(), walk.header_line_number()};
}
