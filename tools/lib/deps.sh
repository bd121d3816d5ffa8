# Installs the Debian packages the build needs, only those that are missing.
# Sourced by tools/run and tools/test.

# lld: the sanitizer presets link with it (twice as fast as ld.bfd there).
# The desktop front end: SDL2 for the window, input and sound, SDL2_ttf and a
# font that covers Korean, Japanese and Chinese for the texts, libpng for
# screenshots.
PELMO_PACKAGES=(
  cmake g++ ninja-build ccache pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev zlib1g-dev libssl-dev
  libsdl2-dev libsdl2-ttf-dev fonts-noto-cjk libpng-dev
)
# What tools/test needs beyond that: the style and analysis gate, the clang
# build, and an X server without a screen (xvfb, xauth) for the windowed test.
PELMO_TEST_PACKAGES=(clang-14 clang-format-14 clang-tidy-14 python3 xvfb xauth)

# Installs PELMO_PACKAGES and any packages named as arguments.
pelmo_install_deps() {
  local missing=()
  local pkg
  for pkg in "${PELMO_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
