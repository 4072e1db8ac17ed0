#pragma once

// Which of the standard descriptors were closed when the program started
// (and now lead to /dev/null).
struct StandardStreams {
    bool input_was_closed = false;
    bool output_was_closed = false;
    bool error_was_closed = false;
};

// The first thing main does, before any file is opened:
// - descriptors 0, 1 and 2 that were closed are opened on /dev/null, so
//   that no file the program opens takes their number (a report on
//   descriptor 2 would receive the program's messages);
// - SIGPIPE and SIGXFSZ are ignored, so that a report sent into a closed
//   pipe or past the file-size limit fails with a message naming it
//   (status 255) instead of killing the program without a word;
// - SIGHUP, SIGINT, SIGQUIT and SIGTERM are caught to remove unfinished
//   output files and give the terminal back before the signal ends the run.
StandardStreams prepare_process();
