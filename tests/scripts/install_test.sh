#!/usr/bin/env bash
# make install into a temporary PREFIX, twice: the first puts the program
# directory, the link and the man page in place; the second replaces the
# executable and keeps the user's edited vope.cfg and every other resource file
# already there.
#   install_test.sh EXECUTABLE
source "$(dirname "$0")/script_test.sh"
executable=$1

# The Makefile's install is the script with PREFIX, by default ~/.local.
plan=$(make -s -n -C "$source_dir" install PREFIX="$work/p q")
[[ "$plan" == *"scripts/install-vope \"$work/p q\" build/vope demo/files vope.1"* ]] ||
  fail "make install runs: $plan"
plan=$(env -u PREFIX HOME=/home/someone make -s -n -C "$source_dir" install)
[[ "$plan" == *"scripts/install-vope \"/home/someone/.local\""* ]] || fail "default PREFIX: $plan"

prefix="$work/p q"
dir="$prefix/share/vope"
"$source_dir/scripts/install-vope" "$prefix" "$executable" "$source_dir/demo/files" \
  "$source_dir/vope.1" >/dev/null
[ -x "$dir/vope" ] || fail "no executable in $dir"
cmp -s "$executable" "$dir/vope" || fail "the executable differs"
[ "$(readlink "$prefix/bin/vope")" = "$dir/vope" ] || fail "link: $(readlink "$prefix/bin/vope")"
cmp -s "$source_dir/vope.1" "$prefix/share/man/man1/vope.1" || fail "the man page is not installed"
# man finds it where MANPATH names PREFIX/share/man.
if command -v man >/dev/null 2>&1; then
  page=$(MANPATH="$prefix/share/man" man -w vope 2>&1) || page=""
  [ "$page" = "$prefix/share/man/man1/vope.1" ] || fail "man -w vope: $page"
fi
for source in "$source_dir"/demo/files/*; do
  name=$(basename "$source")
  [ -f "$dir/$name" ] || fail "$name not installed"
  # UTF-8 as in the sources, every line ending in CR LF.
  [ "$(sed 's/$/\r/' "$source")" = "$(cat "$dir/$name")" ] || fail "$name is not its source with CR LF"
done

# The user edits vope.cfg and renames the keyword file in upper case; a newer
# executable is installed.
printf 'editor = nano\r\n' >>"$dir/vope.cfg"
edited=$(cat "$dir/vope.cfg")
mv "$dir/vope.you" "$dir/VOPE.YOU"
echo "my keywords" >"$dir/VOPE.YOU"
cp "$executable" "$work/newer"
printf 'newer' >>"$work/newer"
"$source_dir/scripts/install-vope" "$prefix" "$work/newer" "$source_dir/demo/files" \
  "$source_dir/vope.1" >/dev/null
[ "$(cat "$dir/vope.cfg")" = "$edited" ] || fail "the edited vope.cfg was not kept"
[ "$(cat "$dir/VOPE.YOU")" = "my keywords" ] || fail "VOPE.YOU was not kept"
[ ! -e "$dir/vope.you" ] || fail "vope.you was installed beside VOPE.YOU"
cmp -s "$work/newer" "$dir/vope" || fail "the executable was not replaced"
[ "$(readlink "$prefix/bin/vope")" = "$dir/vope" ] || fail "link after the second install"
[ ! -e "$dir/.vope.new" ] || fail "the new executable's temporary name is left"

# The link runs the program.
output=$("$prefix/bin/vope" -h) && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "vope -h through the link: status $rc"
[[ "$output" == *"Usage : vope [file_name]"* ]] || fail "vope -h printed: $output"

finish install
