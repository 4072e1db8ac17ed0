/*
 * Turns the program's arguments into one checked CommandLine, and builds the texts for help and
 * version. The option table drives both the getopt_long scan and the help text, so an option's
 * spelling and value name come from one place, while a chain of name comparisons gives each option
 * its effect. The scan checks values one at a time; rules that join several options wait until it
 * is over, when the order of the options no longer matters. Problems leave as a thrown Failure
 * with the usage status, not as a return value.
 */
#include "run/command_line.hpp"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/failure.hpp"
#include "core/parallel.hpp"
#include "fourfold_version.hpp"
#include "run/dialogue.hpp"
#include "run/option_table.hpp"

namespace {

// Far more threads than any machine has are a typing error, not a wish.
constexpr int most_threads = 4096;
// A billion replicates of one test would run for days.
constexpr int most_replicates = 1'000'000'000;

// Throws and so never returns, which lets callers use a value such as *format right after the test
// that refuses a bad one.
[[noreturn]] void usage_error(const std::string& problem)
{
    throw Failure(exit_status::usage, "fourfold: " + problem + "\nTry 'fourfold --help'.");
}

std::string spelled(const OptionSpec& option) { return std::string("--") + option.long_name; }

int parse_whole(const std::string& text, const char* option, int lowest, int highest)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so 8x gives 8 with stop short of end,
    // and a number too big for int sets error. Both are refused, as are a leading space or plus
    // sign.
    if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest)
        usage_error(std::string(option) + " needs a whole number from " + std::to_string(lowest) + " to " +
                    std::to_string(highest) + ", not '" + text + "'");
    return value;
}

int parse_threads(const std::string& text) { return parse_whole(text, "--threads", 1, most_threads); }

