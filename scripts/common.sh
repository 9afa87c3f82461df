# Shared by the scripts: install what the build needs from Debian and build.
# Source it; it defines functions only.

KALVORO3_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev libqcustomplot-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  socat ser2net xvfb xauth ccache clang-format
  libmosquitto-dev libssl-dev mosquitto mosquitto-clients openssl
  libmodbus-dev mbpoll
  dpkg-dev file lintian
  poppler-utils fonts-dejavu-core
)

# The programs a user runs; building these targets builds their libraries.
KALVORO3_PROGRAMS="kalvoro3-scope kalvoro3ctl kalvoro3-sim"

# The configure arguments of the sanitized build (build-asan/): AddressSanitizer
# and UndefinedBehaviorSanitizer, any finding fatal. -O1 and line tables only:
# the build takes markedly less time than -O2 -g and the reports still name
# file and line. Tests are listed when they run, not after each link, so the
# sanitized binaries start once less.
KALVORO3_SANITIZE_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
KALVORO3_SANITIZE_CONFIGURE=(
  "-DCMAKE_CXX_FLAGS=$KALVORO3_SANITIZE_FLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$KALVORO3_SANITIZE_FLAGS"
  "-DCMAKE_SHARED_LINKER_FLAGS=$KALVORO3_SANITIZE_FLAGS" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
)

# Installs the packages that are missing: apt-get as root, sudo otherwise.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing missing packages: ${missing[*]}"
  local runner=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      runner=(sudo)
    elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
      runner=(sudo)
    else
      echo "These Debian packages are missing and cannot be installed without root or sudo:" >&2
      echo "  ${missing[*]}" >&2
      echo "Install them with: sudo apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures and builds into $1 (default: build); further arguments go to
# the configure step. ccache, when installed, is the compiler launcher; its
# base_dir is this checkout, so that a clone in another folder (paths are
# hashed relative to it) hits the objects every other checkout compiled.
build_project() {
  local dir=${1:-build}
  shift || true
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)" ${KALVORO3_BUILD_TARGETS:+--target $KALVORO3_BUILD_TARGETS}
}
