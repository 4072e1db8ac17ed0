/*
 * Reads a list of individuals with their populations, turns it or the data's own population column
 * into a plan, and cuts the data of one population out of the whole. Both routes to a plan number
 * the populations by first appearance and count the individuals of each; only the file route also
 * warns about unmatched names and removes empty populations. Individuals count from 1 throughout,
 * so vectors indexed by them carry an extra entry 0. The cutting step relies on the plan's sizes
 * agreeing with its assignments, and on being given the same data the plan was made from.
 */
#include "input/populations.hpp"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "core/failure.hpp"
#include "core/shortened.hpp"
#include "input/input_failure.hpp"
#include "input/text_lines.hpp"

namespace {

constexpr std::size_t names_in_warning = 5;

bool is_comment_or_blank(std::string_view line)
{
    // Spaces and tabs before a '#' are passed over, so an indented comment counts too. An empty or
    // all-blank line gives npos, which must be tested before line[first] is read.
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

// The first few names, then "..." for the rest.
std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t k = 0; k < names.size() && k < names_in_warning; ++k) {
        if (k > 0)
            text += ", ";
        text += printable(names[k]);
    }
    // Seven names give five and then the dots; exactly five give no dots.
    if (names.size() > names_in_warning)
        text += ", ...";
    return text;
}

// Numbers the populations by their first place in order, then assigns and counts the individuals.
// An empty population name means the individual is skipped and keeps -1. Every other name must
// occur in order, or index.at throws.
PopulationPlan plan_from(const GenotypeData& data, const std::vector<std::string>& population_of_individual,
                         const std::vector<std::string>& order)
{
    PopulationPlan plan;
    std::unordered_map<std::string, int> index;
    for (const std::string& name : order) {
        // A repeated name is not inserted again, and a new one gets the position it is about to
        // take in names: B, A, B gives B 0 and A 1.
        if (index.try_emplace(name, static_cast<int>(plan.names.size())).second) {
            plan.names.push_back(name);
            plan.sizes.push_back(0);
        }
    }
    plan.population_of.assign(static_cast<std::size_t>(data.individual_count) + 1, -1);
    for (int i = 1; i <= data.individual_count; ++i) {
        const std::string& population = population_of_individual[static_cast<std::size_t>(i)];
        if (population.empty())
            continue;
        const int p = index.at(population);
        plan.population_of[static_cast<std::size_t>(i)] = p;
        ++plan.sizes[static_cast<std::size_t>(p)];
    }
    return plan;
}

// Leaves out the populations without individuals, renumbering the rest.
void drop_empty(PopulationPlan& plan, std::vector<std::string>& dropped)
{
    // Old index to new: sizes 2, 0, 3 give 0, -1, 1, so individuals of population 2 move to
    // population 1. No individual can be sent to the -1 of a dropped population, since its size
    // would then not be zero.
    std::vector<int> renumbered(plan.names.size(), -1);
    PopulationPlan kept;
    for (std::size_t p = 0; p < plan.names.size(); ++p) {
        if (plan.sizes[p] == 0) {
            dropped.push_back(plan.names[p]);
            continue;
        }
        renumbered[p] = static_cast<int>(kept.names.size());
        kept.names.push_back(plan.names[p]);
        kept.sizes.push_back(plan.sizes[p]);
    }
    for (int& p : plan.population_of)
        if (p >= 0)
            p = renumbered[static_cast<std::size_t>(p)];
    // Only names and sizes are replaced. The assignments were renumbered in place, and warnings
    // already in the plan stay.
    plan.names = std::move(kept.names);
    plan.sizes = std::move(kept.sizes);
}

}  // namespace

PopulationsFile read_populations_file(const std::string& path)
{
    TextLines lines(path, "populations file");
    CellSplitter splitter;
    PopulationsFile file;
    file.file_name = path;
    std::unordered_map<std::string, std::size_t> seen;
    std::string_view line;
    std::vector<std::string_view> cells;
    char separator = 0;
    while (lines.next(line)) {
        if (is_comment_or_blank(line))
            continue;
        const std::int64_t number = lines.line_number();
        // Zero means not chosen yet. The first data line settles the separator for the whole file,
        // and a tab anywhere in it wins over a comma.
        if (separator == 0)
            separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
        std::size_t bad_column = 0;
        if (!splitter.split(line, separator, cells, bad_column))
            fail_input_line(path, number, "column " + std::to_string(bad_column) +
                                              ": a quoted cell is not closed on its line, or text follows its "
                                              "closing quote");
        if (cells.size() != 2)
            fail_input_line(path, number,
                            std::to_string(cells.size()) + (cells.size() == 1 ? " column" : " columns") +
                                "; a line gives an individual and its population, separated by " +
                                (separator == '\t' ? "a tab" : "a comma"));
        if (const std::string problem = name_problem(cells[0]); !problem.empty())
            fail_input_line(path, number, "the individual's name " + problem);
        if (const std::string problem = name_problem(cells[1]); !problem.empty())
            fail_input_line(path, number, "the population of " + quoted(cells[0]) + " " + problem);
        // The map holds positions in entries; the size before the push below is the position the
        // new entry will get.
        const auto [earlier, added] = seen.try_emplace(std::string(cells[0]), file.entries.size());
        if (!added) {
            const PopulationsFile::Entry& entry = file.entries[earlier->second];
            // A repeat that agrees is dropped, so the entry keeps the line number of its first
            // mention.
            if (entry.population == cells[1])
                continue;
            fail_input_line(path, number,
                            "the individual " + quoted(cells[0]) + " is also on line " + std::to_string(entry.line) +
                                ", in population " + quoted(entry.population));
        }
        file.entries.push_back(PopulationsFile::Entry{std::string(cells[0]), std::string(cells[1]), number});
    }
    if (file.entries.empty())
        fail_input(path, "names no individual (a line gives an individual and its population)");
    return file;
}

