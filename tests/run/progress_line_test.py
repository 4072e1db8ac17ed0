"""The progress line of a long run: on a terminal's standard error only.

Runs fourfold (argv[1]) on loci of 52 alleles with one thread, a run of a
few seconds: with standard error on a pseudo-terminal the line shows the
phase and the loci done and is erased at the end; standard output and the
report stay as they are. With standard error piped, nothing but the closing
line appears. The number of loci (at most 20) is chosen from the time one
locus takes, so that the run lasts well past the second after which the
line shows, in an optimised build and in one without optimisation alike.
"""

import os
import re
import select
import subprocess
import sys
import tempfile
import time

LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
MOST_LOCI = 20
RUN_SECONDS = 4.0
DEADLINE_SECONDS = 900.0


def genotype_file(loci):
    # Thirteen individuals of four different letters each bring all 52
    # letters to every locus; each locus starts the alphabet elsewhere so
    # that the loci differ.
    lines = [" ".join("L%02d" % k for k in range(loci))]
    for i in range(13):
        cells = []
        for k in range(loci):
            start = (4 * i + 3 * k) % 52
            cells.append("".join(LETTERS[(start + j) % 52] for j in range(4)))
        lines.append(" ".join(cells))
    return "\n".join(lines) + "\n"


def masked(report):
    return re.sub(rb"DATE: [0-9-]+  TIME: [0-9:]+", b"DATE: <d>  TIME: <t>", report)


def loci_for_a_few_seconds(binary, workdir):
    with open(os.path.join(workdir, "one.txt"), "w") as f:
        f.write(genotype_file(1))
    start = time.monotonic()
    subprocess.run([binary, "-q", "--threads", "1", "-o", "/dev/null", "one.txt"], cwd=workdir,
                   stdin=subprocess.DEVNULL, check=True, timeout=DEADLINE_SECONDS)
    one = max(time.monotonic() - start, 0.01)
    return max(2, min(MOST_LOCI, int(RUN_SECONDS / one) + 1))


def run_on_terminal(binary, workdir, report):
    master, slave = os.openpty()
    process = subprocess.Popen(
        [binary, "--threads", "1", "-o", report, "in.txt"], stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE, stderr=slave, cwd=workdir)
    os.close(slave)
    seen = b""
    deadline = time.monotonic() + DEADLINE_SECONDS
    while True:
        if time.monotonic() > deadline:
            process.kill()
            raise SystemExit("timed out; the terminal showed: %r" % seen)
        ready, _, _ = select.select([master], [], [], 0.2)
        if ready:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                break
            seen += chunk
        elif process.poll() is not None:
            break
    out = process.stdout.read()
    process.wait()
    os.close(master)
    return process.returncode, out, seen


def main():
    binary = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as workdir:
        loci = loci_for_a_few_seconds(binary, workdir)
        with open(os.path.join(workdir, "in.txt"), "w") as f:
            f.write(genotype_file(loci))

        status, out, terminal = run_on_terminal(binary, workdir, "tty.report")
        if status != 0:
            failures.append("status %d on a terminal: %r" % (status, terminal))
        if out != b"":
            failures.append("standard output was written: %r" % out[:200])
        if not re.search(rb"fourfold: expected genotypes, loci: [0-9]+ of %d" % loci, terminal):
            failures.append("no progress line on the terminal: %r" % terminal[-400:])
        # The last progress line is erased before the closing line.
        closing = b"\r\033[Kfourfold: report written to tty.report\r\n"
        if not terminal.endswith(closing):
            failures.append("the terminal does not end with the line erased and the closing line: %r"
                            % terminal[-200:])

        piped = subprocess.run(
            [binary, "--threads", "1", "-o", "piped.report", "in.txt"], cwd=workdir,
            stdin=subprocess.DEVNULL, capture_output=True, timeout=DEADLINE_SECONDS)
        if piped.returncode != 0 or piped.stdout != b"" or \
                piped.stderr != b"fourfold: report written to piped.report\n":
            failures.append("piped: status %d, out %r, err %r" % (piped.returncode, piped.stdout, piped.stderr))

        with open(os.path.join(workdir, "tty.report"), "rb") as f:
            tty_report = f.read()
        with open(os.path.join(workdir, "piped.report"), "rb") as f:
            piped_report = f.read()
        if masked(tty_report) != masked(piped_report) or b"fourfold" in tty_report:
            failures.append("the report on a terminal differs from the piped one")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("progress line shown on a terminal (%d loci), nothing extra when piped" % loci)


if __name__ == "__main__":
    main()
