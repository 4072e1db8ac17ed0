#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>
#include <sys/types.h>

#include "core/later_release.hpp"
#include "input/block_lines.hpp"
#include "input/plain_lines.hpp"

// A block of the file's bytes: its storage is not cleared when made, so
// that the memory a run takes is the bytes it has read, and a larger block
// keeps only the bytes asked for.
class ByteBlock {
public:
    explicit ByteBlock(std::size_t size) : bytes_(new unsigned char[size]), size_(size) {}
    unsigned char* data() { return bytes_.get(); }
    const unsigned char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    // The block at its new size holding its first `keep` bytes; the old
    // storage goes before the new is taken, so that the two are never held
    // at once beyond the bytes kept.
    void grow(std::size_t size, std::size_t keep)
    {
        std::vector<unsigned char> kept(bytes_.get(), bytes_.get() + keep);
        bytes_.reset();
        bytes_.reset(new unsigned char[size]);
        if (keep > 0)
            std::memcpy(bytes_.get(), kept.data(), keep);
        size_ = size;
        std::erase_if(feeds, [&](std::size_t at) { return at >= keep; });
        if (sweeps.size() > feeds.size())
            sweeps.resize(feeds.size());
        std::erase_if(segments, [&](const SymbolSegment& segment) { return segment.place >= keep; });
    }
    // Its storage, no longer the block's, which holds nothing after.
    HeldBlock take_storage()
    {
        HeldBlock storage{std::move(bytes_), size_};
        release();
        return storage;
    }
    // Gives the block's memory back (give_back); it holds nothing after.
    void release()
    {
        give_back(HeldBlock{std::move(bytes_), size_});
        size_ = 0;
        feeds = std::vector<std::size_t>();
        sweeps = std::vector<LineSweep>();
        segments = std::vector<SymbolSegment>();
    }
    // Where the line feeds of the bytes read ahead are, in order: the
    // reading looks for them as it reads, while the bytes are at hand.
    std::vector<std::size_t> feeds;
    // Where the block holds only the places of its lines, and the file has
    // no names: the sweep of each line that a feed ends, made as the pieces
    // were read (not plain where unknown).
    std::vector<LineSweep> sweeps;
    // And the plain stretches whose symbols the reading left in the block,
    // in order.
    std::vector<SymbolSegment> segments;

private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t size_;
};

// A block read ahead: its bytes up to `ended` are whole lines, and where
// the data ends (at_end) the bytes after them are a last line without a
// line feed. A failure to read ends it early: its bytes then go untaken.
struct FilledBlock {
    explicit FilledBlock(std::size_t size) : bytes(size) {}
    ByteBlock bytes;
    off_t file_start = 0;  // where its byte 0 lies in the file (a file on disk)
    bool places_only = false;  // it holds the places of its lines, not their bytes
    std::size_t size = 0;
    std::size_t ended = 0;
    bool at_end = false;
    int error = 0;  // the reading's errno
};
