#include "run/run.hpp"

#include <ctime>

#include "core/run_tables.hpp"
#include "input/genotype_file.hpp"
#include "report/report_file.hpp"
#include "report/report_header.hpp"
#include "report/report_sections.hpp"
#include "run/analysis.hpp"
#include "run/console.hpp"
#include "run/dialogue.hpp"
#include "run/warnings.hpp"

namespace {

std::tm local_time_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

int run_dialogue(Console& console)
{
    // The genotype file is checked and read, and its alleles counted,
    // before alpha and the report are asked for: a file that cannot be
    // analysed is refused before the user answers anything more.
    GenotypeFile genotype_file(ask_genotype_file_name(console));
    console.clear_screen();
    RunTables tables;
    tables.input = genotype_file.read();
    take_allele_census(tables);

    const ReportAnswers answers = ask_alpha_and_report_name(console);
    ReportFile report;
    report.open(answers.report_name, genotype_file.identity());
    report.write(report_header_line(genotype_file.name(), local_time_now()));
    console.clear_screen();
    show_warnings(tables.input.warnings);

    analyse(tables, answers.alpha);
    write_report_sections(report, tables, answers.alpha);
    report.close();
    return 0;
}