// Reads into an unsigned 64-bit value, for which from_chars accepts no minus sign: -1 is refused
// rather than wrapped round, and 18446744073709551616, one past the largest, comes back as an
// error.
std::uint64_t parse_seed(const std::string& text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        usage_error("--seed needs a whole number from 0 to 18446744073709551615, not '" + text + "'");
    return value;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& given)
{
    CommandLine line;
    // No arguments means the dialogue: the line goes back with the struct's own defaults, before
    // alpha and the thread count are filled in.
    if (given.empty())
        return line;
    line.action = CommandLine::Action::analyse;
    std::vector<std::string> arguments = given;
    // The word counts only in first place; after an option or a file name, convert is an ordinary
    // operand. It is removed so that the scan below sees just options and operands.
    if (arguments.front() == "convert") {
        line.action = CommandLine::Action::convert;
        arguments.erase(arguments.begin());
    }
    // The options that mean nothing to convert, which only reads.
    std::vector<std::string> analysis_options;
    line.alpha = default_alpha;
    line.threads = available_processors();

    // getopt_long from the option table: a leading ':' makes a missing value
    // come back as ':' rather than as an unknown option, and opterr = 0 keeps
    // its own messages quiet, so that every problem reads the same way.
    std::string short_options = ":";
    std::vector<option> long_options;
    for (const OptionSpec& spec : option_table()) {
        const int value = spec.value_name != nullptr ? required_argument : no_argument;
        // An option without a short letter gets 256 plus its place in the table, above the ASCII
        // letters: the first entry would get 256, the fourth 259. spec_of makes the same sum, so
        // each table entry must add exactly one entry here.
        const int code = spec.short_name != 0 ? spec.short_name : 256 + static_cast<int>(long_options.size());
        if (spec.short_name != 0) {
            short_options += spec.short_name;
            if (value == required_argument)
                short_options += ':';
        }
        long_options.push_back(option{spec.long_name, value, nullptr, code});
    }
    long_options.push_back(option{nullptr, 0, nullptr, 0});

    // getopt_long takes char pointers, so words owns the text and argv points into it. Adding to
    // words after argv is filled could move the strings and leave those pointers dangling. The
    // program's name takes place 0, which the scan skips.
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back("fourfold");
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // Finds the table entry for a code from getopt_long or optopt, by short letter or by 256 plus
    // place; null when no entry has it, as for an unknown option.
    auto spec_of = [&](int code) -> const OptionSpec* {
        for (std::size_t k = 0; k < option_table().size(); ++k) {
            const OptionSpec& spec = option_table()[k];
            if ((spec.short_name != 0 && code == spec.short_name) ||
                (spec.short_name == 0 && code == 256 + static_cast<int>(k)))
                return &spec;
        }
        return nullptr;
    };

    optind = 0;  // a fresh scan, as for a new process
    opterr = 0;
    int code;
    while ((code = getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(), nullptr)) != -1) {
        const std::string word = argv[optind - 1];
        const bool long_form = word.rfind("--", 0) == 0;
        if (code == '?') {
            if (!long_form)
                usage_error(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
            const std::string name = word.substr(0, word.find('='));
            // optopt holds the option's code when a known option was given a value it does not
            // take, and matches no entry when the name is unknown; this tells a value too many
            // from a misspelt name.
            if (const OptionSpec* spec = spec_of(optopt); spec != nullptr && word.find('=') != std::string::npos)
                usage_error("option '" + spelled(*spec) + "' takes no value");
            usage_error("unknown option '" + name + "'");
        }
        if (code == ':') {
            const OptionSpec* spec = spec_of(optopt);
            // A long option is named in full from the table even when the user shortened it, and a
            // short one by its letter.
            const std::string name =
                spec == nullptr ? word : long_form ? spelled(*spec) : std::string("-") + spec->short_name;
            usage_error("option '" + name + "' needs a value" +
                        (spec != nullptr ? std::string(" (") + spec->value_name + ")" : std::string()));
        }
        const OptionSpec* spec = spec_of(code);
        const std::string_view name = spec != nullptr ? spec->long_name : "";
        // optarg is null for an option that takes no value, and a string must not be built from a
        // null pointer.
        const std::string value = optarg != nullptr ? optarg : "";
        // Only noted here: convert refuses them after the scan, so convert --alpha 0.2 --help
        // still gives the help. An option missing from this list is accepted by convert without a
        // word.
        for (const char* analysis : {"alpha", "tables", "html", "exact", "replicates", "resampling", "seed",
                                     "populations", "unassigned"})
            if (name == analysis)
                analysis_options.push_back(std::string("--") + analysis);
        // Each setting is recorded once, at its first place: --seed 1 --replicates 500 --seed 2
        // leaves --seed, --replicates, while the seed itself becomes 2.
        for (const char* setting : {"replicates", "resampling", "seed"})
            if (name == setting && std::find(line.exact_settings_given.begin(), line.exact_settings_given.end(),
                                             std::string("--") + setting) == line.exact_settings_given.end())
                line.exact_settings_given.push_back(std::string("--") + setting);
        if (name == "format") {
            const auto format = format_named(value);
            if (!format)
                usage_error("--format is letters, vcf, dosage or sizes, not '" + value + "'");
            line.reader.format = format;
        } else if (name == "names") {
            line.reader.names = true;
        } else if (name == "populations") {
            if (value.empty())
                usage_error("--populations needs a file name");
            line.reader.populations_file = value;
        } else if (name == "unassigned") {
            if (value != "skip")
                usage_error("--unassigned takes the word skip, not '" + value + "'");
            line.reader.skip_unassigned = true;
        } else if (name == "pop-column") {
            if (value.empty())
                usage_error("--pop-column needs a column name");
            line.reader.pop_column = value;
        } else if (name == "ignore-columns") {
            line.reader.ignore_columns = split_column_list(value);
            if (line.reader.ignore_columns.empty())
                usage_error("--ignore-columns needs column names separated by commas");
        } else if (name == "partial") {
            if (value != "missing")
                usage_error("--partial takes the word missing, not '" + value + "'");
            line.reader.partial_missing = true;
        } else if (name == "other-ploidy") {
            if (value != "missing")
                usage_error("--other-ploidy takes the word missing, not '" + value + "'");
            line.reader.other_ploidy_missing = true;
        } else if (name == "labels") {
            if (value.empty())
                usage_error("--labels needs a file name");
            line.reader.labels_file = value;
        } else if (name == "alpha") {
            // The word estimate leaves line.alpha as it was and skips the number parsing below.
            // With several --alpha options the last decides, since a number clears estimate_alpha
            // again.
            if (value == "estimate") {
                line.estimate_alpha = true;
                line.alpha_text = value;
                continue;
            }
            line.estimate_alpha = false;
            const auto alpha = parse_alpha(value);
            if (!alpha)
                usage_error("--alpha needs a decimal number such as 0.25, not '" + value + "'");
            line.alpha = *alpha;
            line.alpha_text = value;
        } else if (name == "output") {
            if (value.empty())
                usage_error("--output needs a file name");
            line.output = value;
            line.output_given = true;
        } else if (name == "tables") {
            if (value.empty())
                usage_error("--tables needs a prefix for the table files");
            if (value == "-")
                usage_error("--tables writes three files and cannot go to standard output; give a prefix");
            line.tables = value;
        } else if (name == "html") {
            if (value.empty() || value == "-")
                usage_error("--html needs a file name for the page");
            line.html = value;
        } else if (name == "threads") {
            line.threads = parse_threads(value);
        } else if (name == "exact") {
            line.exact = true;
        } else if (name == "replicates") {
            line.replicates = parse_whole(value, "--replicates", 1, most_replicates);
        } else if (name == "resampling") {
            if (value == "conditional")
                line.resampling = Resampling::conditional;
            else if (value == "parametric")
                line.resampling = Resampling::parametric;
            else
                usage_error("--resampling is conditional or parametric, not '" + value + "'");
        } else if (name == "seed") {
            line.seed = parse_seed(value);
        } else if (name == "quiet") {
            line.quiet = true;
        } else if (name == "help") {
            line.action = CommandLine::Action::help;
        } else if (name == "version") {
            line.action = CommandLine::Action::version;
        }
    }
    // Help and version return before the checks on operands and combinations, so they need no
    // genotype file; a bad option value anywhere among the options has still been refused during
    // the scan.
    if (line.action == CommandLine::Action::help || line.action == CommandLine::Action::version)
        return line;
    const bool converting = line.action == CommandLine::Action::convert;

    // getopt_long has moved the operands behind the options.
    std::vector<std::string> inputs(argv.begin() + optind, argv.begin() + argc);
    if (converting && !analysis_options.empty())
        usage_error(analysis_options.front() + " has no meaning for convert, which only reads and writes the "
                                               "genotypes");
    if (line.exact && line.tables.empty())
        usage_error("--exact writes its results to the tables: give --tables PREFIX too");
    if (inputs.empty())
        usage_error("no genotype file given (a file name, or - for standard input)");
    if (inputs.size() > 1)
        usage_error("one genotype file at a time, but '" + inputs[0] + "' and '" + inputs[1] +
                    "' were given (" + (converting ? "the letter file" : "the report") + " goes after -o)");
    line.input = inputs[0];
    if (line.input.empty())
        usage_error("the genotype file's name is empty");
    if (converting && (!line.output_given || line.output == "-"))
        usage_error("convert writes a letter file and its labels table: give the letter file with -o FILE");
    const bool populations = !line.reader.populations_file.empty() || !line.reader.pop_column.empty();
    if (populations && !converting && (!line.output_given || line.output == "-"))
        usage_error("with populations every population gets a report of its own: give -o NAME (NAME.POP.report)");
    // The format is worked out from the input's name as well as the reader options, so this check
    // needs line.input to be set; an empty answer means there is nothing to refuse.
    const std::string problem = reader_options_problem(line.reader, resolved_format(line.input, line.reader));
    if (!problem.empty())
        usage_error(problem);
    return line;
}

