/*
 * Goes through the locus names for two oddities and returns a finished message line for each one
 * found, leaving it to the caller to show them. Names beginning like a formula are counted first
 * and reported together, so a file with many of them gets one line. The check for a missing header
 * needs both the counts and every name to fit.
 */
#include "input/header_warnings.hpp"

#include "core/shortened.hpp"
#include "core/symbols.hpp"

namespace {

bool may_read_as_formula(const std::string& name)
{
    return !name.empty() && (name[0] == '=' || name[0] == '+' || name[0] == '-' || name[0] == '@');
}

bool reads_as_genotype(const std::string& name)
{
    if (name.size() != 4)
        return false;
    for (char c : name)
        if (!is_allele_symbol(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

std::vector<std::string> header_warnings(const LocusNames& names, int column_count,
                                         const std::string& shown_file_name, std::int64_t header_line)
{
    std::vector<std::string> warnings;
    const std::string where = "fourfold: warning: " + shown_file_name + ":" + std::to_string(header_line) + ": ";
    // The names must hold at least the unused entry 0, or this unsigned subtraction wraps.
    const std::size_t locus_count = names.size() - 1;  // entry 0 is unused

    std::size_t formulas = 0;
    std::size_t first_formula = 0;
    for (std::size_t k = 1; k <= locus_count; ++k) {
        if (may_read_as_formula(names[k])) {
            if (formulas++ == 0)
                first_formula = k;
        }
    }
    if (formulas == 1)
        warnings.push_back(where + "the locus name \"" + shortened(names[first_formula]) +
                           "\" begins with '" + names[first_formula][0] +
                           "', so a spreadsheet may read it as a formula");
    else if (formulas > 1)
        warnings.push_back(where + std::to_string(formulas) + " locus names, the first \"" +
                           shortened(names[first_formula]) +
                           "\", begin with =, +, - or @, so a spreadsheet may read them as formulas");

    // Three names and 12 columns pass here, as 3 * 4 == 12; three names and 6 columns do not, and
    // the names are then not looked at. The product is taken in 64 bits so that it cannot overflow
    // an int.
    bool like_individual = locus_count > 0 && static_cast<std::int64_t>(locus_count) * 4 == column_count;
    for (std::size_t k = 1; like_individual && k <= locus_count; ++k)
        like_individual = reads_as_genotype(names[k]);
    if (like_individual)
        warnings.push_back(where + "the header line reads like an individual; the file may lack its header line "
                                   "(this line was taken for the locus names)");
    return warnings;
}
