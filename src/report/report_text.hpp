#pragma once

#include <string>
#include <string_view>

#include "report/number_format.hpp"

// A stretch of the report's text as it goes to the file: every line feed
// already stored as carriage return and line feed, numbers converted in
// place. Sections format their lines into such stretches, several at once
// on several threads, and the report writes them in order.
class ReportText {
public:
    void text(std::string_view part)
    {
        std::size_t start = 0;
        for (std::size_t at = part.find('\n'); at != std::string_view::npos; at = part.find('\n', start)) {
            bytes_.append(part.data() + start, at - start);
            bytes_.append("\r\n", 2);
            start = at + 1;
        }
        bytes_.append(part.data() + start, part.size() - start);
    }
    // Text without line feeds, as most cells are.
    void cell(std::string_view part) { bytes_.append(part.data(), part.size()); }
    void end_line() { bytes_.append("\r\n", 2); }
    void number(double value, NumberFormat format);

    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    void clear() { bytes_.clear(); }
    // Room for this many bytes, so that a long stretch is not copied over
    // and over as it grows.
    void reserve(std::size_t bytes) { bytes_.reserve(bytes); }

private:
    std::string bytes_;
};
