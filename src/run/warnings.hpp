#pragma once

#include <string>
#include <vector>

// Shows the warnings of a run ("fourfold: warning: ..."), one line each, on
// standard error. The dialogue shows them after its last screen clear, so
// they stay in view while the analysis runs.
void show_warnings(const std::vector<std::string>& warnings);
