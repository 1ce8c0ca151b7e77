#pragma once
// The checkpoints that a player seeks from: one every `spacing` passes from the run's start, taken
// in order as the run first gets there. A checkpoint that keeps its picture (the next pass may show
// none, as in a minimised window) shares it with the checkpoint before when the two are equal, so
// that a long stretch without frames costs one picture.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "replay/run.h"

namespace player {

class CheckpointIndex {
 public:
  explicit CheckpointIndex(std::uint64_t spacing) : spacing_(spacing) {}

  // The pass at which the next checkpoint is due: 0 for the first, at the run's start.
  std::uint64_t NextPass() const {
    return entries_.empty() ? 0 : entries_.back().checkpoint.passes + spacing_;
  }
  // Takes the checkpoint of the run at NextPass().
  void Add(replay::RunCheckpoint checkpoint);

  // The pass of the latest checkpoint at or before `pass`, and of the last one. Not before
  // the first checkpoint has been added.
  std::uint64_t AtOrBefore(std::uint64_t pass) const { return PassOf(Latest(pass)); }
  std::uint64_t Last() const { return PassOf(entries_.size() - 1); }
  // Puts the run back to the latest checkpoint at or before `pass`.
  void Restore(replay::Run& run, std::uint64_t pass);

  std::size_t Count() const { return entries_.size(); }
  // The memory that the checkpoints hold, pictures and all.
  std::size_t Bytes() const;

 private:
  static constexpr std::size_t kNoPicture = static_cast<std::size_t>(-1);
  struct Entry {
    replay::RunCheckpoint checkpoint;  // its picture moved out into pictures_
    std::size_t picture = kNoPicture;
  };

  std::size_t Latest(std::uint64_t pass) const;
  std::uint64_t PassOf(std::size_t entry) const { return entries_[entry].checkpoint.passes; }

  std::uint64_t spacing_;
  std::vector<Entry> entries_;
  std::vector<std::vector<std::uint8_t>> pictures_;
};

}  // namespace player
