#pragma once

#include <string>
#include <string_view>

// Text of the HTML page: escaping and the rounded numbers a reader sees.
// Every function appends to a page under construction.

// Text or an attribute value with &, <, >, " and ' written as character
// references, so that a locus name can never open a tag or end an attribute;
// control bytes (which no name should hold) become spaces.
void append_escaped(std::string& out, std::string_view text);
std::string escaped(std::string_view text);

// A value rounded to `decimals` places ("0.682"); "NA" where it is not a
// finite number.
void append_fixed(std::string& out, double value, int decimals);

// A P value with three significant digits ("0.412", "0.0031", "2.1e-07");
// "NA" where it is not a finite number.
void append_p_value(std::string& out, double value);

// A drawing coordinate: at most two decimals, trailing zeros dropped
// ("12.5", "-3", "0.07"), which keeps large figures small while placing
// every mark within a hundredth of a unit.
void append_coordinate(std::string& out, double value);
