#!/usr/bin/env bash
# Builds the project in a root of each Debian release and runs its ROM tests
# there, so that ROMs are also proven with that release's ARM cross
# toolchain:
#   trixie  Debian 13: GCC 14, newlib 4.5
#   forky   Debian testing: GCC 15, picolibc
# scripts/lanes.sh [RELEASE...] runs the lanes named (default: both).
# Each root is made once with debootstrap in /var/cache/quillfen/roots/RELEASE
# and kept, outside the clone, so that a clone never holds files that only
# root may remove; it is made again when it is incomplete or its package
# list below has changed. The clone's source is bind-mounted read-only at
# /src (its build folders hidden), the build goes to /build inside the root.
# All mounts live in a mount namespace of this script's own that propagates
# nothing outside, so they end with it, however it ends. Needs root and a
# mount namespace; without them, says why and does nothing. Its tests are
# counted with those of the test run that started it, or else in a closing
# line of its own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cache=/var/cache/quillfen/roots
. "$top/scripts/lib.sh"
tallystart

mirror=http://deb.debian.org/debian
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
# What the build and its ROM tests need; the optional tools that the test
# build looks for (mingw-w64, Wine, clang++, valgrind) stay out.
common=(
  gcc-arm-none-eabi binutils-arm-none-eabi
  cmake ninja-build g++ libgtest-dev libmgba-dev libpng-dev
)

# The release's name, its C library package, and the debootstrap script
# that makes it (the sid script where debootstrap has none of its own).
release() {
  case $1 in
    trixie) title="Debian 13 (trixie)" clib=libnewlib-arm-none-eabi script= ;;
    forky)
      title="Debian testing (forky)" clib=picolibc-arm-none-eabi script=
      [ -e /usr/share/debootstrap/scripts/forky ] || script=/usr/share/debootstrap/scripts/sid
      ;;
    *)
      echo "scripts/lanes.sh: no lane for release '$1' (trixie, forky)" >&2
      exit 2
      ;;
  esac
}

# How to unshare the mounts: a private namespace; inside a chroot whose / is
# not a mount point that cannot be made, and a namespace that keeps the
# propagation it inherits will do while that propagates nowhere. Prints the
# propagation to give unshare, or why there is none and fails.
namespace() {
  if unshare --mount --propagation private true 2>/dev/null; then
    echo private
  elif ! unshare --mount --propagation unchanged true 2>/dev/null; then
    echo "this system allows no mount namespace here (unshare --mount failed)"
    return 1
  elif [ "$(findmnt -n -o PROPAGATION --target /var/cache 2>/dev/null || true)" = private ]; then
    echo unchanged
  else
    echo "/ is not a mount point here (a chroot?), so unshare cannot make the mounts private," \
      "and the lanes' mounts would also appear outside it. To run them, enter the chroot this" \
      "way, as root outside it, with DIR its folder: its folder bound onto itself first, then" \
      "/proc, /sys and /dev again on top:"
    return 1
  fi
}
# The commands for that, in their order.
chrootsteps() {
  printf '    %s\n' "mount --bind DIR DIR" "mount -t proc proc DIR/proc" \
    "mount -t sysfs sysfs DIR/sys" "mount --rbind /dev DIR/dev" "chroot DIR"
}

