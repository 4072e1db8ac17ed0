/*
 * Writes the locus table as HTML and holds the script that sorts it. The heading is built from the
 * name arrays and the rows from the cell functions; the two are matched by position alone, so a
 * column added or moved in one must change in the other. Each value cell carries a full value for
 * sorting and a rounded one for reading, and the script reads the first back from data-v.
 */
#include "report/locus_html_table.hpp"

#include <cmath>
#include <limits>

#include "report/html_text.hpp"
#include "report/table_cells.hpp"

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Chooses the rounding of the visible text only; data-v is written without it.
enum class Shown { whole, three, two, p };

void append_shown(std::string& out, double value, Shown shown)
{
    switch (shown) {
    case Shown::whole: append_fixed(out, value, 0); break;
    case Shown::three: append_fixed(out, value, 3); break;
    case Shown::two: append_fixed(out, value, 2); break;
    case Shown::p: append_p_value(out, value); break;
    }
}

// One cell; Value is float or double, as the tables store it, so that data-v
// is the TSV's shortest form of the same type.
template <typename Value>
void cell(std::string& out, Value value, Shown shown)
{
    out += "<td data-v=\"";
    append_cell(out, value);
    out += "\">";
    append_shown(out, static_cast<double>(value), shown);
    out += "</td>";
}

// An int has no NaN, so the caller says whether the value is defined. An undefined one puts NA in
// both data-v and the text, which the script then sorts last.
void whole_cell(std::string& out, int value, bool defined)
{
    out += "<td data-v=\"";
    if (defined)
        append_cell(out, value);
    else
        append_na(out);
    out += "\">";
    if (defined)
        out += std::to_string(value);
    else
        append_na(out);
    out += "</td>";
}

// Writes four cells in the order of fit_names. Chi-square is NA for a fit that was not tested, and
// df is also NA when it is below 1.
void model_cells(std::string& out, const ModelFit& fit)
{
    cell(out, fit.tested ? fit.chi_square : not_a_number, Shown::two);
    whole_cell(out, fit.df, fit.tested && fit.df >= 1);
    cell(out, fit.p_value, Shown::p);
    cell(out, fit.min_expected, Shown::two);
}

// Writes ten cells in the order of exact_names. A replicate count of zero is shown as NA rather
// than 0.
void exact_cells(std::string& out, const LocusExactSummary& locus)
{
    whole_cell(out, locus.n_used, true);
    cell(out, locus.g2_ce, Shown::two);
    cell(out, locus.p_ce, Shown::p);
    cell(out, locus.g2_cd, Shown::two);
    cell(out, locus.p_cd, Shown::p);
    whole_cell(out, locus.replicates_ce, locus.replicates_ce > 0);
    whole_cell(out, locus.replicates_cd, locus.replicates_cd > 0);
    cell(out, locus.alpha, Shown::three);
    cell(out, locus.alpha_lower, Shown::three);
    cell(out, locus.alpha_upper, Shown::three);
}

constexpr const char* statistic_names[] = {"N", "A", "Ai", "G", "Ho", "He_Ce", "F_Ce", "He_Cd", "F_Cd"};
// Runs parallel to statistic_names, one rounding per column.
constexpr Shown statistic_shown[] = {Shown::whole, Shown::whole, Shown::three, Shown::whole, Shown::three,
                                     Shown::three, Shown::three, Shown::three, Shown::three};
constexpr const char* fit_names[] = {"chisq", "df", "p", "min_expected"};
constexpr const char* exact_names[] = {"n_used",        "G2_ce",         "p_boot_ce", "G2_cd",    "p_boot_cd",
                                       "replicates_ce", "replicates_cd", "alpha_hat", "alpha_lo", "alpha_hi"};

}  // namespace

void append_locus_html_table(std::string& out, const RunTables& tables, const ExactSummary* exact)
{
    // Loci are numbered from 1 and entry 0 is unused, so 10 loci need at least 11 entries. With
    // fewer, the exact columns are left out of heading and rows alike, which keeps the two
    // aligned.
    const bool with_exact = exact != nullptr && exact->loci.size() > static_cast<std::size_t>(tables.locus_count());
    out += "<div class=\"tablewrap\"><table class=\"loci\"><thead><tr><th class=\"name\">locus</th>";
    for (const char* name : statistic_names)
        out += std::string("<th>") + name + "</th>";
    // The model is the outer loop, giving chisq_ce to min_expected_ce and then the same four for
    // cd, as the two model_cells calls below fill them.
    for (const char* model : {"ce", "cd"})
        for (const char* name : fit_names)
            out += std::string("<th>") + name + "_" + model + "</th>";
    if (with_exact)
        for (const char* name : exact_names)
            out += std::string("<th>") + name + "</th>";
    out += "</tr></thead><tbody>";
    for (int locus = 1; locus <= tables.locus_count(); ++locus) {
        const auto k = static_cast<std::size_t>(locus);
        const auto s = tables.locus_stats[locus];
        out += "<tr><td class=\"name\">";
        append_escaped(out, tables.input.names[k]);
        out += "</td>";
        // Columns count from 1 in the statistics but from 0 in statistic_shown, hence the shift by
        // one. The test for F also relies on each He standing in the column just before its F.
        for (int column = 1; column <= col::count; ++column) {
            float value = s[column];
            // F means nothing where He is zero.
            if ((column == col::FCe || column == col::FCd) && s[column - 1] == 0.0f)
                value = std::numeric_limits<float>::quiet_NaN();
            cell(out, value, statistic_shown[column - 1]);
        }
        model_cells(out, tables.fit.ce[k]);
        model_cells(out, tables.fit.cd[k]);
        if (with_exact)
            exact_cells(out, exact->loci[k]);
        out += "</tr>";
    }
    out += "</tbody></table></div>";
}

// The direction is read before the marks on the headings are cleared; otherwise a second click
// could not reverse the order. Locus names have no data-v and are compared as text, the other
// cells as numbers. NA becomes NaN, and that comparison ignores the direction, so NA rows stay
// last both ways. Appending a row that is already in the table moves it, so nothing is copied.
const char locus_table_sort_script[] = R"(document.querySelectorAll("table.loci").forEach(function (table) {
  var heads = table.tHead.rows[0].cells;
  Array.prototype.forEach.call(heads, function (head, column) {
    head.title = "sort by " + head.textContent;
    head.addEventListener("click", function () {
      var up = head.getAttribute("data-sorted") !== "up";
      Array.prototype.forEach.call(heads, function (h) { h.removeAttribute("data-sorted"); });
      head.setAttribute("data-sorted", up ? "up" : "down");
      var key = function (row) {
        var c = row.cells[column], v = c.getAttribute("data-v");
        return v === null ? c.textContent : v === "NA" ? NaN : parseFloat(v);
      };
      var rows = Array.prototype.slice.call(table.tBodies[0].rows);
      rows.sort(function (x, y) {
        var a = key(x), b = key(y);
        if (typeof a === "string") return up ? a.localeCompare(b) : b.localeCompare(a);
        if (isNaN(a) || isNaN(b)) return isNaN(a) - isNaN(b);
        return up ? a - b : b - a;
      });
      rows.forEach(function (row) { table.tBodies[0].appendChild(row); });
    });
  });
});
)";
