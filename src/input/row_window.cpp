#include "input/row_window.hpp"

#include <algorithm>
#include <cstdint>

#include "core/offset_containers.hpp"

void RowWindow::make_room(std::size_t lines, int individuals, std::int64_t walked, std::int64_t walk_bytes,
                          bool at_offsets)
{
    if (!active())
        return;
    const bool single_pass = targets_->single_pass;
    const std::size_t row_bytes = static_cast<std::size_t>(std::max(targets_->column_count, 1));
    // The individuals left: counted by the scanning pass, or at most one a
    // row's worth of the bytes not yet walked.
    const auto left = !single_pass ? static_cast<std::size_t>(std::max(0, targets_->individual_count - individuals))
                      : walk_bytes >= 0
                          ? static_cast<std::size_t>(std::max<std::int64_t>(0, walk_bytes - walked)) / row_bytes + 1
                          : SIZE_MAX;
    const std::size_t needed = std::min(lines, left);
    const bool open = targets_->genotypes->block() != nullptr;
    if (needed == 0 || (open && static_cast<std::size_t>(individuals - first_) + needed <= rows_))
        return;
    if (open)
        hand_over(individuals, walked);
    if (open && needed <= rows_)
        return;
    // The individual under way (the first, as a single pass's window
    // opens) keeps its place in row 1.
    const auto under_way = static_cast<std::size_t>(individuals - first_);
    rows_ = std::max(needed + under_way, std::min(left, std::max<std::size_t>(1, targets_->window_bytes / row_bytes)));
    *targets_->genotypes = CharMatrix();
    *targets_->genotypes = cmatrix(1, static_cast<int>(rows_), 1, targets_->column_count);
    // A single pass's window that holds every row left is sized by one
    // row a row's worth of bytes, where a line with blanks is twice as
    // long: its last rows are never written, so their pages are left
    // to the rows that come (a panel of 36 MB on several threads: 49 to
    // 31 MB at the peak).
    // Nor are the rows of a file read ahead in blocks of places, whose
    // plain lines are read in their blocks (lines of a row's length
    // are that long).
    const bool rows_in_blocks =
        single_pass && at_offsets && static_cast<std::size_t>(targets_->column_count) >= least_row_in_block_;
    if ((!single_pass || rows_ < left) && !rows_in_blocks)
        make_pages(*targets_->genotypes, work_threads_);
}

void RowWindow::hand_over(int individuals, std::int64_t end)
{
    if (!active() || individuals == first_)
        return;
    targets_->window_end = end;
    const int rows = individuals - first_;
    handed_rows_.resize(static_cast<std::size_t>(rows));
    for (int row = 1; row <= rows; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const char* in_block = r < row_in_block_.size() ? row_in_block_[r] : nullptr;
        handed_rows_[r - 1] = in_block != nullptr ? in_block : (*targets_->genotypes)[row].data();
    }
    targets_->take_window(handed_rows_.data(), rows);
    std::fill(row_in_block_.begin(), row_in_block_.end(), nullptr);
    rows_in_block_ = false;
    first_ = individuals;
}

void RowWindow::read_in_block(int individual, const char* symbols)
{
    const auto row = static_cast<std::size_t>(individual - first_);
    if (row_in_block_.size() <= row)
        row_in_block_.resize(std::max(row + 1, rows_ + 1), nullptr);
    row_in_block_[row] = symbols;
    rows_in_block_ = true;
}
