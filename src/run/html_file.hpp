#pragma once

#include <string>

#include "core/file_identity.hpp"

// Writes the HTML page to the file `name`, replacing an earlier one; a name
// that denotes the genotype file itself is refused before anything is
// truncated. A file that cannot be created ends the run with status 1, a
// failed write with status 255.
void save_html_page(const std::string& name, FileIdentity input, const std::string& page);
