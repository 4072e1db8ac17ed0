#include "run/table_files.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "core/failure.hpp"

namespace {

void save_text(const std::string& name, const std::string& text)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw Failure(exit_status::input_problem,
                      "fourfold: " + name + ": cannot create the table: " + std::strerror(errno));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error_number = errno;
            ::close(fd);
            throw Failure(exit_status::report_failed,
                          "fourfold: " + name + ": cannot write the table: " + std::strerror(error_number));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        throw Failure(exit_status::report_failed,
                      "fourfold: " + name + ": cannot write the table: " + std::strerror(errno));
}

}  // namespace

TableFiles::TableFiles(std::string prefix, TableContext context, bool with_exact_tests)
    : prefix_(std::move(prefix))
{
    const std::string comment = table_comment_line(context);
    alleles_ = comment + allele_table_header();
    loci_ = comment + locus_table_header(with_exact_tests);
    summary_ = comment + summary_table_header();
}

void TableFiles::add(const std::string& population, const RunTables& tables, const ExactResults* exact,
                     const AlphaEstimate* pooled_alpha)
{
    append_allele_rows(alleles_, population, tables);
    append_locus_rows(loci_, population, tables, exact);
    append_summary_rows(summary_, population, tables, pooled_alpha);
}

void TableFiles::save() const
{
    save_text(prefix_ + ".alleles.tsv", alleles_);
    save_text(prefix_ + ".loci.tsv", loci_);
    save_text(prefix_ + ".summary.tsv", summary_);
}
