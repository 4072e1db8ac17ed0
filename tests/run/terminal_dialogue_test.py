"""The alpha question on a real terminal: one key, taken without Enter.

Runs fourfold (argv[1]) on a pseudo-terminal, types the dialogue the way a
user does and checks the report. Every wait has a deadline, so a program
that blocks for a line it should not wait for fails instead of hanging.
"""

import os
import select
import subprocess
import sys
import tempfile
import termios
import time

GENOTYPES = (
    "Loc1 Loc2 Loc3\n"
    "A A B B  A B C D  A A A A\n"
    "A B B B  A A B C  A A A B\n"
    "A A A B  B B C D  . . . .\n"
    "B B B B  A B B D  A A B B\n"
    "A A B B  A A C C  A B B B\n"
    "A B C C  C C D D  A A A A\n"
)
CLEAR_SCREEN = b"\033[H\033[2J"
DEADLINE_SECONDS = 10.0


class Failure(Exception):
    pass


class TimedOut(Failure):
    pass


class Session:
    def __init__(self, binary, workdir):
        self.master, slave = os.openpty()
        self.process = subprocess.Popen(
            [binary], stdin=slave, stdout=slave, stderr=slave, cwd=workdir,
            start_new_session=True)
        os.close(slave)
        self.seen = b""
        self.deadline = time.monotonic() + DEADLINE_SECONDS

    def remaining(self):
        left = self.deadline - time.monotonic()
        if left <= 0:
            raise TimedOut("timed out; the terminal showed:\n%r" % self.seen)
        return left

    def read_some(self):
        ready, _, _ = select.select([self.master], [], [], min(self.remaining(), 0.2))
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 4096)
        except OSError:  # the program has closed the terminal
            chunk = b""
        if not chunk:
            return None
        self.seen += chunk
        return True

    def wait_for(self, text):
        """Waits until text appears after everything waited for so far."""
        start = len(self.seen)
        while text not in self.seen[start:]:
            if self.read_some() is None:
                raise Failure("program ended before showing %r; it showed:\n%r" % (text, self.seen))
        return self.seen.index(text, start) + len(text)

    def wait_for_single_key_mode(self):
        """Waits until the terminal no longer collects whole lines: the
        program has switched it to single keys. Sending the key earlier
        would let the terminal echo it before the switch."""
        while termios.tcgetattr(self.master)[3] & termios.ICANON:
            self.read_some()

    def type(self, text):
        os.write(self.master, text)

    def finish(self):
        while self.read_some() is not None:
            pass
        try:
            return self.process.wait(timeout=self.remaining())
        except subprocess.TimeoutExpired:
            raise TimedOut("program did not end; the terminal showed:\n%r" % self.seen)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)


def run_case(binary, key, value_line, expected_alpha):
    with tempfile.TemporaryDirectory(prefix="fourfold-pty-") as workdir:
        with open(os.path.join(workdir, "in.txt"), "w") as genotypes:
            genotypes.write(GENOTYPES)
        session = Session(binary, workdir)
        try:
            session.wait_for(b"Enter filename for input data")
            session.type(b"in.txt\r")
            after_question = session.wait_for(b"Enter y to change alpha, any other key to continue")
            session.wait_for_single_key_mode()
            session.type(key)
            if value_line is not None:
                end = session.wait_for(b"Enter new alpha value")
                if b"y" in session.seen[after_question:end]:
                    raise Failure("the key was echoed: %r" % session.seen[after_question:end])
                session.type(value_line)
            session.wait_for(b"Enter filename for results of analysis")
            session.type(b"out.txt\r")
            status = session.finish()
        finally:
            session.close()
        if status != 0:
            raise Failure("exit status %d; the terminal showed:\n%r" % (status, session.seen))
        if CLEAR_SCREEN not in session.seen:
            raise Failure("the screen was never cleared on a terminal")
        with open(os.path.join(workdir, "out.txt"), "rb") as report_file:
            report = report_file.read()
        note = b"*Note: for chromatid segregation, alpha = " + expected_alpha + b"\r\n"
        if note not in report:
            raise Failure("report lacks %r" % note)


def main():
    binary = os.path.abspath(sys.argv[1])
    cases = [
        ("y without Enter, then 0.25 and Enter", b"y", b"0.25\r", b"0.250"),
        ("y without Enter, then 0.25 and a line feed", b"y", b"0.25\n", b"0.250"),
        ("Enter alone keeps the default", b"\r", None, b"0.143"),
        ("n keeps the default", b"n", None, b"0.143"),
    ]
    failed = 0
    for name, key, value_line, expected_alpha in cases:
        try:
            run_case(binary, key, value_line, expected_alpha)
            print("ok: " + name)
        except Failure as failure:
            failed += 1
            print("FAILED: %s: %s" % (name, failure))
            if isinstance(failure, TimedOut):
                # A program that hangs once hangs every time; one deadline
                # is enough to say so.
                print("remaining cases not run")
                break
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
