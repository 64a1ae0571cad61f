// UpFileCounts: how many pieces of each compose kind were added to the up file
// during this run.
#pragma once

#include <array>
#include <cstdint>

namespace vope {

enum UpFileCount : int {
  kNewPosts = 0,
  kNormalReplies = 1,
  kTitleChangeReplies = 2,
  kMoveReplies = 3,
  kNewMails = 4,
  kMailReplies = 5,
  kOneLineBoardPosts = 6,
  kUpFileCountKinds = 7,
};

using UpFileCounts = std::array<int16_t, kUpFileCountKinds>;

// The pieces of every kind added so far.
inline int PiecesAdded(const UpFileCounts& counts) {
  int pieces = 0;
  for (int16_t count : counts) pieces += count;
  return pieces;
}

}  // namespace vope
