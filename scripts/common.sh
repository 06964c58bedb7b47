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

# Generates a locale that the tests need (from Debian's locales package) if it is not there yet:
# when running as root, otherwise by printing the lines that do it and stopping.
ensure_locale() {
    local name=$1 # e.g. de_DE.UTF-8, which locale -a lists as de_DE.utf8
    if locale -a | grep -qixF "${name/UTF-8/utf8}"; then
        return 0
    fi
    if [ "$(id -u)" -eq 0 ]; then
        echo "Generating the locale $name"
        sed -i "s/^# *\($name \)/\1/" /etc/locale.gen
        grep -q "^$name " /etc/locale.gen || echo "$name ${name#*.}" >>/etc/locale.gen
        locale-gen >/dev/null
    else
        echo "The tests need the locale $name. Generate it with:"
        echo "  sudo sed -i 's/^# *\($name \)/\1/' /etc/locale.gen && sudo locale-gen"
        exit 1
    fi
}

# libmpfr-dev: the tests, which every build builds, check deep fields against GNU MPFR.
build_packages=(cmake make g++ qt6-base-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev libxcb1-dev
                libgl1-mesa-dri libglx-mesa0 qt6-qpa-plugins fonts-liberation2 fonts-dejavu-core
                libmpfr-dev)
test_packages=(xvfb xauth libbenchmark-dev libxtst-dev xdotool xclip x11-utils imagemagick desktop-file-utils appstream
               dpkg-dev file time clang-format dbus-daemon at-spi2-core python3-pyatspi weston
               qt6-wayland libxml2-utils shared-mime-info libglib2.0-bin groff-base man-db
               locales clang-14 libclang-rt-14-dev orca openbox)

build() {
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$root/build" -j "$(nproc)"
}
