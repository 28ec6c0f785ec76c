#!/usr/bin/env bash
# The release check: scripts/release.sh run in a copy of the source and the test command's
# Windows build (or a second copy) at different paths give the same zip and checksum, byte for
# byte; the zip holds the portable folder under the
# project version's name; both programs carry that version (the version sheet's numbers and
# strings, the manifest), the icon at every size and no link time or build path; and
# tallyfold-cli.exe --version prints it under Wine.
# Usage: tests/release/release_check.sh [WORK]   (default build/release-check)
# The Wine prefix is build/mingw's (scripts/wine-env.sh); each build runs at -j nproc.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mkdir -p "${1:-$root/build/release-check}" && cd "${1:-$root/build/release-check}" && pwd)
fail() { echo "release check FAILED: $*" >&2; exit 1; }

# The version as CMakeLists.txt sets it, and its text formed here: MAJOR.MINOR in two digits,
# then .PATCH when it is not 0.
project_version=$(sed -n 's/^project(Tallyfold VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$project_version" ] || fail "no project(Tallyfold VERSION ...) line in CMakeLists.txt"
IFS=. read -r major minor patch <<<"$project_version"
minor=${minor:-0} patch=${patch:-0}
text=$(printf '%d.%02d' "$major" "$minor")
[ "$patch" -eq 0 ] || text="$text.$patch"
numbers="$major.$minor.$patch.0"

# A copy of the tree as it stands (committed or not), built without any compiler cache, so the
# build is its own. The second build is the test command's build/mingw, at a path of another
# length, when it was configured as a release is (scripts/test.sh does so); otherwise a second
# copy of the tree is built the same way.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export CCACHE_DISABLE=1
rm -rf "$work/a" "$work/second-copy" "$work/windows-build"
copy_and_release() {
  local copy=$1
  mkdir -p "$copy"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$root" && tar --null -T - -cf -) | tar -xf - -C "$copy"
  echo "== release build in $copy"
  "$copy/scripts/release.sh" >"$copy.log" 2>&1 || { tail -20 "$copy.log"; fail "release.sh failed in $copy"; }
}
copy_and_release "$work/a/tallyfold"
first="$work/a/tallyfold/dist"
if "$root/scripts/release.sh" --from-build "$root/build/mingw" --out "$work/windows-build/dist" \
     >"$work/windows-build.log" 2>&1; then
  echo "== the second build is $root/build/mingw"
  second="$work/windows-build/dist"
  build_paths=("$work/a/tallyfold" "$root")
else
  sed 's/^/   /' "$work/windows-build.log"
  copy_and_release "$work/second-copy/source/tallyfold"
  second="$work/second-copy/source/tallyfold/dist"
  build_paths=("$work/a/tallyfold" "$work/second-copy/source/tallyfold")
fi

zip_name="Tallyfold-$text-portable.zip"
[ -f "$first/$zip_name" ] || fail "no $zip_name; dist/ has: $(ls "$first")"
cmp "$first/$zip_name" "$second/$zip_name" || fail "the two builds gave different zips"
cmp "$first/SHA256SUMS" "$second/SHA256SUMS" || fail "the two builds gave different SHA256SUMS"
[ "$(cat "$first/SHA256SUMS")" = "$(cd "$first" && sha256sum "$zip_name")" ] ||
  fail "SHA256SUMS is not the zip's checksum: $(cat "$first/SHA256SUMS")"

# The entries, sorted, under one folder named for the version.
top="Tallyfold-$text"
expected_entries="$top/
$top/CKdata/
$top/CKdata/SAMPLE.CKB
$top/LICENSE.txt
$top/README.txt
$top/Tallyfold.exe
$top/help/
$top/help/index.html
$top/tallyfold-cli.exe"
entries=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
  "$first/$zip_name")
[ "$entries" = "$expected_entries" ] || fail "the zip holds:
$entries"

unpacked="$work/unpacked"
rm -rf "$unpacked"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$first/$zip_name" "$unpacked"
folder="$unpacked/$top"

for program in Tallyfold tallyfold-cli; do
  description="Tallyfold checkbook register"
  [ "$program" = Tallyfold ] || description="Tallyfold command-line tool"
  expected="timestamp 0
fileversion $numbers
productversion $numbers
string CompanyName The Tallyfold developers
string FileDescription $description
string FileVersion $text
string InternalName $program
string LegalCopyright (c) The Tallyfold developers
string OriginalFilename $program.exe
string ProductName Tallyfold
string ProductVersion $text"
  [ "$program" = Tallyfold ] && expected="$expected
manifest-version $numbers"
  expected="$expected
icon-sizes 16 20 24 32 40 48 64 256"
  actual=$(python3 "$root/tests/release/pe_resources.py" "$folder/$program.exe")
  [ "$actual" = "$expected" ] || fail "$program.exe carries:
$actual
expected:
$expected"
  for path in "${build_paths[@]}"; do
    ! grep -qaF "$path" "$folder/$program.exe" || fail "$program.exe holds the build path $path"
  done
done

grep -qF "<footer>Tallyfold $text &middot; (c) The Tallyfold developers</footer>" \
  "$folder/help/index.html" || fail "the help page's footer does not say Tallyfold $text"
[ "$(head -1 "$folder/README.txt")" = "Tallyfold $text - a checkbook register for Windows"$'\r' ] ||
  fail "README.txt begins: $(head -1 "$folder/README.txt")"
grep -qF 'Copyright (c) The Tallyfold developers' "$folder/LICENSE.txt" || fail "LICENSE.txt has no copyright line"
[ "$(wc -c <"$folder/CKdata/SAMPLE.CKB")" -gt 128 ] || fail "the sample account is empty"

source "$root/scripts/wine-env.sh" "$root/build/mingw"
version_line=$(wine "$folder/tallyfold-cli.exe" --version | tr -d '\r') || fail "tallyfold-cli --version failed"
[ "$version_line" = "tallyfold-cli $text" ] || fail "tallyfold-cli --version printed \"$version_line\""

echo "release check passed: $zip_name ($(cut -d' ' -f1 "$first/SHA256SUMS")), the same from both builds"
