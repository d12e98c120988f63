# The version resource of a shipped file, as windres reads it: the six
# values every file of the product has, with its own description, internal
# and original name, in one string table 040904e4 (US English, Windows Latin 1).
# Sourced by the checks of each file (check_dll.sh, check_panel.sh), which
# define fail() and WINDRES.
#   check_version_resource FILE DESCRIPTION INTERNAL-NAME ORIGINAL-FILENAME
# Leaves the resources as rc text in $version_rc for further checks.
check_version_resource() {
  local file="$1" description="$2" internal="$3" original="$4" strings expected
  version_rc=""
  command -v "$WINDRES" >/dev/null || { fail "$WINDRES not found (install binutils-mingw-w64-i686)"; return 1; }
  version_rc="$("$WINDRES" -i "$file" -O rc 2>&1)" || { fail "$WINDRES cannot read the resources: $version_rc"; return 1; }
  strings="$(grep -E '^ *VALUE "' <<<"$version_rc" | sed -E 's/^ *//' | sort)"
  expected="$(sort <<END
VALUE "FileDescription", "$description"
VALUE "FileVersion", "2.00.1"
VALUE "InternalName", "$internal"
VALUE "OriginalFilename", "$original"
VALUE "ProductName", "Kelvara 2.0"
VALUE "ProductVersion", "2.00.1"
VALUE "Translation", 0x409, 1252
END
)"
  if [ "$strings" != "$expected" ]; then
    fail "version resource values differ:"
    diff <(echo "$expected") <(echo "$strings") | sed 's/^/    /'
  fi
  grep -q '^    BLOCK "040904e4"$' <<<"$version_rc" || fail "no string table 040904e4"
  [ "$(grep -c '^    BLOCK "' <<<"$version_rc")" = 1 ] || fail "more than one string table"
  return 0
}
