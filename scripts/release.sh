#!/usr/bin/env bash
# Makes a release: builds the portable folder in Release mode with mingw-w64 and zips it as
# OUT/Tallyfold-<version>-portable.zip, with OUT/SHA256SUMS beside it (OUT is dist/ unless
# given). Two runs from the same commit, in any folders, give the same bytes: no build path and
# no link time goes into the programs, the sample account ends in the commit's month, and the
# zip's entries are sorted and dated at the commit's time.
# Usage: scripts/release.sh [--build-dir DIR | --from-build DIR] [--out DIR]
#   --from-build zips the portable folder of a Windows build made already (the test command's
#   build/mingw), which must have been configured as a release is: Release,
#   TALLYFOLD_REPRODUCIBLE=ON and TALLYFOLD_SAMPLE_END the commit's month.
#   SOURCE_DATE_EPOCH (seconds since 1970) stands in for the commit's time outside a git checkout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
out=$root/dist
from_build=""
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --from-build) from_build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "release.sh: unknown argument \"$1\"; try --help" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh" release

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) || {
    echo "release.sh: $root is not a git checkout; set SOURCE_DATE_EPOCH to the source's date" >&2
    exit 2
  }
fi
export SOURCE_DATE_EPOCH
sample_end=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m)

jobs=$(nproc)
[ "$jobs" -ge 2 ] || jobs=2

if [ -n "$from_build" ]; then
  build=$(cd "$from_build" && pwd)
  for setting in CMAKE_BUILD_TYPE:STRING=Release TALLYFOLD_REPRODUCIBLE:BOOL=ON \
                 "TALLYFOLD_SAMPLE_END:STRING=$sample_end"; do
    grep -qxF "$setting" "$build/CMakeCache.txt" 2>/dev/null || {
      echo "release.sh: $build is not configured as a release is (no $setting)" >&2
      exit 2
    }
  done
  [ -d "$build/portable" ] && [ -f "$build/tallyfold-version.txt" ] || {
    echo "release.sh: $build has no portable folder; build it first" >&2
    exit 2
  }
else
  # A portable folder the program has run from holds CKdata and CKoptions of its own: start
  # afresh.
  rm -rf "$build/portable"
  cmake -S "$root" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER_LAUNCHER= -DTALLYFOLD_BUILD_TESTS=OFF -DTALLYFOLD_BUILD_BENCHMARKS=OFF \
    -DTALLYFOLD_REPRODUCIBLE=ON -DTALLYFOLD_SAMPLE_END="$sample_end" >/dev/null
  cmake --build "$build" --target portable -j "$jobs"
fi

version=$(cat "$build/tallyfold-version.txt")
zip_name=Tallyfold-$version-portable.zip
mkdir -p "$out"
python3 - "$build/portable" "$out/$zip_name" "Tallyfold-$version" "$SOURCE_DATE_EPOCH" <<'PYTHON'
import os, sys, time, zipfile

folder, zip_path, top, epoch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
# Zip times are local times of 1980 to 2107, two seconds apart: the commit's time in UTC.
stamp = time.gmtime(max(epoch, 315532800))[:6]

entries = []
for here, folders, files in os.walk(folder):
    relative = os.path.relpath(here, folder)
    prefix = top + "/" if relative == "." else top + "/" + relative.replace(os.sep, "/") + "/"
    entries.append((prefix, None))
    entries.extend((prefix + name, os.path.join(here, name)) for name in files)
entries.sort()

temporary = zip_path + ".partial"
with zipfile.ZipFile(temporary, "w") as archive:
    for name, path in entries:
        info = zipfile.ZipInfo(name, date_time=stamp)
        info.create_system = 0  # MS-DOS attributes: what Windows reads
        if path is None:
            info.external_attr = 0x10  # a folder
            archive.writestr(info, b"")
        else:
            info.external_attr = 0x20  # a file
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)
os.replace(temporary, zip_path)
PYTHON
(cd "$out" && sha256sum "$zip_name" > SHA256SUMS)
echo "release: $out/$zip_name"
cat "$out/SHA256SUMS"
