#!/usr/bin/env bash
# scripts/install-deps on a fresh machine and on one that has everything, by
# its dry run against a dpkg database of the test's making; and where it cannot
# install (not root, no sudo) and where the demo's tools are missing, with a
# PATH of the test's making.
source "$(dirname "$0")/script_test.sh"
script="$source_dir/scripts/install-deps"
expect_output() {  # what, expected status, expected output, command...
  local what=$1 status=$2 expected=$3
  shift 3
  local output rc=0
  output=$("$@" 2>&1) || rc=$?
  [ "$rc" = "$status" ] || fail "$what: status $rc, not $status; output:"$'\n'"$output"
  [ "$output" = "$expected" ] || fail "$what: output"$'\n'"$output"$'\n'"not"$'\n'"$expected"
}

# A dpkg database that holds the packages given as installed.
database() {
  local dir="$work/$1"
  shift
  mkdir -p "$dir"
  : >"$dir/status"
  for p in "$@"; do
    printf 'Package: %s\nStatus: install ok installed\nMaintainer: x\nArchitecture: all\nVersion: 1\nDescription: x\n\n' \
      "$p" >>"$dir/status"
  done
  echo "$dir"
}

sudo_prefix=""
[ "$(id -u)" -eq 0 ] || sudo_prefix="sudo "
fresh=$(database fresh)
expect_output "a fresh machine, the tests" 0 "Installing the missing packages: g++ cmake make pkg-config libsqlite3-dev dpkg-dev file libgtest-dev libgmock-dev libvterm-dev groff-base lintian
${sudo_prefix}apt-get update
${sudo_prefix}env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends g++ cmake make pkg-config libsqlite3-dev dpkg-dev file libgtest-dev libgmock-dev libvterm-dev groff-base lintian" \
  env VOPE_DPKG_ADMINDIR="$fresh" "$script" --dry-run
expect_output "a fresh machine, the benchmarks" 0 "Installing the missing packages: g++ cmake make pkg-config libsqlite3-dev dpkg-dev file libgtest-dev libgmock-dev libvterm-dev groff-base lintian libbenchmark-dev
${sudo_prefix}apt-get update
${sudo_prefix}env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends g++ cmake make pkg-config libsqlite3-dev dpkg-dev file libgtest-dev libgmock-dev libvterm-dev groff-base lintian libbenchmark-dev" \
  env VOPE_DPKG_ADMINDIR="$fresh" "$script" --dry-run bench
some=$(database some g++ make libgtest-dev)
expect_output "only make and a compiler and GoogleTest" 0 "Installing the missing packages: cmake pkg-config libsqlite3-dev dpkg-dev file libgmock-dev libvterm-dev groff-base lintian
${sudo_prefix}apt-get update
${sudo_prefix}env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends cmake pkg-config libsqlite3-dev dpkg-dev file libgmock-dev libvterm-dev groff-base lintian" \
  env VOPE_DPKG_ADMINDIR="$some" "$script" --dry-run test
all=$(database all g++ cmake make pkg-config libsqlite3-dev dpkg-dev file libgtest-dev libgmock-dev libvterm-dev groff-base lintian libbenchmark-dev)
expect_output "everything installed" 0 "" env VOPE_DPKG_ADMINDIR="$all" "$script" --dry-run bench
fuzzing=$(database fuzzing g++ cmake make pkg-config libsqlite3-dev clang)
expect_output "the fuzz build with only clang of its own" 0 "Installing the missing packages: libclang-rt-14-dev llvm
${sudo_prefix}apt-get update
${sudo_prefix}env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends libclang-rt-14-dev llvm" \
  env VOPE_DPKG_ADMINDIR="$fuzzing" "$script" --dry-run fuzz
expect_output "everything the fuzz build needs installed" 0 "" \
  env VOPE_DPKG_ADMINDIR="$(database fuzz_all g++ cmake make pkg-config libsqlite3-dev clang libclang-rt-14-dev llvm)" \
  "$script" --dry-run fuzz
expect_output "the package, on a machine with the demo's packages" 0 "Installing the missing packages: dpkg-dev file
${sudo_prefix}apt-get update
${sudo_prefix}env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends dpkg-dev file" \
  env VOPE_DPKG_ADMINDIR="$(database deb_some g++ cmake make pkg-config libsqlite3-dev)" "$script" --dry-run deb
expect_output "a word it does not know" 2 "usage: $script [--dry-run] [demo | deb | test | bench | fuzz]" \
  "$script" tests

# A PATH with the tools the script runs, an id that says a user, and no sudo.
bin="$work/bin"
mkdir -p "$bin"
for tool in bash dpkg-query env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!%s\necho 1000\n' "$(command -v bash)" >"$bin/id"
chmod +x "$bin/id"
expect_output "not root and no sudo" 1 "The build needs Debian packages that are missing and cannot be installed here; run:
    sudo apt-get install cmake pkg-config libsqlite3-dev dpkg-dev file libgmock-dev libvterm-dev groff-base lintian" \
  env PATH="$bin" VOPE_DPKG_ADMINDIR="$some" "$script" test
expect_output "the demo without its tools" 1 "Building the demo needs a C++ compiler, cmake, make, pkg-config and the SQLite library; missing: g++ cmake make pkg-config libsqlite3-dev.
On Debian:  sudo apt-get install g++ cmake make pkg-config libsqlite3-dev" env PATH="$bin" CXX=no-such-compiler "$script" demo
ln -s "$(command -v make)" "$bin/make"
ln -s "$(command -v cmake)" "$bin/cmake"
ln -s "$(command -v bash)" "$bin/c++"  # any command stands for the compiler
# A pkg-config that knows no SQLite library.
printf '#!%s\nexit 1\n' "$(command -v bash)" >"$bin/pkg-config"
chmod +x "$bin/pkg-config"
expect_output "the demo without the SQLite library" 1 "Building the demo needs a C++ compiler, cmake, make, pkg-config and the SQLite library; missing: libsqlite3-dev.
On Debian:  sudo apt-get install libsqlite3-dev" env PATH="$bin" "$script" demo
rm "$bin/pkg-config"
ln -s "$(command -v pkg-config)" "$bin/pkg-config"
expect_output "the demo with its tools" 0 "" env PATH="$bin" "$script" demo

finish install-deps
