"""Signals during the single-key alpha question on a real terminal.

Runs fourfold (argv[1]) on a pseudo-terminal. A hang-up or a kill while the
terminal is in single-key mode must give the terminal back as it was (line
editing and echo on) before the signal ends the program; Ctrl-Z must give
it back while the program is stopped, and `fg` must bring the question back
in single-key mode. Ctrl-Z and fg go through an interactive bash on the
terminal, the way a user types them.
"""

import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_dialogue_test import GENOTYPES, Failure, Session, TimedOut  # noqa: E402

LINE_MODE = termios.ICANON | termios.ECHO


def line_mode_flags(fd):
    return termios.tcgetattr(fd)[3] & LINE_MODE


def at_the_key_question(binary, workdir):
    session = Session(binary, workdir)
    session.wait_for(b"Enter filename for input data")
    session.type(b"in.txt\r")
    session.wait_for(b"Enter y to change alpha, any other key to continue")
    session.wait_for_single_key_mode()
    return session


def ended_by(binary, workdir, signal_number):
    session = at_the_key_question(binary, workdir)
    try:
        os.kill(session.process.pid, signal_number)
        status = session.finish()
        if status != -signal_number:
            raise Failure("status %r, not ended by signal %d" % (status, signal_number))
        if line_mode_flags(session.master) != LINE_MODE:
            raise Failure("the terminal was left without line editing or echo")
    finally:
        session.close()
    if os.path.exists(os.path.join(workdir, "out.txt")):
        raise Failure("a report was written")


class Shell(Session):
    """An interactive bash with job control on its own terminal."""

    def __init__(self, workdir):
        self.master, slave = os.openpty()

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "dumb", "PS1": "shell$ ",
                       "HOME": workdir}
        self.process = subprocess.Popen(
            ["bash", "--norc", "--noprofile", "-i"], stdin=slave, stdout=slave, stderr=slave, cwd=workdir,
            env=environment, preexec_fn=controlling_terminal)
        os.close(slave)
        self.seen = b""
        self.matched = 0
        self.deadline = time.monotonic() + 20.0

    def wait_for(self, text):
        """Waits until text appears after the last text waited for: the
        shell's prompt may come in the same read as what precedes it."""
        while text not in self.seen[self.matched:]:
            if self.read_some() is None:
                raise Failure("shell ended before showing %r; it showed:\n%r" % (text, self.seen))
        self.matched = self.seen.index(text, self.matched) + len(text)
        return self.matched


def stopped_and_continued(binary, workdir):
    if shutil.which("bash") is None:
        print("skipped: Ctrl-Z and fg need bash")
        return
    shell = Shell(workdir)
    try:
        shell.wait_for(b"shell$ ")
        shell.type(b"'%s'\r" % binary.encode())
        shell.wait_for(b"Enter filename for input data")
        shell.type(b"in.txt\r")
        shell.wait_for(b"Enter y to change alpha, any other key to continue")
        shell.wait_for_single_key_mode()
        shell.type(b"\x1a")  # Ctrl-Z
        shell.wait_for(b"Stopped")
        shell.wait_for(b"shell$ ")
        shell.type(b"fg\r")
        shell.wait_for(os.path.basename(binary).encode())
        # bash hands the terminal over in line mode; the program must take
        # single-key mode back by itself.
        shell.wait_for_single_key_mode()
        after_fg = len(shell.seen)
        shell.type(b"y")
        end = shell.wait_for(b"Enter new alpha value")
        if b"y" in shell.seen[after_fg:end]:
            raise Failure("the key was echoed after fg: %r" % shell.seen[after_fg:end])
        shell.type(b"0.25\r")
        shell.wait_for(b"Enter filename for results of analysis")
        shell.type(b"out.txt\r")
        shell.wait_for(b"shell$ ")
        shell.type(b"echo status=$?\r")
        shell.wait_for(b"status=0")
        shell.type(b"exit\r")
        shell.finish()
    finally:
        shell.close()
    with open(os.path.join(workdir, "out.txt"), "rb") as report_file:
        if b"*Note: for chromatid segregation, alpha = 0.250\r\n" not in report_file.read():
            raise Failure("the report lacks the alpha given after fg")


def main():
    binary = os.path.abspath(sys.argv[1])
    cases = [
        ("SIGHUP restores the terminal", lambda workdir: ended_by(binary, workdir, signal.SIGHUP)),
        ("SIGTERM restores the terminal", lambda workdir: ended_by(binary, workdir, signal.SIGTERM)),
        ("SIGINT restores the terminal", lambda workdir: ended_by(binary, workdir, signal.SIGINT)),
        ("Ctrl-Z and fg bring single-key mode back", lambda workdir: stopped_and_continued(binary, workdir)),
    ]
    failed = 0
    for name, case in cases:
        with tempfile.TemporaryDirectory(prefix="fourfold-pty-") as workdir:
            with open(os.path.join(workdir, "in.txt"), "w") as genotypes:
                genotypes.write(GENOTYPES)
            try:
                case(workdir)
                print("ok: " + name)
            except Failure as failure:
                failed += 1
                print("FAILED: %s: %s" % (name, failure))
                if isinstance(failure, TimedOut):
                    print("remaining cases not run")
                    break
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
