/*
 * Settles, before a genotype file is opened, which format it is read in and whether the options
 * fit that format. An explicit format wins over the one the file name implies. The combination
 * check takes the format as an argument and does not look at `options.format`, so it has to be
 * given the resolved one.
 */
#include "input/reader_options.hpp"

namespace {

// Only `text` is lowered, and only its ASCII letters, so `end` must be given in lower case.
bool ends_with_any_case(std::string_view text, std::string_view end)
{
    if (text.size() < end.size())
        return false;
    const std::string_view tail = text.substr(text.size() - end.size());
    for (std::size_t k = 0; k < end.size(); ++k) {
        const char c = tail[k] >= 'A' && tail[k] <= 'Z' ? static_cast<char>(tail[k] - 'A' + 'a') : tail[k];
        if (c != end[k])
            return false;
    }
    return true;
}

}  // namespace

InputFormat format_from_file_name(std::string_view path)
{
    for (const char* end : {".vcf", ".vcf.gz", ".bcf"})
        if (ends_with_any_case(path, end))
            return InputFormat::vcf;
    return InputFormat::letters;
}

std::optional<InputFormat> format_named(std::string_view word)
{
    if (word == "letters")
        return InputFormat::letters;
    if (word == "vcf")
        return InputFormat::vcf;
    if (word == "dosage")
        return InputFormat::dosage;
    if (word == "sizes")
        return InputFormat::sizes;
    return std::nullopt;
}

std::string_view format_name(InputFormat format)
{
    switch (format) {
    case InputFormat::letters:
        return "letters";
    case InputFormat::vcf:
        return "vcf";
    case InputFormat::dosage:
        return "dosage";
    case InputFormat::sizes:
        return "sizes";
    }
    // Reached only by a value that is none of the enumerators. A new format needs its own case
    // here and its own word in `format_named`, or the two no longer mirror each other.
    return "letters";
}

InputFormat resolved_format(const std::string& path, const ReaderOptions& options)
{
    return options.format ? *options.format : format_from_file_name(path);
}

std::vector<std::string> split_column_list(std::string_view list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // The bound is inclusive so that the step past the last part, to size + 1, is what ends the
    // loop. "a,,b," gives "a" and "b": the part between the two commas and the one after the last
    // are empty and dropped, and an empty list gives no names.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos)
            end = list.size();
        if (end > start)
            names.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string reader_options_problem(const ReaderOptions& options, InputFormat format)
{
    // The checks run in order and the first that fails is the one reported, so options with
    // several problems show one at a time.
    const bool letters = format == InputFormat::letters;
    const bool sizes = format == InputFormat::sizes;
    if (options.names && !letters)
        return "--names is for --format letters (the other formats name their individuals themselves)";
    if (!options.labels_file.empty() && !letters)
        return "--labels is for --format letters (the other formats label their alleles themselves)";
    if (!options.pop_column.empty() && !sizes)
        return "--pop-column is for --format sizes";
    if (!options.ignore_columns.empty() && !sizes)
        return "--ignore-columns is for --format sizes";
    if (options.partial_missing && format != InputFormat::vcf && !sizes)
        return "--partial missing is for --format vcf and --format sizes";
    if (options.other_ploidy_missing && letters)
        return "--other-ploidy missing is for --format vcf, dosage and sizes";
    if (options.skip_unassigned && options.populations_file.empty())
        return "--unassigned skip needs --populations";
    if (!options.populations_file.empty() && !options.pop_column.empty())
        return "--populations and --pop-column both give the populations; give one";
    if (!options.populations_file.empty() && letters && !options.names)
        return "--populations needs individual names; a letter file has them with --names";
    return {};
}
