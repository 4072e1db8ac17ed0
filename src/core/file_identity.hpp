#pragma once

#include <sys/types.h>

// A file as the system knows it, whatever name it was reached by: the
// report is compared with the genotype file this way, so that no spelling
// of the input's name can make the report overwrite it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};
