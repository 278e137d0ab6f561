#!/usr/bin/env bash
# Builds the project in a Debian 13 (trixie) root and runs its ROM tests
# there, so that ROMs are also proven with that release's ARM cross toolchain
# (GCC 14, newlib 4.5). The root is made once with debootstrap in
# build-debian13/root and kept; it is made again when it is incomplete or its
# package list below has changed. The clone's source is bind-mounted read-only
# at /src (its build folders hidden), the build goes to /build inside the
# root. All mounts live in a private mount namespace, so they end with this
# script, however it ends. Needs root; without it, says so and does nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
state=$top/build-debian13
root=$state/root

suite=trixie
mirror=http://deb.debian.org/debian
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
# What the build and its ROM tests need; the optional tools that the test
# build looks for (mingw-w64, Wine, clang++, valgrind) stay out.
packages=(
  gcc-arm-none-eabi binutils-arm-none-eabi libnewlib-arm-none-eabi
  cmake ninja-build g++ libgtest-dev libmgba-dev libpng-dev
)
# Written into a finished root; a root whose record differs is made anew.
record="suite=$suite variant=minbase mirror=$mirror
packages=${packages[*]}"

if [ "${1:-}" != --in-namespace ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: making the Debian 13 root needs root (debootstrap, chroot, mounts); run as root to include it"
    exit 0
  fi
  if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "skipped: this system allows no mount namespace here (unshare --mount failed), which the Debian 13 root needs"
    exit 0
  fi
  command -v debootstrap >/dev/null ||
    { echo "debootstrap is not installed: run scripts/setup.sh" >&2; exit 1; }
  exec unshare --mount --propagation private -- bash "$0" --in-namespace
fi

# From here on, in a private mount namespace.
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
    echo "Removing ${leftover#"$top"/}, left by an interrupted run"
    remove "$leftover"
  fi
done

SECONDS=0
if ! complete "$root"; then
  if [ -e "$root" ]; then
    echo "The Debian 13 root is incomplete or its package list changed: making it anew"
    mv "$root" "$root.old"
    remove "$root.old"
  fi
  echo "Making the Debian 13 root in ${root#"$top"/} with debootstrap (about 2 minutes, once)"
  log=$state/debootstrap.log
  # The keyring given explicitly: debootstrap fails instead of going on
  # unchecked when the archive's signature cannot be verified.
  if ! debootstrap --variant=minbase --keyring="$keyring" \
    --include="$(IFS=,; echo "${packages[*]}")" \
    "$suite" "$root.new" "$mirror" </dev/null >"$log" 2>&1; then
    tail -n 20 "$log"
    echo "debootstrap failed; its whole output is in ${log#"$top"/}" >&2
    exit 1
  fi
  rm -f "$root.new"/var/cache/apt/archives/*.deb
  printf '%s\n' "$record" >"$root.new/.quillfen-root"
  # The rename is what makes a root count as complete.
  mv "$root.new" "$root"
  echo "Debian 13 root made in ${SECONDS} s"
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

echo "$(chroot "$root" arm-none-eabi-gcc --version | head -n 1), newlib" \
  "$(chroot "$root" sed -n 's/^#define _NEWLIB_VERSION "\(.*\)"/\1/p' \
    /usr/lib/arm-none-eabi/include/_newlib_version.h)"
SECONDS=0
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TMPDIR=/tmp \
  jobs="$(nproc)" bash -euo pipefail -c '
  cmake -S /src -B /build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build /build
  ctest --test-dir /build -L rom -j "$jobs" --output-on-failure' </dev/null
echo "Debian 13 build and ROM tests took ${SECONDS} s"
