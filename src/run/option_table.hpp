#pragma once

#include <span>

// Every option of the command line, in the order --help lists them. The
// parser, the usage text and the manual page's test all read this one table,
// so that they cannot drift apart.
struct OptionSpec {
    char short_name;         // 0 where there is none
    const char* long_name;   // without the leading dashes
    const char* value_name;  // null for an option without a value
    const char* help;        // one line of --help
};

std::span<const OptionSpec> option_table();
