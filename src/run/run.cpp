#include "run/run.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis_settings.hpp"
#include "core/failure.hpp"
#include "core/parallel.hpp"
#include "core/precision.hpp"
#include "core/progress.hpp"
#include "core/run_tables.hpp"
#include "genotypes/alpha_estimate.hpp"
#include "genotypes/exact_tests.hpp"
#include "input/genotype_file.hpp"
#include "report/report_file.hpp"
#include "report/report_header.hpp"
#include "report/report_sections.hpp"
#include "run/alpha_range.hpp"
#include "run/analysis.hpp"
#include "run/command_line.hpp"
#include "run/console.hpp"
#include "run/dialogue.hpp"
#include "run/process_setup.hpp"
#include "run/progress_display.hpp"
#include "run/standard_input_copy.hpp"
#include "run/table_files.hpp"
#include "fourfold_version.hpp"

namespace {

std::tm local_time_of(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

std::tm local_time_now() { return local_time_of(std::time(nullptr)); }

// The pooled estimate of alpha, for standard error.
std::string alpha_estimate_line(const AlphaEstimate& pooled)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "fourfold: alpha estimated from the data: %.6f (95%% likelihood-ratio interval %.6f to %.6f)",
                  static_cast<double>(to_single(pooled.estimate)), pooled.lower, pooled.upper);
    return text;
}

// The genotype file read and its alleles counted: what must hold before
// anything else is asked for or written.
RunTables read_and_census(GenotypeFile& genotype_file, ProgressMeter& meter)
{
    RunTables tables;
    meter.start_phase("reading the genotype file", 0);
    tables.input = genotype_file.read();
    meter.start_phase("allele census", 0);
    take_allele_census(tables);
    return tables;
}

// What the reader found odd but read all the same, on standard error
// without tearing the progress line.
void show_warnings(ProgressDisplay& display, const std::vector<std::string>& warnings)
{
    for (const std::string& warning : warnings)
        display.print_line(warning);
}

void analyse_and_write(RunTables& tables, float alpha, const AnalysisSettings& settings, ReportFile& report)
{
    analyse(tables, alpha, settings);
    if (settings.progress != nullptr)
        settings.progress->start_phase("writing the report", 0);
    write_report_sections(report, tables, alpha);
    report.close();
}

}  // namespace

int run_dialogue(Console& console)
{
    // The genotype file is checked and read, and its alleles counted,
    // before alpha and the report are asked for: a file that cannot be
    // analysed is refused before the user answers anything more.
    GenotypeFile genotype_file(ask_genotype_file_name(console));
    console.clear_screen();
    ProgressMeter meter;
    RunTables tables = read_and_census(genotype_file, meter);

    const ReportAnswers answers = ask_alpha_and_report_name(console);
    ReportFile report;
    report.open(answers.report_name, genotype_file.identity());
    report.write(report_header_line(genotype_file.name(), local_time_now()));
    console.clear_screen();

    // Printed after the last clear of the screen, so that it stays there.
    ProgressDisplay display(meter, true);
    show_warnings(display, tables.input.warnings);
    if (const auto warning = alpha_warning(answers.alpha, answers.alpha_text))
        display.print_line(*warning);
    display.start();
    analyse_and_write(tables, answers.alpha, AnalysisSettings{available_processors(), &meter}, report);
    return 0;
}

int run_command_line(const CommandLine& line, const StandardStreams& streams)
{
    // Descriptor 1 was closed and now leads to /dev/null: the report would
    // be lost with status 0.
    if (line.output == "-" && streams.output_was_closed)
        throw Failure(exit_status::input_problem,
                      "fourfold: standard output is closed; give the report a file with -o FILE");
    ProgressMeter meter;
    ProgressDisplay display(meter, !line.quiet);
    if (!line.estimate_alpha)
        if (const auto warning = alpha_warning(line.alpha, line.alpha_text.empty() ? "0.142857" : line.alpha_text))
            display.print_line(*warning);
    display.start();
    const std::time_t started = std::time(nullptr);

    std::unique_ptr<StandardInputCopy> piped;
    std::string path = line.input;
    if (line.input == "-") {
        meter.start_phase("reading standard input", 0);
        piped = std::make_unique<StandardInputCopy>();
        path = piped->path();
    }
    GenotypeFile genotype_file(path, line.input);
    RunTables tables = read_and_census(genotype_file, meter);
    show_warnings(display, tables.input.warnings);
    const AnalysisSettings settings{line.threads, &meter};

    // The exact tests and the estimate of alpha work on the unordered
    // genotypes of the individuals whose four copies are all scored.
    float alpha = line.alpha;
    std::vector<UnorderedGenotypeCounts> unordered;
    if (line.exact || line.estimate_alpha)
        unordered = count_all_unordered_genotypes(tables.input, settings);
    std::optional<AlphaEstimate> pooled_alpha;
    if (line.estimate_alpha) {
        meter.start_phase("estimating alpha", 0);
        pooled_alpha = estimate_pooled_alpha(unordered, line.threads);
        if (std::isnan(pooled_alpha->estimate))
            throw Failure(exit_status::input_problem,
                          "fourfold: " + genotype_file.name() +
                              ": alpha cannot be estimated: no locus shows two alleles among the individuals whose "
                              "four copies are all scored");
        alpha = to_single(pooled_alpha->estimate);
        display.print_line(alpha_estimate_line(*pooled_alpha));
    }

    ReportFile report;
    if (line.output == "-")
        report.open_standard_output();
    else
        report.open(line.output, genotype_file.identity());
    report.write(report_header_line(genotype_file.name(), local_time_of(started)));
    std::unique_ptr<TableFiles> table_files;
    if (!line.tables.empty()) {
        const std::tm local = local_time_of(started);
        table_files = std::make_unique<TableFiles>(
            line.tables, genotype_file.identity(),
            TableContext{fourfold_version, genotype_file.name(), alpha, local, local.tm_gmtoff}, line.exact);
    }

    analyse(tables, alpha, settings);
    std::optional<ExactResults> exact;
    if (line.exact)
        exact = exact_tests(unordered, alpha, BootstrapSettings{line.replicates, line.seed}, settings);
    if (table_files) {
        table_files->add("all", tables, exact ? &*exact : nullptr, pooled_alpha ? &*pooled_alpha : nullptr);
        meter.start_phase("writing the tables", 0);
        table_files->save();
    }
    meter.start_phase("writing the report", 0);
    write_report_sections(report, tables, alpha);
    report.close();
    display.stop();
    if (!line.quiet && line.output != "-")
        display.print_line("fourfold: report written to " + line.output);
    return 0;
}
