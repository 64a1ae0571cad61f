#!/usr/bin/env bash
# The Debian package as `make deb` builds it, here in a build directory of its
# own: its files, its library dependencies found by dpkg-shlibdeps, lintian
# without an error, and the program unpacked into a scratch root (dpkg -x)
# running from there. Skipped (77) where the Debian tools are missing.
#   package_test.sh BUILD_DIR
source "$(dirname "$0")/script_test.sh"
build=$1

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps file lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package: skipped, $tool is missing (scripts/install-deps test installs it)"
    exit 77
  fi
done

version=$(sed -n 's/.*kVersionText = "v\([0-9.]*\)".*/\1/p' "$source_dir/src/base/version.h")
[ -n "$version" ] || fail "no version in version.h"
log="$work/build.log"
{
  cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOPE_PACKAGE=ON &&
    cmake --build "$build" -j "$(nproc)" && (cd "$build" && cpack -G DEB)
} >"$log" 2>&1 || fail "the package's build failed:"$'\n'"$(tail -30 "$log")"
# Warning-free, as every build.
if grep -q 'warning:' "$log"; then fail "the package's build warns:"$'\n'"$(grep -A3 'warning:' "$log")"; fi
deb="$build/vope_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { fail "no $deb"; finish package; }

# Its files: the executable, the man page, every resource file of a program
# directory, the README, the copyright file, the changelog and the sample logs.
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
expected=(./usr/bin/vope ./usr/share/man/man1/vope.1.gz ./usr/share/doc/vope/README.md
  ./usr/share/doc/vope/copyright ./usr/share/doc/vope/changelog.gz
  ./usr/share/doc/vope/examples/atl0713.log ./usr/share/doc/vope/examples/sample.log)
for source in "$source_dir"/demo/files/*; do expected+=("./usr/share/vope/$(basename "$source")"); done
for path in "${expected[@]}"; do
  grep -qxF -- "$path" <<<"$listing" || fail "the package lacks $path"
done
unexpected=$(grep -v '/$' <<<"$listing" | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[ -z "$unexpected" ] || fail "the package holds more: $unexpected"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *"libc6 (>= "* && "$depends" == *"libstdc++6"* ]] || fail "Depends: $depends"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"

# lintian reports no error (its informational tags and the note on running as
# root are no error).
report=$(lintian --fail-on error "$deb" 2>&1) || fail "lintian:"$'\n'"$report"
if grep -q '^E: ' <<<"$report"; then fail "lintian:"$'\n'"$report"; fi

# Unpacked, the program runs from the scratch root and, for a user with a home
# of the test's making, names its own program directory; the resource files
# are their sources with CR LF, the man page the source's.
root="$work/root"
dpkg -x "$deb" "$root"
[ "$("$root/usr/bin/vope" --version)" = "vope $version" ] || fail "vope --version from $root"
help=$(env -u VOPE_DIR -u XDG_CONFIG_HOME HOME="$work/home" "$root/usr/bin/vope" --help)
[[ "$help" == *"This run's vope.cfg: $work/home/.config/vope/vope.cfg"* ]] ||
  fail "vope --help from $root:"$'\n'"$help"
for source in "$source_dir"/demo/files/*; do
  name=$(basename "$source")
  [ "$(sed 's/\r*$/\r/' "$source")" = "$(cat "$root/usr/share/vope/$name")" ] ||
    fail "$name is not its source with CR LF"
done
cmp -s <(gzip -dc "$root/usr/share/man/man1/vope.1.gz") "$source_dir/vope.1" ||
  fail "the man page is not vope.1"

finish package
