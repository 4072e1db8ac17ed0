#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/genotype_walk.hpp"

// The rows a walk with a window (ReadTargets::take_window) puts its
// individuals' symbols in: row 1 for the first individual not yet handed
// over, made as the walk needs room and handed over, complete and in file
// order, whenever it has no room for the lines of the next block and at
// the end. A row may also be read where its symbols lie in the block being
// taken (a file read at offsets): those rows are handed over before the
// block is read into again. Without take_window (the matrix whole, or the
// scanning pass) it does nothing.
class RowWindow {
public:
    // least_row_in_block: the shortest row read in its block where the
    // file is read at offsets (the walk's least_line_read_at_offset).
    RowWindow(ReadTargets* targets, int work_threads, std::size_t least_row_in_block)
        : targets_(targets), work_threads_(work_threads), least_row_in_block_(least_row_in_block)
    {
    }

    // Room for the individuals of `lines` more lines after the first
    // `individuals`, no more than the individuals left (those the scanning
    // pass counted or, in a single pass, at most one a row's worth of the
    // bytes after the `walked` of the walk's walk_bytes, -1 where unknown),
    // handing over the rows held first if they leave too little; called
    // where no line is under way. at_offsets: the file is read at offsets on
    // several threads, without names, so that a single pass's rows of at
    // least least_row_in_block are read in their blocks and the window's
    // pages are never touched.
    void make_room(std::size_t lines, int individuals, std::int64_t walked, std::int64_t walk_bytes,
                   bool at_offsets);
    // Hands over the rows of the individuals after first() up to
    // `individuals`; `end` is where in the walk the last of them ends.
    void hand_over(int individuals, std::int64_t end);
    // The row of individual `individual` (one after first()); none in a
    // single pass before its window opens.
    char* row(int individual) const
    {
        if (targets_->genotypes->block() == nullptr)
            return nullptr;
        return (*targets_->genotypes)[individual - first_].data();
    }
    // The row of individual `individual` is read at `symbols`, in the block.
    void read_in_block(int individual, const char* symbols);
    // Whether any row is read in the block being taken.
    bool rows_in_block() const { return rows_in_block_; }
    // The individuals handed over so far.
    int first() const { return first_; }

private:
    bool active() const { return targets_ != nullptr && targets_->take_window; }

    ReadTargets* targets_;
    int work_threads_;
    std::size_t least_row_in_block_;
    int first_ = 0;
    std::size_t rows_ = 0;
    // The rows read where their symbols lie in the block being taken
    // (entry r for row r; none for a row of the window), whether there are
    // any, and the rows as handed over.
    std::vector<const char*> row_in_block_;
    bool rows_in_block_ = false;
    std::vector<const char*> handed_rows_;
};
