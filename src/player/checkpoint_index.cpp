/*
 * Stores checkpoints in pass order with their pictures moved out into pictures_, where equal
 * neighbours share a slot, and lends a picture back to its checkpoint while Restore puts the run
 * back.
 */
#include "player/checkpoint_index.h"

#include <algorithm>
#include <utility>

namespace player {

void CheckpointIndex::Add(replay::RunCheckpoint checkpoint) {
  Entry entry{.checkpoint = std::move(checkpoint)};
  if (entry.checkpoint.keepsPicture) {
    std::vector<std::uint8_t>& picture = entry.checkpoint.picture;
    // Sizes are compared too, as 2 x 8 and 4 x 4 pictures can hold equal bytes.
    const bool sameAsBefore = !entries_.empty() && entries_.back().picture != kNoPicture &&
                              entries_.back().checkpoint.pictureWidth == entry.checkpoint.pictureWidth &&
                              entries_.back().checkpoint.pictureHeight == entry.checkpoint.pictureHeight &&
                              pictures_[entries_.back().picture] == picture;
    if (sameAsBefore) {
      entry.picture = entries_.back().picture;
      picture = {};
    } else {
      entry.picture = pictures_.size();
      pictures_.push_back(std::move(picture));
    }
  }
  entries_.push_back(std::move(entry));
}

std::size_t CheckpointIndex::Latest(std::uint64_t pass) const {
  // With a spacing of 64, pass 130 gives 130 / 64 = 2, the checkpoint at pass 128; a pass beyond
  // the last checkpoint gets the last. Needs an entry, or size() - 1 wraps round.
  return static_cast<std::size_t>(std::min<std::uint64_t>(pass / spacing_, entries_.size() - 1));
}

void CheckpointIndex::Restore(replay::Run& run, std::uint64_t pass) {
  Entry& entry = entries_[Latest(pass)];
  if (entry.picture == kNoPicture) return run.Restore(entry.checkpoint);
  // The shared picture goes into the checkpoint for the restore and back out after it: a swap of
  // two vectors, which copies no pixels and allocates nothing.
  std::swap(entry.checkpoint.picture, pictures_[entry.picture]);
  run.Restore(entry.checkpoint);
  // Without this second swap, other entries sharing the slot would find it empty.
  std::swap(entry.checkpoint.picture, pictures_[entry.picture]);
}

std::size_t CheckpointIndex::Bytes() const {
  std::size_t bytes =
      entries_.capacity() * sizeof(Entry) + pictures_.capacity() * sizeof(std::vector<std::uint8_t>);
  // The struct's own size is taken off because the capacity of entries_ above already counts it.
  for (const Entry& entry : entries_) bytes += entry.checkpoint.Bytes() - sizeof(replay::RunCheckpoint);
  for (const std::vector<std::uint8_t>& picture : pictures_) bytes += picture.capacity();
  return bytes;
}

}  // namespace player
