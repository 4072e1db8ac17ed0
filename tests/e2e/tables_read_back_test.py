"""The tidy tables read back as a user's script reads them.

Runs fourfold (argv[1]) with --tables on the bundled example and on the
golden files next to the project, loads every table with Python's csv
module (and with R's read.delim where Rscript is installed), and checks the
column count of every row and that numeric columns hold numbers or NA.
"""

import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SHARED = os.path.join(os.path.dirname(SOURCE), "shared")
TEXT_COLUMNS = {"population", "locus", "allele", "label", "quantity"}


def inputs():
    yield os.path.join(SOURCE, "examples", "willow-plot.txt")
    golden = os.path.join(SHARED, "golden")
    if os.path.isdir(golden):
        for name in sorted(os.listdir(golden)):
            if name.endswith(".txt"):
                yield os.path.join(golden, name)
    else:
        print("no golden files next to the project (../shared/golden): the example alone is read back")


def check_table(path, failures):
    with open(path, newline="") as f:
        comment = f.readline()
        if not comment.startswith("# fourfold "):
            failures.append("%s: first line is not the comment: %r" % (path, comment))
        reader = csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE)
        header = next(reader)
        rows = list(reader)
    if not rows:
        failures.append("%s: no rows" % path)
    for number, row in enumerate(rows, 3):
        if len(row) != len(header):
            failures.append("%s:%d: %d cells under %d names" % (path, number, len(row), len(header)))
            continue
        for name, cell in zip(header, row):
            if name in TEXT_COLUMNS:
                continue
            if cell == "NA":
                continue
            try:
                value = float(cell)
            except ValueError:
                failures.append("%s:%d: %s is %r, neither a number nor NA" % (path, number, name, cell))
                continue
            if not math.isfinite(value):
                failures.append("%s:%d: %s is %r, not finite" % (path, number, name, cell))
    return len(header), len(rows)


def check_with_r(paths, failures):
    rscript = shutil.which("Rscript")
    if rscript is None:
        print("Rscript not installed: the tables are read back with Python only")
        return
    for path in paths:
        script = ('t <- read.delim("%s", skip = 1, quote = ""); '
                  'stopifnot(nrow(t) > 0); cat(ncol(t), "\\n")' % path)
        result = subprocess.run([rscript, "-e", script], capture_output=True, text=True)
        if result.returncode != 0 or result.stderr.strip():
            failures.append("R: %s: %s" % (path, result.stderr.strip()))


def main():
    binary = sys.argv[1]
    failures = []
    tables = []
    with tempfile.TemporaryDirectory() as workdir:
        for number, genotypes in enumerate(inputs()):
            prefix = os.path.join(workdir, "t%d" % number)
            result = subprocess.run(
                [binary, "-q", "--tables", prefix, "-o", "/dev/null", genotypes],
                capture_output=True, text=True)
            if result.returncode != 0:
                failures.append("%s: status %d: %s" % (genotypes, result.returncode, result.stderr))
                continue
            for kind in ("alleles", "loci", "summary"):
                path = "%s.%s.tsv" % (prefix, kind)
                check_table(path, failures)
                tables.append(path)
        check_with_r(tables, failures)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("%d tables read back" % len(tables))


if __name__ == "__main__":
    main()
