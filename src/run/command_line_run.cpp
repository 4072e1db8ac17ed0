#include "run/run.hpp"

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/failure.hpp"
#include "core/freed_memory.hpp"
#include "input/populations.hpp"
#include "input/read_genotypes.hpp"
#include "report/html_page.hpp"
#include "report/output_file.hpp"
#include "report/population_file_names.hpp"
#include "report/report_file.hpp"
#include "report/report_header.hpp"
#include "report/report_sections.hpp"
#include "run/alpha_range.hpp"
#include "run/command_line.hpp"
#include "run/population_analysis.hpp"
#include "run/process_setup.hpp"
#include "run/progress_display.hpp"
#include "run/run_support.hpp"
#include "run/table_files.hpp"
#include "fourfold_version.hpp"

namespace {

// The populations of the run in the order they are analysed: those of the
// populations file or of the table's population column, or the whole input
// as "all".
struct Populations {
    bool several = false;
    PopulationPlan plan;
    std::vector<std::string> names;
};

Populations plan_the_populations(const CommandLine& line, const GenotypeData& data, const std::string& input_name,
                                 ProgressDisplay& display)
{
    Populations populations;
    if (!line.reader.populations_file.empty()) {
        populations.plan = plan_populations(data, input_name, read_populations_file(line.reader.populations_file),
                                            line.reader.skip_unassigned);
    } else if (!line.reader.pop_column.empty()) {
        populations.plan = plan_populations_from_column(data);
    } else {
        populations.names = {"all"};
        return populations;
    }
    show_warnings(display, populations.plan.warnings);
    populations.several = true;
    populations.names = populations.plan.names;
    return populations;
}

}  // namespace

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
    if (!line.exact)
        for (const std::string& setting : line.exact_settings_given)
            display.print_line("fourfold: warning: " + setting + " has no effect without --exact");
    display.start();
    const std::time_t started = std::time(nullptr);
    const std::tm local = local_time_of(started);

    // The whole input is read and checked, and split into its
    // populations, before anything is written.
    const InputSource source(line.input, meter);
    meter.start_phase("reading the genotype file", 0);
    ReaderOptions reader = line.reader;
    reader.threads = line.threads;
    reader.tallies_only = reader.populations_file.empty() && reader.pop_column.empty() && !line.exact &&
                          !line.estimate_alpha;
    GenotypeData data = read_genotypes(source.path(), source.name(), reader);
    show_warnings(display, data.warnings);
    const std::int64_t other_ploidy_missing = data.other_ploidy_missing;
    const Populations populations = plan_the_populations(line, data, source.name(), display);
    const std::vector<std::string> report_names =
        populations.several ? population_report_names(line.output, populations.names)
                            : std::vector<std::string>{line.output};

    // Every file the run writes is prepared before the analysis: a folder
    // that cannot be written, or an output named as the genotype file, is
    // refused before any work is done, and none is put in place before all
    // are complete.
    std::vector<std::unique_ptr<ReportFile>> reports;
    for (const std::string& name : report_names) {
        auto report = std::make_unique<ReportFile>();
        if (name == "-")
            report->open_standard_output();
        else
            report->open(name, source.identity());
        report->write(report_header_line(source.name(), local));
        reports.push_back(std::move(report));
    }
    // With an estimate for each of several populations there is no one
    // alpha of the run.
    std::optional<float> run_alpha;
    if (!line.estimate_alpha)
        run_alpha = line.alpha;
    const BootstrapSettings bootstrap{line.replicates, line.seed, line.resampling};
    std::unique_ptr<TableFiles> table_files;
    if (!line.tables.empty()) {
        TableContext context{fourfold_version, source.name(), run_alpha, local, local.tm_gmtoff, std::nullopt};
        if (line.exact)
            context.exact = bootstrap;
        table_files = std::make_unique<TableFiles>(line.tables, source.identity(), context, line.exact);
    }
    std::unique_ptr<OutputFile> page;
    if (!line.html.empty()) {
        page = std::make_unique<OutputFile>("page");
        page->open(line.html, source.identity());
    }

    PopulationSettings settings;
    settings.alpha = line.alpha;
    settings.estimate_alpha = line.estimate_alpha;
    settings.exact = line.exact;
    settings.keep_for_page = page != nullptr;
    settings.bootstrap = bootstrap;
    settings.analysis = AnalysisSettings{line.threads, &meter};

    std::vector<PopulationResults> kept;
    for (std::size_t p = 0; p < populations.names.size(); ++p) {
        GenotypeData part = populations.several ? population_data(data, populations.plan, static_cast<int>(p))
                                                : std::move(data);
        PopulationResults results = analyse_population(populations.names[p], populations.several, std::move(part),
                                                       source.name(), settings, display);
        if (table_files)
            table_files->add(results.name, results.tables, results.exact ? &*results.exact : nullptr,
                             results.pooled_alpha ? &*results.pooled_alpha : nullptr);
        meter.start_phase("writing the report", 0);
        write_report_sections(*reports[p], results.tables, results.alpha, line.threads);
        // A single estimate is the run's alpha.
        if (line.estimate_alpha && populations.names.size() == 1)
            run_alpha = results.alpha;
        if (page)
            kept.push_back(std::move(results));
    }
    data = GenotypeData();

    if (table_files) {
        meter.start_phase("writing the tables", 0);
        table_files->set_alpha(run_alpha);
        table_files->save();
    }
    if (page) {
        std::vector<PageSection> sections;
        for (const PopulationResults& results : kept)
            sections.push_back(
                PageSection{results.name, &results.tables, results.page_summary ? &*results.page_summary : nullptr});
        meter.start_phase("writing the page", 0);
        page->write(html_page(PageContext{fourfold_version, source.name(), run_alpha, local, local.tm_gmtoff},
                              sections));
        page->finish();
    }
    {
        // The tables are freed: what the allocator keeps of them goes back
        // while the reports are closed.
        const FreedMemoryReturn returning(line.threads);
        for (const auto& report : reports)
            report->close();
    }
    display.stop();
    // Told once the run is complete: a run refused later ends with its one
    // message.
    show_other_ploidy_count(display, source.name(), other_ploidy_missing);
    if (!line.quiet)
        for (const std::string& name : report_names)
            if (name != "-")
                display.print_line("fourfold: report written to " + name);
    return 0;
}
