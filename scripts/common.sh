# Shared by scripts/run and scripts/test: installs what is missing, then builds in build/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the given Debian packages that are not there yet: with apt-get when running as
# root, otherwise by printing the one line that does it and stopping.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Veltrano needs these packages. Install them with:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
}

build_packages=(cmake make g++ qt6-base-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev
                libgl1-mesa-dri libglx-mesa0 qt6-qpa-plugins fonts-liberation2 fonts-dejavu-core)
test_packages=(xvfb xauth libbenchmark-dev libxtst-dev xdotool x11-utils imagemagick desktop-file-utils appstream
               dpkg-dev file time clang-format dbus-daemon at-spi2-core python3-pyatspi weston
               qt6-wayland orca openbox)

build() {
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$root/build" -j "$(nproc)"
}
