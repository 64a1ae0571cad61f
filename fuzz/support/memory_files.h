// The fuzz world's program directory in memory: the files that the program
// creates, writes, reads, renames and removes directly in it live in this
// process's memory, so that a target's input goes into the world and is read
// back without a system call. This build replaces the C library's calls on
// paths and descriptors: for a file of the directory they act on the memory,
// for any other path or descriptor they pass the call on.
#pragma once

#include <string>
#include <string_view>

namespace vope::fuzz {

// From now on the files directly in dir (a host path ending in "/") are held
// in memory; the directory itself stays what it is on the disk.
void HoldInMemory(const std::string& dir);
// Puts a file of these bytes at the host path, in place of any file there, as
// removing it and writing it anew does; false when the path is not one of
// the directory's files.
bool PutInMemory(const std::string& path, std::string_view bytes);

}  // namespace vope::fuzz
