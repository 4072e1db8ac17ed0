/*
 * Runs the program's command line in-process on a small set of input files and aborts through
 * broken as soon as a result is not what it should be. run_checked writes the inputs and hands the
 * words to checked_once, which has outcome_of turn the run into a status, a message and captured
 * standard error, then sends these to the checks of a complete or a refused run. The run folder is
 * the state they share: the checks compare its listing with the input names, so it must hold just
 * the inputs when a run starts and is emptied afterwards. The functions at the end derive a second
 * form of a table, which run_checked expects to read the same.
 */
#include "checked_run.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "core/failure.hpp"
#include "core/symbols.hpp"
#include "fuzz_scratch.hpp"
#include "input/read_genotypes.hpp"
#include "input/text_lines.hpp"
#include "report/letter_file_writer.hpp"
#include "run/command_line.hpp"
#include "run/process_setup.hpp"
#include "run/run.hpp"
#include "support/report_shape.hpp"

namespace fuzz {
namespace {

// Data whose analysis stays quick under the sanitizers: the enumeration of
// a locus grows with the fourth power of its alleles.
constexpr int most_individuals = 400;
constexpr int most_loci = 32;
constexpr int most_alleles_per_locus = 8;

// Starts with a line end, so a usage message has two lines; check_refusal cuts this off before it
// looks for control bytes.
const std::string usage_hint = "\nTry 'fourfold --help'.";
const std::string warning_start = "fourfold: warning: ";

// "@in.csv" becomes the path of in.csv in the run folder, and other words pass unchanged. The test
// for an empty word comes before word[0] is looked at.
std::vector<std::string> expanded(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words;
    for (const std::string& word : arguments)
        words.push_back(!word.empty() && word[0] == '@' ? run_path(word.substr(1)) : word);
    return words;
}

// The message stays empty when the run returns a status instead of throwing a Failure.
struct Outcome {
    int status = 0;
    std::string message;  // of a Failure
    std::string error;    // what the run wrote on standard error
};

// Parsing happens inside the try, so a usage error is recorded like a refusal of the run itself.
// Only Failure is caught: another exception leaves this function and is not taken for a refusal.
template <typename Run>
Outcome outcome_of(const std::vector<std::string>& words, Run run)
{
    Outcome outcome;
    StandardErrorCapture capture;
    capture.begin();
    try {
        const CommandLine line = parse_command_line(words);
        outcome.status = run(line);
    } catch (const Failure& failure) {
        outcome.status = failure.status();
        outcome.message = failure.what();
    }
    outcome.error = capture.end();
    return outcome;
}

// Cuts the text at its line ends, which are not kept; empty text gives no lines. The last line
// must be ended too: "a\nb" is reported as broken, since a message cut short would look like that.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            broken("standard error ends inside a line", text);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A control byte in a message would garble the terminal it is shown on
// (or, a line end, make two lines of it).
bool has_control_byte(const std::string& text)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass for control bytes; the
    // cast keeps UTF-8 text allowed.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

bool is_ploidy_count(const std::string& line)
{
    const std::string end = " of another ploidy read as missing";
    // The size is tested before the subtraction, which would wrap around for a line shorter than
    // the ending.
    return line.rfind("fourfold: ", 0) == 0 && line.size() > end.size() &&
           line.compare(line.size() - end.size(), end.size(), end) == 0;
}

// Standard error of a complete run (refused: warnings only).
void check_standard_error(const Outcome& outcome, bool complete)
{
    // Warnings are allowed in either kind of run, the ploidy count only in a complete one. A
    // refused run's own message travels in the Failure, so finding it here as well would be an
    // error.
    for (const std::string& line : lines_of(outcome.error)) {
        if (has_control_byte(line))
            broken("a line on standard error holds a control byte", line);
        if (line.rfind(warning_start, 0) == 0)
            continue;
        if (complete && is_ploidy_count(line))
            continue;
        broken(complete ? "a complete run wrote a line that is no warning on standard error"
                        : "a refused run wrote a line besides its message on standard error",
               line + (complete ? std::string() : " (message: " + outcome.message + ")"));
    }
}

void check_refusal(const Outcome& outcome, const std::set<std::string>& inputs)
{
    const std::string& message = outcome.message;
    // A run that returns one of these statuses without throwing has an empty message, and so fails
    // at the hint or at the file name below.
    if (outcome.status != exit_status::input_problem && outcome.status != exit_status::usage)
        broken("a refused run ended with status " + std::to_string(outcome.status), message);
    std::string problem = message;
    if (outcome.status == exit_status::usage) {
        if (message.size() < usage_hint.size() ||
            message.compare(message.size() - usage_hint.size(), usage_hint.size(), usage_hint) != 0)
            broken("a usage error without its hint", message);
        problem.resize(message.size() - usage_hint.size());
    }
    if (has_control_byte(problem))
        broken("the message holds a control byte (or is not one line)", message);
    // Every message names the file it is about; a collision of population
    // report names is about two populations.
    const bool names_a_file = problem.rfind("fourfold: " + run_folder() + "/", 0) == 0;
    const bool populations_collide = problem.rfind("fourfold: the populations '", 0) == 0;
    if (!names_a_file && !populations_collide)
        broken("the message names no file of the run", message);
    check_standard_error(outcome, false);
    // The listing must equal the inputs exactly, so a vanished input is caught as well as a
    // leftover file. The names gathered are the extra files only; they are empty when an input is
    // what is missing.
    const std::set<std::string> left = run_listing();
    if (left != inputs) {
        std::string names;
        for (const std::string& name : left)
            if (inputs.count(name) == 0)
                names += " " + name;
        broken("a refused run left files behind:" + names, message);
    }
}

// Keeps the written bytes in memory, so check_round_trip can compare them with the files convert
// wrote without adding files to the run folder.
class StringSink : public TextSink {
public:
    void write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

std::string body_of(const std::string& report)
{
    // For "head\nrest" the cut is at 5 and leaves "rest". Without a line end, find gives npos,
    // adding 1 wraps it to 0, and the whole text is returned.
    return report.substr(std::min(report.size(), report.find('\n') + 1));
}

// The reports of a complete run, by name, without their header lines
// (which name the input and the time).
std::map<std::string, std::string> check_reports(const std::set<std::string>& inputs, bool populations)
{
    std::map<std::string, std::string> reports;
    for (const std::string& name : run_listing()) {
        if (inputs.count(name) != 0)
            continue;
        // "report." and ".report" have 7 characters each, so a size above 14 leaves at least one
        // between them: "report.north.report" passes. Without the size test "report.report", 13
        // long, would match with the two parts sharing a dot.
        const bool report = populations ? name.rfind("report.", 0) == 0 && name.size() > 14 &&
                                               name.compare(name.size() - 7, 7, ".report") == 0
                                         : name == "report";
        if (!report)
            broken("a complete run left a file that is no report", name);
        const std::optional<std::string> text = read_whole(run_path(name));
        if (!text)
            broken("cannot read a report", name);
        // The whole text is parsed, header line included; the header is dropped only from the copy
        // kept for comparing.
        ReportShape shape;
        if (const std::string problem = parse_report(*text, shape); !problem.empty())
            broken("the report " + name + " is not whole", problem);
        reports[name] = body_of(*text);
    }
    if (reports.empty())
        broken("a complete run left no report", run_folder());
    return reports;
}


// convert, then the analysis of its letter file: the same report.
void check_round_trip(const std::vector<std::string>& reader_words)
{
    // Must come after check_reports, which would take the converted files for strays, and before
    // the folder is emptied, because the first run's report is read again below.
    std::vector<std::string> convert = {"convert", "-q"};
    convert.insert(convert.end(), reader_words.begin(), reader_words.end());
    convert.insert(convert.end(), {"-o", run_path("converted")});
    const Outcome converted = outcome_of(convert, [](const CommandLine& line) { return run_convert(line); });
    if (converted.status != 0) {
        // A name with a blank, or a label with a control byte, has no place
        // in a letter file: convert says so, and that is all.
        if (converted.status == exit_status::input_problem &&
            converted.message.find(": cannot write the letter file: ") != std::string::npos &&
            converted.message.find('\n') == std::string::npos)
            return;
        broken("convert refused what the analysis read", converted.message);
    }
    check_standard_error(converted, true);
    // The second report gets a name of its own so that the first is still there to compare with.
    const std::vector<std::string> back = {"-q",     "--threads", "1", "--names", "--labels",
                                           run_path("converted.labels.tsv"), "-o", run_path("report.back"),
                                           run_path("converted")};
    const Outcome reread = outcome_of(back, [](const CommandLine& line) {
        return run_command_line(line, StandardStreams{});
    });
    if (reread.status != 0)
        broken("the letter file convert wrote is refused", reread.message);
    check_standard_error(reread, true);
    // The letter file and labels table read back as the data they were
    // written from: written again, they are the same bytes.
    ReaderOptions back_options;
    // The same choices as --names and --labels in the run above, so both read the letter file
    // alike.
    back_options.names = true;
    back_options.labels_file = run_path("converted.labels.tsv");
    const GenotypeData data = read_genotypes(run_path("converted"), back_options);
    StringSink letters;
    StringSink labels;
    write_letter_file(data, letters);
    write_labels_table(data, labels);
    // A file that cannot be read gives an empty optional, which differs from any string and so
    // counts as broken too.
    if (read_whole(run_path("converted")) != letters.text)
        broken("the letter file convert wrote reads back as other genotypes or names", run_path("converted"));
    if (read_whole(run_path("converted.labels.tsv")) != labels.text)
        broken("the labels table convert wrote reads back as other labels", run_path("converted.labels.tsv"));
    const std::optional<std::string> first = read_whole(run_path("report"));
    const std::optional<std::string> second = read_whole(run_path("report.back"));
    if (!first || !second)
        broken("a report of the round trip is missing", run_folder());
    if (body_of(*first) != body_of(*second))
        broken("the letter file convert wrote gives another report", run_path("converted"));
}

// True when the data are small enough to analyse quickly, or cannot be
// read at all (the run then refuses them).
bool small_enough(const std::vector<std::string>& words)
{
    // Reads the data with the reader options of the real run, so the limits apply to the genotypes
    // that would be analysed. The limits themselves still pass: 400 individuals, 32 loci, 8
    // alleles.
    GenotypeData data;
    try {
        const CommandLine line = parse_command_line(words);
        data = read_genotypes(line.input, line.reader);
    } catch (const Failure&) {
        return true;
    }
    if (data.individual_count > most_individuals || data.locus_count() > most_loci)
        return false;
    for (int k = 0; k < data.locus_count(); ++k) {
        std::uint64_t letters = 0;
        // Individuals and columns count from 1, so locus k = 1 has columns 5 to 8. The bits are
        // OR-ed over all individuals, and a letter met many times counts once.
        for (int i = 1; i <= data.individual_count; ++i)
            for (int c = 1; c <= 4; ++c)
                letters |= symbol_bits.letter[static_cast<unsigned char>(data.genotypes[i][4 * k + c])];
        if (__builtin_popcountll(letters) > most_alleles_per_locus)
            return false;
    }
    return true;
}

// What one run gave: its status, its message, its reports.
struct Seen {
    // Standard error is left out: each run's is checked by itself and not compared between two
    // forms of a file.
    int status = 0;
    std::string message;
    std::map<std::string, std::string> reports;
};

void write_inputs(const std::vector<RunInput>& inputs)
{
    for (const RunInput& input : inputs)
        write_whole(run_path(input.name), input.bytes);
}

// The run, every check of it, and the folder emptied after it.
Seen checked_once(const std::vector<RunInput>& files, const std::set<std::string>& inputs,
                  const std::vector<std::string>& reader_words, bool round_trip)
{
    std::vector<std::string> words = {"-q", "--threads", "1"};
    words.insert(words.end(), reader_words.begin(), reader_words.end());
    words.insert(words.end(), {"-o", run_path("report")});
    // Set inside the lambda, because the reader options are known only once the words are parsed.
    // It stays false when parsing fails, but is used only after status 0.
    bool populations = false;
    const Outcome outcome = outcome_of(words, [&](const CommandLine& line) {
        populations = !line.reader.populations_file.empty() || !line.reader.pop_column.empty();
        return run_command_line(line, StandardStreams{});
    });
    Seen seen;
    seen.status = outcome.status;
    seen.message = outcome.message;
    if (outcome.status == 0) {
        check_standard_error(outcome, true);
        seen.reports = check_reports(inputs, populations);
        // With populations there is no single file named "report", which the round trip reads.
        if (round_trip && !populations)
            check_round_trip(reader_words);
    } else {
        check_refusal(outcome, inputs);
    }
    // Comes after the round trip, so that convert and the second analysis are held to leaving the
    // inputs alone too.
    for (const RunInput& file : files) {
        const std::optional<std::string> after = read_whole(run_path(file.name));
        if (!after || *after != file.bytes)
            broken("an input file changed", file.name);
    }
    // The next run needs a folder without these reports, so the caller must write its inputs again
    // before another call.
    clear_run_folder();
    return seen;
}

}  // namespace

// The inputs are written before the size check, which reads them from the folder. When the data
// are passed over, the folder is still emptied for the next call.
int run_checked(const CheckedRun& run)
{
    std::set<std::string> inputs;
    for (const RunInput& input : run.inputs)
        inputs.insert(input.name);
    write_inputs(run.inputs);
    const std::vector<std::string> reader_words = expanded(run.arguments);
    if (run.check_size && !small_enough(reader_words)) {
        clear_run_folder();
        return -1;
    }
    const Seen seen = checked_once(run.inputs, inputs, reader_words, run.round_trip);
    if (run.variant.empty())
        return 0;

    // The same file in another form must read the same.
    std::vector<RunInput> other = run.inputs;
    // The bytes are a view into run.variant, which outlives both uses here. The input keeps its
    // name, so the set of input names still holds and messages that name the file can be compared
    // word for word.
    other[0].bytes = run.variant;
    write_inputs(other);
    // No round trip this time: equal reports are all that is asked of the second form.
    const Seen again = checked_once(other, inputs, reader_words, false);
    if (again.status != seen.status || again.message != seen.message || again.reports != seen.reports)
        broken("the file reads otherwise with " + run.variant_name,
               seen.status != 0 || again.status != 0 ? "\"" + seen.message + "\" against \"" + again.message + "\""
                                                     : std::string("another report"));
    return 0;
}

// "a\nb\n" becomes "a\r\nb\r\n". An empty result tells run_checked that there is no second form to
// run.
std::string crlf_variant(std::string_view bytes)
{
    if (bytes.find('\r') != std::string_view::npos)
        return {};
    std::string crlf;
    for (const char c : bytes) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf == bytes ? std::string() : crlf;
}

std::string tab_variant(std::string_view bytes)
{
    if (bytes.find_first_of("\t;\"") != std::string_view::npos || header_cells(bytes).size() < 2)
        return {};
    // Each comma gives one tab, so the length and the line ends stay as they were.
    std::string tabs(bytes);
    std::replace(tabs.begin(), tabs.end(), ',', '\t');
    return tabs;
}

void set_table_variant(CheckedRun& run, std::string_view bytes, bool tabs)
{
    // Falls back to CR LF line ends when tabs are not asked for or the table has no such form.
    // That result may be empty as well; the name is then set but not used, as run_checked looks at
    // the variant alone.
    if (std::string tabbed = tabs ? tab_variant(bytes) : std::string(); !tabbed.empty()) {
        run.variant = std::move(tabbed);
        run.variant_name = "tabs for commas";
    } else {
        run.variant = crlf_variant(bytes);
        run.variant_name = "CR LF line ends";
    }
}

// Passes over lines whose cells are all empty and returns the first other line. A line that cannot
// be split ends the search with an empty result, even if later lines could be.
std::vector<std::string> header_cells(std::string_view table)
{
    // A UTF-8 byte order mark would otherwise become part of the first cell.
    if (table.substr(0, 3) == "\xEF\xBB\xBF")
        table.remove_prefix(3);
    CellSplitter splitter;
    std::vector<std::string_view> cells;
    while (!table.empty()) {
        // Either byte ends a line, so a CR LF pair leaves an empty line between its two bytes.
        // Both uses of min matter for a last line without an end: find_first_of gives npos there,
        // and removing more than is left is undefined.
        const std::size_t end = std::min(table.size(), table.find_first_of("\r\n"));
        const std::string_view line = table.substr(0, end);
        table.remove_prefix(std::min(table.size(), end + 1));
        std::size_t bad_column = 0;
        if (!splitter.split(line, detect_separator(line), cells, bad_column))
            return {};
        if (!all_cells_empty(cells))
            return std::vector<std::string>(cells.begin(), cells.end());
    }
    return {};
}

}  // namespace fuzz