if [ "${1:-}" != --in-namespace ]; then
  lanes=("$@")
  [ ${#lanes[@]} -gt 0 ] || lanes=(trixie forky)
  for lane in "${lanes[@]}"; do release "$lane"; done
  if [ "$(id -u)" -ne 0 ]; then
    skip "the release lanes (${lanes[*]}) need root for debootstrap, chroot and mounts; run as root (sudo) to include them"
    exit 0
  fi
  if ! propagation=$(namespace); then
    skip "the release lanes (${lanes[*]}): $propagation"
    [[ $propagation != "/ is not a mount point"* ]] || chrootsteps
    exit 0
  fi
  current_step="the release lanes"
  command -v debootstrap >/dev/null ||
    { echo "debootstrap is not installed: run scripts/setup.sh tests" >&2; exit 1; }
  # Each lane counts its own tests and failures.
  current_step=
  status=0
  for lane in "${lanes[@]}"; do
    unshare --mount --propagation "$propagation" -- bash "$0" --in-namespace "$lane" || status=1
  done
  exit "$status"
fi

# From here on, in a mount namespace of its own, for one lane.
lane=$2
release "$lane"
packages=("${common[@]}" "$clib")
state=$cache/$lane
root=$state/root
# Written into a finished root; a root whose record differs is made anew.
record="suite=$lane variant=minbase mirror=$mirror script=$script
packages=${packages[*]}"

step "ROM tests in $title"
mkdir -p "$state"
exec 9>"$state/lock"
flock -n 9 || { echo "another run is using $state" >&2; exit 1; }

# Refuses to delete a folder that has anything mounted below it: rm would
# reach into the mounted file system.
remove() {
  local target
  while IFS= read -r target; do
    target=$(printf '%b' "$target")
    case $target in "$1" | "$1"/*)
      echo "$target is mounted inside $1: unmount it, then run again" >&2
      exit 1
      ;;
    esac
  done < <(findmnt -rn -o TARGET)
  rm -rf --one-file-system "$1"
}

complete() {
  [ -f "$1/.quillfen-root" ] && [ "$(cat "$1/.quillfen-root")" = "$record" ] &&
    chroot "$1" dpkg-query -W -f='${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null |
    awk '$0 != "ii " { bad = 1 } END { exit bad || NR == 0 }'
}

# Leftovers of a run that was interrupted while it made or replaced the root.
for leftover in "$root.new" "$root.old"; do
  if [ -e "$leftover" ]; then
    echo "Removing $leftover, left by an interrupted run"
    remove "$leftover"
  fi
done

SECONDS=0
if ! complete "$root"; then
  if [ -e "$root" ]; then
    echo "The $title root is incomplete or its package list changed: making it anew"
    mv "$root" "$root.old"
    remove "$root.old"
  fi
  echo "Making the $title root in $root with debootstrap (a few minutes, once)"
  log=$state/debootstrap.log
  # The keyring given explicitly: debootstrap fails instead of going on
  # unchecked when the archive's signature cannot be verified.
  if ! debootstrap --variant=minbase --keyring="$keyring" \
    --include="$(IFS=,; echo "${packages[*]}")" \
    "$lane" "$root.new" "$mirror" $script </dev/null >"$log" 2>&1; then
    tail -n 20 "$log"
    echo "debootstrap failed; its whole output is in $log" >&2
    exit 1
  fi
  rm -f "$root.new"/var/cache/apt/archives/*.deb
  printf '%s\n' "$record" >"$root.new/.quillfen-root"
  # The rename is what makes a root count as complete.
  mv "$root.new" "$root"
  echo "$title root made in ${SECONDS} s"
fi

# The root a mount point of its own, so that programs inside it (unshare)
# can change its propagation; the source read-only, without the host's
# build folders.
mkdir -p "$root/src" "$root/build"
mount --bind "$root" "$root"
mount --bind "$top" "$root/src"
mount -o remount,bind,ro "$root/src"
for folder in "$root"/src/build "$root"/src/build-* "$root"/src/out; do
  if [ -d "$folder" ] && [ ! -L "$folder" ]; then
    mount -t tmpfs -o ro,size=4k hidden "$folder"
  fi
done
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"

gcc=$(chroot "$root" arm-none-eabi-gcc --version | head -n 1)
clibversion=$(chroot "$root" dpkg-query -W -f='${Version}' "$clib")
echo "$gcc, $clib $clibversion"
# Runs a command text in the root, with a clean environment.
inroot() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TMPDIR=/tmp \
    jobs="$(nproc)" bash -euo pipefail -c "$1" </dev/null
}
# The root's build folder is this clone's: what another clone (another
# worktree, an older clone) built there goes first, since make tools judge by
# file times and would take the other clone's newer objects for this one's.
if [ "$(cat "$root/build/.quillfen-source" 2>/dev/null || true)" != "$top" ]; then
  find "$root/build" -mindepth 1 -delete
  printf '%s\n' "$top" >"$root/build/.quillfen-source"
fi
SECONDS=0
inroot 'cmake -S /src -B /build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build /build'
status=0
inroot 'ctest --test-dir /build -L rom -j "$jobs" --output-on-failure' | tee "$state/ctest.log" ||
  status=$?
tallyctest "$state/ctest.log" "$root/build/Testing/Temporary/LastTest.log" "$status" "in $title"
current_step=
echo "$title build and ROM tests took ${SECONDS} s"
exit "$status"
