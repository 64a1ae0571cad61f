// The fuzz world's program directory in memory: the files that the program
// creates, writes, reads, renames and removes directly in it live in this
// process's memory, so that a target's input goes into the world and is read
// back without a system call. This build replaces the C library's calls on
// paths and descriptors: for a file of the directory they act on the memory,
// for any other path or descriptor they pass the call on.
#pragma once

#include <string>

namespace vope::fuzz {

// From now on the files directly in dir (a host path ending in "/") are held
// in memory; the directory itself stays what it is on the disk.
void HoldInMemory(const std::string& dir);

}  // namespace vope::fuzz
