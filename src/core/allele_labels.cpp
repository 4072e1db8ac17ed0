/*
 * Packs the labels of all loci into one text, found through two levels of offsets: a locus gives a
 * range of label numbers, a label number a range of text. The builder fills the store, and finish
 * hands it over as const.
 */
#include "core/allele_labels.hpp"

#include <limits>

namespace {

constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::string_view letter_text(int letter) { return std::string_view(letters + letter, 1); }

int AlleleLabels::locus_count() const
{
    return store_ ? static_cast<int>(store_->first_label.size()) - 1 : 0;
}

std::size_t AlleleLabels::memory_bytes() const
{
    if (!store_)
        return 0;
    return sizeof(Store) + store_->text.capacity() + store_->label_end.capacity() * sizeof(std::uint32_t) +
           store_->first_label.capacity() * sizeof(std::uint32_t);
}

int AlleleLabels::labelled_count(int locus) const
{
    if (locus < 1 || locus > locus_count())
        return 0;
    const auto k = static_cast<std::size_t>(locus);
    return static_cast<int>(store_->first_label[k] - store_->first_label[k - 1]);
}

std::string_view AlleleLabels::label(int locus, int letter) const
{
    if (letter < 0 || letter >= labelled_count(locus))
        return letter_text(letter);
    // With two labels at locus 1 and one at locus 2, first_label is 0, 2, 3: letter 0 of locus 2
    // is label 2, whose text starts where label 1 ends.
    const std::size_t j = store_->first_label[static_cast<std::size_t>(locus) - 1] + static_cast<std::size_t>(letter);
    const std::uint32_t start = j == 0 ? 0 : store_->label_end[j - 1];
    return std::string_view(store_->text).substr(start, store_->label_end[j] - start);
}

AlleleLabelsBuilder::AlleleLabelsBuilder() : store_(std::make_shared<AlleleLabels::Store>())
{
    store_->first_label.push_back(0);
}

void AlleleLabelsBuilder::start_locus() { store_->first_label.push_back(store_->first_label.back()); }

bool AlleleLabelsBuilder::add_label(std::string_view label)
{
    AlleleLabels::Store& store = *store_;
    // Ends are kept in 32 bits, so the limit is checked before anything is appended.
    if (store.text.size() + label.size() > most || store.label_end.size() >= most)
        return false;
    store.text.append(label);
    store.label_end.push_back(static_cast<std::uint32_t>(store.text.size()));
    // Needs a start_locus first: without one this would raise entry 0, which must stay 0 for locus
    // 1 to start at label 0.
    ++store.first_label.back();
    return true;
}

AlleleLabels AlleleLabelsBuilder::finish()
{
    store_->text.shrink_to_fit();
    store_->label_end.shrink_to_fit();
    store_->first_label.shrink_to_fit();
    AlleleLabels labels;
    labels.store_ = std::move(store_);
    // The move left store_ null, and start_locus reads the last entry of first_label.
    store_ = std::make_shared<AlleleLabels::Store>();
    store_->first_label.push_back(0);
    return labels;
}
