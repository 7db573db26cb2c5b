# Shared by tools/run.sh, tools/test.sh and the end-to-end tests: packages, the build,
# a Wine prefix of our own and an Xvfb display of our own. Source it; it defines functions only.

KV27_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KV27_PACKAGES=(cmake make nsis unzip g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
               mingw-w64-x86-64-dev googletest wine wine64 fonts-wine libgl1 libgl1-mesa-dri libglu1-mesa
               xvfb xauth x11-utils x11-apps x11-xserver-utils xdotool faketime icoutils imagemagick
               # X libraries Wine loads at run time (only recommended by its package)
               libxcomposite1 libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1 libxfixes3
               libxxf86vm1 libxext6
               # the native XScreenSaver hack: its build, the daemon its tests run it under,
               # the faked clock and setpriv for running the daemon as nobody; the Debian package
               # built from debian/ (debhelper, dpkg-dev), lintian, the check of its desktop
               # entry, and man for its page
               g++ libgl-dev libglu1-mesa-dev libx11-dev xscreensaver xscreensaver-gl libfaketime
               util-linux dpkg-dev debhelper lintian desktop-file-utils man-db
               # the zones the time-zone test changes to
               tzdata
               # MATE's screen saver, its session bus and settings, for the hack's test under it
               mate-screensaver dbus-daemon libglib2.0-bin procps
               # signing the Windows release, and its test's throwaway certificates
               osslsigncode openssl
               # the format check of the C++ sources
               clang-format)

kv27_log() { printf '[kv27] %s\n' "$*" >&2; }

# Installs what is missing (as root), or names it and fails.
kv27_ensure_packages() {
    local missing=() package
    for package in "${KV27_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        kv27_log "missing packages; install them with:"
        kv27_log "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
        return 1
    fi
    kv27_log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Names each C++ source that clang-format would write otherwise (.clang-format) and fails
# then; changes nothing. clang-format -i FILE... puts a file right.
kv27_check_format() {
    local file unformatted=()
    while IFS= read -r file; do
        clang-format --style=file "$KV27_ROOT/$file" | cmp -s - "$KV27_ROOT/$file" || unformatted+=("$file")
    done < <(cd "$KV27_ROOT" && find . \( -path ./build -o -path ./out -o -path ./.git \) -prune -o \
                 \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
    [ ${#unformatted[@]} -eq 0 ] && return 0
    kv27_log "not formatted as .clang-format says (clang-format -i to put right): ${unformatted[*]}"
    return 1
}

# Warnings become errors when KV27_WARNINGS_AS_ERRORS=ON (as in CI); said at every configure,
# so that a build folder follows the environment of the run.
kv27_warning_option() { echo "-DKV27_WARNINGS_AS_ERRORS=${KV27_WARNINGS_AS_ERRORS:-OFF}"; }

# Builds into build/mingw, or into $KV27_BUILD_DIR when that is set.
kv27_build_dir() { echo "${KV27_BUILD_DIR:-$KV27_ROOT/build/mingw}"; }
kv27_build() {
    local dir
    dir=$(kv27_build_dir)
    (cd "$KV27_ROOT" && cmake --preset mingw -B "$dir" "$(kv27_warning_option)" >/dev/null &&
        cmake --build "$dir" -j "$(nproc)" -- --no-print-directory "$@")
}

# Configures and builds a native CMake preset (linux, linux-asan) into its build/ folder.
kv27_build_native() {
    (cd "$KV27_ROOT" && cmake --preset "$1" "$(kv27_warning_option)" >/dev/null &&
        cmake --build --preset "$1" -- --no-print-directory)
}

# Fills a new prefix (WINEPREFIX) with Wine's defaults and fonts.
kv27_init_prefix() {
    wineboot -i >/dev/null 2>&1
    # Debian's Wine 8 does not load its own fonts from /usr/share/wine/fonts, so "MS Sans Serif"
    # falls back to the wider Liberation Sans and dialog texts wrap and clip. It always
    # searches the prefix's Fonts folder.
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
}

# A fresh Wine prefix at $1 with one persistent wineserver for all the programs run in it.
kv27_start_wine() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEARCH=win64
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineserver -p
    kv27_init_prefix
}

kv27_stop_wine() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
}

# Starts an Xvfb of our own on a display number it picks itself (-displayfd), so that no run
# can take another's server; exports DISPLAY and KV27_XVFB_PID. Arguments after the screen
# size go to Xvfb.
kv27_start_xvfb() {
    local size=${1:-1280x1024x24} fifo n=""
    shift $(($# > 0 ? 1 : 0))
    fifo=$(mktemp -u /tmp/kv27-xvfb.XXXXXX)
    mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" 3>"$fifo" >/dev/null 2>&1 &
    KV27_XVFB_PID=$!
    # The server writes its number once it listens; EOF without one means it died.
    read -r -t 30 n <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$n" ] || ! kill -0 "$KV27_XVFB_PID" 2>/dev/null; then
        kill "$KV27_XVFB_PID" 2>/dev/null
        kv27_log "could not start Xvfb"
        return 1
    fi
    export DISPLAY=":$n" KV27_XVFB_PID
}

kv27_stop_xvfb() {
    [ -n "${KV27_XVFB_PID:-}" ] && kill "$KV27_XVFB_PID" 2>/dev/null && wait "$KV27_XVFB_PID" 2>/dev/null
    true
}
