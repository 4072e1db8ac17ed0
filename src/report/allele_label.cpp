/*
 * Reads an allele row's symbol, as a char or one-character string.
 */
#include "report/allele_label.hpp"

std::string allele_label(const RunTables& tables, int row) { return std::string(1, allele_letter(tables, row)); }

char allele_letter(const RunTables& tables, int row) { return tables.allele_symbols[row]; }