PopulationPlan plan_populations(const GenotypeData& data, const std::string& data_file, const PopulationsFile& file,
                                bool skip_unassigned)
{
    if (!data.has_individual_names())
        throw Failure(exit_status::usage,
                      "fourfold: " + shortened(data_file) + ": its individuals have no names for the populations file to give");
    // Entries name each individual once, so each lookup leads to a single entry. The order list
    // may repeat populations; plan_from keeps the first of each.
    std::unordered_map<std::string, std::size_t> entry_of;
    std::vector<std::string> order;
    for (std::size_t e = 0; e < file.entries.size(); ++e) {
        entry_of.emplace(file.entries[e].individual, e);
        order.push_back(file.entries[e].population);
    }
    // An entry left empty marks an individual without a population, which plan_from turns into -1.
    std::vector<std::string> population_of(static_cast<std::size_t>(data.individual_count) + 1);
    std::vector<bool> used(file.entries.size(), false);
    for (int i = 1; i <= data.individual_count; ++i) {
        const std::string& name = data.individual_names[static_cast<std::size_t>(i)];
        const auto found = entry_of.find(name);
        if (found == entry_of.end()) {
            if (skip_unassigned)
                continue;
            fail_input(file.file_name, "the individual " + quoted(name) + " of " + data_file +
                                           " has no population here (add it, or leave such individuals out "
                                           "with --unassigned skip)");
        }
        used[found->second] = true;
        population_of[static_cast<std::size_t>(i)] = file.entries[found->second].population;
    }

    PopulationPlan plan = plan_from(data, population_of, order);
    std::vector<std::string> absent;
    // Entries no individual of the data matched. They cause a warning rather than a failure, so
    // one file can list more individuals than the data holds.
    for (std::size_t e = 0; e < file.entries.size(); ++e)
        if (!used[e])
            absent.push_back(file.entries[e].individual);
    if (!absent.empty())
        plan.warnings.push_back("fourfold: warning: " + shortened(file.file_name) + ": " + std::to_string(absent.size()) +
                                (absent.size() == 1 ? " individual named here is" : " individuals named here are") +
                                " not in " + data_file + ": " + listed(absent));
    // Sizes are final only now that all individuals are assigned. With unassigned individuals
    // skipped, every population can turn out empty, which is why the names are checked again after
    // dropping.
    std::vector<std::string> dropped;
    drop_empty(plan, dropped);
    if (plan.names.empty())
        fail_input(file.file_name, "names none of the individuals of " + data_file);
    if (!dropped.empty())
        plan.warnings.push_back("fourfold: warning: " + shortened(file.file_name) + ": " +
                                (dropped.size() == 1 ? "population " : "populations ") + listed(dropped) +
                                (dropped.size() == 1 ? " has" : " have") + " no individual in " + data_file +
                                " and no report");
    return plan;
}

PopulationPlan plan_populations_from_column(const GenotypeData& data)
{
    // The order starts at entry 1, as entry 0 belongs to no individual and would otherwise add a
    // population of its own.
    return plan_from(data, data.populations,
                     std::vector<std::string>(data.populations.begin() + (data.populations.empty() ? 0 : 1),
                                              data.populations.end()));
}

GenotypeData population_data(const GenotypeData& data, const PopulationPlan& plan, int p)
{
    GenotypeData part;
    // The matrix gets exactly this many rows, so the size must equal the number of individuals the
    // loop below finds for p.
    part.individual_count = plan.sizes[static_cast<std::size_t>(p)];
    part.column_count = data.column_count;
    part.genotypes = cmatrix(1, part.individual_count, 1, part.column_count);
    part.names = data.names;
    part.labels = data.labels;
    // The blank entry 0 keeps names in step with rows: the first name pushed lands at index 1,
    // beside row 1.
    if (data.has_individual_names())
        part.individual_names.assign(1, std::string());
    if (!data.populations.empty())
        part.populations.assign(1, std::string());
    int row = 0;
    for (int i = 1; i <= data.individual_count; ++i) {
        if (plan.population_of[static_cast<std::size_t>(i)] != p)
            continue;
        // Rows close up in input order: if individuals 2 and 5 belong to p, they become rows 1 and
        // 2.
        ++row;
        std::memcpy(part.genotypes[row].data(), data.genotypes[i].data(), static_cast<std::size_t>(data.column_count));
        if (data.has_individual_names())
            part.individual_names.push_back(data.individual_names[static_cast<std::size_t>(i)]);
        if (!data.populations.empty())
            part.populations.push_back(data.populations[static_cast<std::size_t>(i)]);
    }
    return part;
}