std::string usage_text()
{
    std::string text = "Usage: fourfold [OPTIONS] GENOTYPE_FILE\n"
                       "       fourfold            (no arguments: the dialogue)\n"
                       "\n"
                       "Population genetics of autotetraploids: allele frequencies, per-locus\n"
                       "statistics under chromosome and chromatid segregation, and a goodness of\n"
                       "fit per locus. GENOTYPE_FILE - reads standard input.\n"
                       "\n"
                       "Options:\n";
    for (const OptionSpec& spec : option_table()) {
        std::string left = "  ";
        // Four spaces stand in for a missing short form, which is also four characters wide (-o, a
        // comma and a space), so the long names line up.
        left += spec.short_name != 0 ? std::string("-") + spec.short_name + ", " : std::string("    ");
        left += std::string("--") + spec.long_name;
        if (spec.value_name != nullptr)
            left += std::string(" ") + spec.value_name;
        constexpr std::size_t help_column = 24;
        // At least two spaces must separate the option from its help. A left part of 22 characters
        // gets two and stays on the line; one of 23 pushes the help to the next line, indented by
        // 24.
        if (left.size() + 2 > help_column)
            left += "\n" + std::string(help_column, ' ');
        else
            left.append(help_column - left.size(), ' ');
        text += left + spec.help + "\n";
    }
    text += "\n"
            "Exit status: 0 complete report, 1 refused input or a report that cannot be\n"
            "created, 2 usage error, 255 a report that cannot be written.\n"
            "See fourfold(1) for the input format and the report's columns.\n";
    return text;
}

std::string version_text() { return std::string("fourfold ") + fourfold_version + "\n"; }
