/*
 * Turns genotype data, and refusals to read it, into strings that tests can compare. The letter
 * file and the labels table are gathered in memory, while a report passes through a real file in a
 * scratch folder and is read back after the census, the analysis and the writing.
 */
#include "support/genotype_data.hpp"

#include <ctime>

#include "core/failure.hpp"
#include "input/read_genotypes.hpp"
#include "report/letter_file_writer.hpp"
#include "report/report_file.hpp"
#include "report/report_header.hpp"
#include "report/report_sections.hpp"
#include "run/analysis.hpp"
#include "support/run_binary.hpp"

namespace {

class StringSink : public TextSink {
public:
    void write(std::string_view text) override { text_.append(text); }
    std::string text_;
};

}  // namespace

std::string letter_file_text(const GenotypeData& data)
{
    StringSink sink;
    write_letter_file(data, sink);
    return sink.text_;
}

std::string labels_table_text(const GenotypeData& data)
{
    StringSink sink;
    write_labels_table(data, sink);
    return sink.text_;
}

std::string report_text(GenotypeData data, float alpha)
{
    RunTables tables;
    tables.input = std::move(data);
    take_allele_census(tables);
    analyse(tables, alpha);
    ScratchDir dir;
    const std::string name = (dir / "report.txt").string();
    {
        // The inner block closes and destroys the report before read_file opens the same name.
        ReportFile report;
        report.open(name, FileIdentity{});
        std::tm fixed{};
        // tm counts years from 1900 and months from 0, so this is 1 January 2000 at 0:00.
        fixed.tm_mday = 1;
        fixed.tm_year = 100;
        report.write(report_header_line("in", fixed));
        write_report_sections(report, tables, alpha);
        report.close();
    }
    return read_file(name);
}

std::filesystem::path fixture(const std::string& name)
{
    return source_dir() / "tests" / "input" / "fixtures" / name;
}

std::string read_refusal(const std::string& path, const ReaderOptions& options)
{
    try {
        read_genotypes(path, options);
    } catch (const Failure& failure) {
        return std::to_string(failure.status()) + " " + failure.what();
    }
    // Reached only when the read succeeded; an exception other than Failure passes on to the
    // caller.
    return "no failure";
}
