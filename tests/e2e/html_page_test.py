"""The HTML page of --html, read without a browser.

Runs fourfold (argv[1]) with --html and --tables on the bundled example and
on two fixtures written here: a small one with awkward loci (one allele,
nobody typed, a name full of markup, a long name), drawn in detail, and one
of 230 loci, beyond the limit of loci drawn in detail. Checks that each
page is well-formed and self-contained, holds the figures its size calls
for, and that the bars and points it draws stand where the tables' values
put them.
"""

import math
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))

from page_shape import Axes, figures, number, read_page, read_tsv, value  # noqa: E402

CLASSES = ["ABCD", "AABC", "AABB", "AAAB", "AAAA"]
DETAILED_LIMIT = 200
EXTREME_PANELS = 20
# Marks are placed to a hundredth of a drawing unit; a stacked segment
# carries the rounding of both its ends.
TOLERANCE = 0.021


class Checks:
    def __init__(self):
        self.failures = []
        self.count = 0

    def expect(self, condition, message):
        self.count += 1
        if not condition:
            self.failures.append(message)

    def close(self, actual, expected, message):
        self.expect(abs(actual - expected) <= TOLERANCE, "%s: %r where %r" % (message, actual, expected))


def awkward_fixture(path):
    """Six loci: ordinary ones, one allele only, nobody typed, names that need care."""
    names = ["Sal01", "Mono", "Untyped", "<b>&\"x'", "A_locus_name_longer_than_any_label", "Sal19"]
    rows = [
        "ABBC AAAA .... AABB ABCD AAAB",
        "AABC AAAA .... ABBB AABB AABB",
        "BBCC AAAA .... AAAB ABCC ABBB",
        "ABCC AAAA .... AABB BBCD AAAA",
        "AAAB AAAA .... ABBB AACD AAAB",
        "ABCD AAAA .... BBBB ABCD AABB",
        "BBBC AAAA .... AABB ABDD ABBB",
    ]
    with open(path, "w") as f:
        f.write(" ".join(names) + "\n" + "\n".join(rows) + "\n")


