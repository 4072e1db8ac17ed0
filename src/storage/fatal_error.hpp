#pragma once

// The one way a refused memory request ends the run: three lines on standard
// error, then the ordinary process exit with status 1, so that the report
// written so far is flushed and closed.
[[noreturn]] void fatal_error(const char* message);
