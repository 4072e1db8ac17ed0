#include "run/run.hpp"

#include <ctime>
#include <vector>

#include "core/analysis_settings.hpp"
#include "core/parallel.hpp"
#include "core/progress.hpp"
#include "core/run_tables.hpp"
#include "input/genotype_file.hpp"
#include "report/report_file.hpp"
#include "report/report_header.hpp"
#include "report/report_sections.hpp"
#include "run/alpha_range.hpp"
#include "run/analysis.hpp"
#include "run/console.hpp"
#include "run/dialogue.hpp"
#include "run/progress_display.hpp"
#include "run/run_support.hpp"

namespace {

std::tm local_time_now() { return local_time_of(std::time(nullptr)); }

// The genotype file read and its alleles counted: what must hold before
// anything else is asked for or written.
RunTables read_and_census(GenotypeFile& genotype_file, ProgressMeter& meter)
{
    RunTables tables;
    meter.start_phase("reading the genotype file", 0);
    tables.input = genotype_file.read(false, available_processors());
    meter.start_phase("allele census", 0);
    take_allele_census(tables, available_processors());
    return tables;
}


void analyse_and_write(RunTables& tables, float alpha, const AnalysisSettings& settings, ReportFile& report)
{
    analyse(tables, alpha, settings);
    if (settings.progress != nullptr)
        settings.progress->start_phase("writing the report", 0);
    write_report_sections(report, tables, alpha, settings.threads);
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
