/*
 * Turns a genotype file into a letter file: the input is read whole and its warnings shown before
 * the output is written, with one meter feeding the progress display through both phases.
 */
#include "run/run.hpp"

#include "input/read_genotypes.hpp"
#include "report/letter_file_writer.hpp"
#include "run/command_line.hpp"
#include "run/progress_display.hpp"
#include "run/run_support.hpp"

int run_convert(const CommandLine& line)
{
    ProgressMeter meter;
    ProgressDisplay display(meter, !line.quiet);
    display.start();
    const InputSource source(line.input, meter);
    meter.start_phase("reading the genotype file", 0);
    const GenotypeData data = read_genotypes(source.path(), source.name(), line.reader);
    show_warnings(display, data.warnings);
    meter.start_phase("writing the letter file", 0);
    write_converted(data, line.output, source.identity());
    display.stop();
    show_other_ploidy_count(display, source.name(), data.other_ploidy_missing);
    // Under quiet only this closing line is skipped; the warnings and the other-ploidy count are
    // still handed to the display.
    if (!line.quiet)
        display.print_line("fourfold: letter file written to " + line.output + ", labels to " +
                           labels_file_name(line.output));
    return 0;
}