def many_loci_fixture(path, loci=230, individuals=60):
    """Loci of one to five alleles at random frequencies, a few off equilibrium."""
    generator = random.Random(18)
    lines = [" ".join("L%03d" % (k + 1) for k in range(loci))]
    weights = [[generator.random() + 0.05 for _ in range(generator.randint(1, 5))] for _ in range(loci)]
    for _ in range(individuals):
        genotypes = []
        for w in weights:
            if generator.random() < 0.04:
                genotypes.append("....")
                continue
            copies = generator.choices("ABCDE"[:len(w)], weights=w, k=4)
            if generator.random() < 0.15:
                copies[1:] = copies[0] * 3
            genotypes.append("".join(sorted(copies)))
        lines.append(" ".join(genotypes))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def run(binary, genotypes, workdir, name, extra=()):
    page = os.path.join(workdir, name + ".html")
    prefix = os.path.join(workdir, name)
    result = subprocess.run([binary, "-q", *extra, "--html", page, "--tables", prefix, "-o", "/dev/null", genotypes],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("%s: status %d: %s" % (genotypes, result.returncode, result.stderr))
    with open(page, encoding="utf-8") as f:
        text = f.read()
    return text, read_tsv(prefix + ".loci.tsv"), read_tsv(prefix + ".alleles.tsv")


def finite(x):
    return not math.isnan(x)


def check_class_panel(checks, figure, row):
    name = row["locus"]
    svg = figure.all("svg")[0]
    axes = Axes(svg)
    bars = [r for r in svg.all("rect") if r.classes() & {"obs", "ce", "cd"}]
    n = value(row["N"])
    if n == 0:
        checks.expect(not bars, "%s: bars for a locus where nobody is typed" % name)
        checks.expect("nobody typed" in svg.all_text(), "%s: no word that nobody is typed" % name)
        return
    checks.expect(len(bars) == 15, "%s: %d class bars, not 15" % (name, len(bars)))
    for k, bar in enumerate(bars[:15]):
        c, model = CLASSES[k // 3], ["obs", "exp_ce", "exp_cd"][k % 3]
        frequency = value(row["%s_%s" % (model, c)]) / n
        where = "%s %s %s" % (name, c, model)
        checks.expect(bar.classes() == {["obs", "ce", "cd"][k % 3]}, where + ": colour class %s" % bar.classes())
        checks.close(number(bar, "height"), abs(axes.y_at(frequency) - axes.y_at(0)), where + " height")
        checks.close(number(bar, "y"), min(axes.y_at(frequency), axes.y_at(0)), where + " top")
        checks.close(number(bar, "x") + number(bar, "width") / 2,
                     axes.x_at(k // 3 + 1) + (k % 3 - 1) * number(bar, "width"), where + " centre")
    caption = figure.all("figcaption")[0].all_text()
    for model in ("ce", "cd"):
        p = value(row["p_" + model])
        shown = "NA" if not finite(p) else "%.3g" % p
        checks.expect("%s %s" % (model.capitalize(), shown) in caption,
                      "%s: caption %r lacks p_%s %s" % (name, caption, model, shown))


def check_heterozygosity(checks, root, loci):
    svg = figures(root, "heterozygosity")[0].all("svg")[0]
    axes = Axes(svg)
    circles = {c.title().split(": ")[0]: c for c in svg.all("circle")}
    squares = {r.title().split(": ")[0]: r for r in svg.all("rect") if "pt" in r.classes()}
    for row in loci:
        name, ho = row["locus"], value(row["Ho"])
        if not finite(ho):
            checks.expect(name not in circles and name not in squares, "%s: a point without Ho" % name)
            continue
        circle, square = circles.get(name), squares.get(name)
        checks.expect(circle is not None and square is not None, "%s: no point for each model" % name)
        if circle is None or square is None:
            continue
        checks.close(number(circle, "cx"), axes.x_at(value(row["He_Ce"])), name + " He(Ce) x")
        checks.close(number(circle, "cy"), axes.y_at(ho), name + " Ho y")
        checks.close(number(square, "x") + number(square, "width") / 2, axes.x_at(value(row["He_Cd"])),
                     name + " He(Cd) x")
        checks.close(number(square, "y") + number(square, "height") / 2, axes.y_at(ho), name + " Ho y (Cd)")


def check_fixation(checks, root, loci):
    svg = figures(root, "fixation")[0].all("svg")[0]
    axes = Axes(svg)
    bars = {}
    for bar in svg.all("rect"):
        name, model = bar.title().rsplit(" ", 2)[:2]
        bars[(name, model)] = bar
    for number_of_locus, row in enumerate(loci, 1):
        for column, model in (("F_Ce", "F(Ce)"), ("F_Cd", "F(Cd)")):
            f = value(row[column])
            bar = bars.get((row["locus"], model))
            where = "%s %s" % (row["locus"], model)
            if not finite(f):
                checks.expect(bar is None, where + ": a bar for an undefined F")
                continue
            checks.expect(bar is not None, where + ": no bar")
            if bar is None:
                continue
            checks.close(number(bar, "height"), abs(axes.y_at(f) - axes.y_at(0)), where + " height")
            checks.close(number(bar, "y"), min(axes.y_at(f), axes.y_at(0)), where + " top")
            edge = number(bar, "x") + (number(bar, "width") if model == "F(Ce)" else 0)
            checks.close(edge, axes.x_at(number_of_locus), where + " beside the locus centre")


def check_alleles(checks, root, loci, alleles):
    svg = figures(root, "alleles")[0].all("svg")[0]
    axes = Axes(svg)
    stacks = svg.all("g")
    checks.expect(len(stacks) == len(loci), "%d allele stacks for %d loci" % (len(stacks), len(loci)))
    for stack, row in zip(stacks, loci):
        name = row["locus"]
        checks.expect(stack.title().startswith(name + ":"), "%s: stack named %r" % (name, stack.title()))
        expected = [value(a["frequency"]) for a in alleles
                    if a["locus"] == name and a["label"] != "NA" and value(a["frequency"]) > 0]
        segments = stack.all("rect")
        checks.expect(len(segments) == len(expected),
                      "%s: %d segments for %d alleles" % (name, len(segments), len(expected)))
        below = 0.0
        for segment, frequency in zip(segments, expected):
            checks.close(number(segment, "height"), frequency * axes.height, name + " segment height")
            checks.close(number(segment, "y"), axes.y_at(below + frequency), name + " segment top")
            below += frequency


def check_table(checks, root, loci):
    table = root.all("table", **{"class": "loci"})[0]
    heads = [th.all_text() for th in table.all("th")]
    rows = table.all("tbody")[0].all("tr")
    checks.expect(len(rows) == len(loci), "%d table rows for %d loci" % (len(rows), len(loci)))
    for tr, row in zip(rows, loci):
        cells = tr.all("td")
        checks.expect(cells[0].all_text() == row["locus"], "table row %r for %r" % (cells[0].all_text(), row["locus"]))
        for head, cell in zip(heads[1:], cells[1:]):
            checks.expect(cell.attrs.get("data-v") == row[head],
                          "%s %s: table %r, TSV %r" % (row["locus"], head, cell.attrs.get("data-v"), row[head]))


def smallest_p(row):
    ps = [value(row[k]) for k in ("p_ce", "p_cd") if finite(value(row[k]))]
    return min(ps) if ps else math.inf


def check_page(checks, label, text, loci, alleles):
    root, problems = read_page(text)
    for problem in problems:
        checks.expect(False, "%s: %s" % (label, problem))
    kinds = {kind: figures(root, kind) for kind in
             ("genotype-classes", "p-overview", "heterozygosity", "fixation", "alleles", "alpha-profile",
              "p-histogram")}
    for kind in ("heterozygosity", "fixation", "alleles"):
        checks.expect(len(kinds[kind]) == 1, "%s: %d %s figures" % (label, len(kinds[kind]), kind))
    for kind in ("alpha-profile", "p-histogram"):
        checks.expect(not kinds[kind], "%s: %s without the exact tests" % (label, kind))
    panels = kinds["genotype-classes"]
    by_name = {row["locus"]: row for row in loci}
    if len(loci) <= DETAILED_LIMIT:
        checks.expect([p.attrs["data-locus"] for p in panels] == [row["locus"] for row in loci],
                      "%s: the panels are not the loci in file order" % label)
        checks.expect(not kinds["p-overview"], "%s: an overview of few loci" % label)
    else:
        ranked = sorted(loci, key=smallest_p)[:EXTREME_PANELS]
        checks.expect([p.attrs["data-locus"] for p in panels] == [row["locus"] for row in ranked],
                      "%s: the panels are not the loci of smallest p" % label)
        checks.expect(len(kinds["p-overview"]) == 1, "%s: no overview of the loci" % label)
        overview = kinds["p-overview"][0]
        shown = sum(finite(value(row["p_ce"])) for row in loci)
        checks.expect(len(overview.all("circle")) == shown, "%s: overview points" % label)
        for model, column in (("Ce", "F_Ce"), ("Cd", "F_Cd")):
            listed = [li.all_text().rsplit(" ", 1)[0] for li in root.all("ol", data_model=model)[0].all("li")]
            largest = sorted((row for row in loci if finite(value(row[column]))),
                             key=lambda row: -abs(value(row[column])))[:10]
            checks.expect(listed == [row["locus"] for row in largest], "%s: extremes of F(%s)" % (label, model))
    for panel in panels:
        check_class_panel(checks, panel, by_name[panel.attrs["data-locus"]])
    check_heterozygosity(checks, root, loci)
    check_fixation(checks, root, loci)
    check_alleles(checks, root, loci, alleles)
    check_table(checks, root, loci)


def main():
    binary = sys.argv[1]
    checks = Checks()
    with tempfile.TemporaryDirectory() as workdir:
        awkward = os.path.join(workdir, "awkward.txt")
        many = os.path.join(workdir, "many.txt")
        awkward_fixture(awkward)
        many_loci_fixture(many)
        for label, genotypes in (("example", os.path.join(SOURCE, "examples", "willow-plot.txt")),
                                 ("awkward", awkward), ("many", many)):
            text, loci, alleles = run(binary, genotypes, workdir, label)
            check_page(checks, label, text, loci, alleles)
            if label == "awkward":
                checks.expect("&\"x'" not in text, "a locus name written as markup")
                checks.expect("&lt;b&gt;&amp;&quot;x&#39;" in text, "the markup-like locus name not escaped")
        # With the exact tests the page adds the profile of the pooled alpha
        # and the histogram of bootstrap P values, once each, and shows the
        # pooled estimate of the summary table.
        text, loci, alleles = run(binary, os.path.join(SOURCE, "examples", "willow-plot.txt"), workdir, "exact",
                                  ("--exact", "--alpha", "estimate"))
        root, problems = read_page(text)
        checks.expect(not problems, "exact: %s" % problems[:3])
        for kind in ("alpha-profile", "p-histogram"):
            checks.expect(len(figures(root, kind)) == 1, "exact: %d %s figures" % (len(figures(root, kind)), kind))
        with open(os.path.join(workdir, "exact.summary.tsv")) as f:
            pooled = [line.split("\t")[2].strip() for line in f if "\talpha_hat_pooled\t" in line]
        checks.expect(len(pooled) == 1 and ("%.4f" % float(pooled[0])) in text,
                      "exact: the pooled estimate %s is not on the page" % pooled)
    for failure in checks.failures[:50]:
        print("FAIL:", failure)
    if checks.failures:
        print("%d of %d checks failed" % (len(checks.failures), checks.count))
        return 1
    print("%d checks passed" % checks.count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
