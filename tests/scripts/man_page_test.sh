#!/usr/bin/env bash
# The man page: groff formats it without a single warning (the page is plain
# ASCII, so the program's Japanese texts are named in English), and it names
# every key of vope.cfg that the program reads.
source "$(dirname "$0")/script_test.sh"
page="$source_dir/vope.1"

output=$(groff -man -ww -z "$page" 2>&1) || fail "groff ended with status $?"
[ -z "$output" ] || fail "groff warns:"$'\n'"$output"

# The keys as the configuration reader's table holds them.
keys=$(sed -n 's/^ *{"\([a-z_0-9]*\)", Kind::.*/\1/p' "$source_dir/src/config/config_file.cpp")
(($(wc -w <<<"$keys") >= 30)) || fail "the key table was not found: $keys"
bold=$(grep -E '^\.(B|BR|TP) ' "$page")
for key in $keys; do
  grep -qw -- "$key" <<<"$bold" || fail "vope.1 does not describe $key"
done

# The sections a user looks for, the environment the program reads, and no
# program directory fixed to one way of installing.
for section in SYNOPSIS OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
  grep -q "^\.SH \"\?$section\"\?\$" "$page" || fail "vope.1 has no $section section"
done
environment=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$page")
for name in VOPE_DIR XDG_CONFIG_HOME VISUAL EDITOR TEMP LANG; do
  grep -qw -- "$name" <<<"$environment" || fail "ENVIRONMENT does not name $name"
done
if grep -q '^\.I ~/\.local/share/vope' "$page"; then fail "FILES names ~/.local/share/vope as the place"; fi
# The keys of the paging and the options of the command line.
for word in "Page Down" "Page Up" Home End status_line '\-\-help' '.B \-\-'; do
  grep -qF -- "$word" "$page" || fail "vope.1 does not name $word"
done

finish man-page
