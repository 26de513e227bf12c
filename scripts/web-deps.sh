#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, FreeType, SDL2_ttf, SDL2_image, SDL2_mixer,
# Box2D) for Emscripten from Debian's source packages, into a cache folder outside the tree.
# Emscripten's own ports are downloaded from elsewhere, which this network does not allow.
#
# Prints the install prefix on its last line. A later run with the same versions reuses it.
# SWATFALL_JOBS caps the build's parallelism (default: the cores, at most 6).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

log() { echo "web-deps: $*" >&2; }

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_opts=(-o DPkg::Lock::Timeout=600 -q)

# The toolchain and the desktop -dev packages (their source versions are the ones we build, so
# the web and the desktop run the same library code).
pkgs=(emscripten cmake ninja-build dpkg-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libsdl2-mixer-dev libfreetype-dev libbox2d-dev nlohmann-json3-dev libcli11-dev node-acorn
  fonts-dejavu-core fonttools)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  $sudo apt-get "${apt_opts[@]}" update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${apt_opts[@]}" install -y --no-install-recommends "${missing[@]}"
fi

# Source package name and the binary package whose installed version it must match.
sources=(libsdl2:libsdl2-dev freetype:libfreetype-dev libsdl2-ttf:libsdl2-ttf-dev
  libsdl2-image:libsdl2-image-dev libsdl2-mixer:libsdl2-mixer-dev box2d:libbox2d-dev)
versions=""
for entry in "${sources[@]}"; do
  versions+="${entry%%:*}=$(dpkg-query -W -f='${source:Version}' "${entry#*:}") "
done
# Whole output first: a pipe into head would break emcc's pipe and fail under pipefail.
emver="$(emcc --version)"
emver="${emver%%$'\n'*}"
key="$( (echo "$emver"; echo "$versions"; cat "$0") | sha256sum | cut -c1-16)"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/swatfall-web"
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi

cores="$(nproc)"
jobs="${SWATFALL_JOBS:-$((cores < 6 ? cores : 6))}"
work="$cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"

# Debian's Emscripten ships its system libraries prebuilt (a frozen cache): nothing to build.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# A private apt configuration that lists the machine's own archives as deb-src, so fetching the
# sources needs no change to the system's apt setup and no host written here.
aptdir="$work/apt"
mkdir -p "$aptdir/lists/partial" "$aptdir/archives/partial" "$aptdir/sources.list.d"
: >"$aptdir/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$aptdir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # Keep each stanza whose types include deb, retyped as deb-src.
  awk 'BEGIN { RS=""; ORS="\n\n" }
       /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
         sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" \
    >"$aptdir/sources.list.d/$(basename "$f")"
done
apt_src=(-o Dir::Etc::SourceList="$aptdir/sources.list" -o Dir::Etc::SourceParts="$aptdir/sources.list.d"
  -o Dir::State::Lists="$aptdir/lists" -o Dir::Cache::Archives="$aptdir/archives"
  -o Dir::Cache::pkgcache="" -o Dir::Cache::srcpkgcache="" -o APT::Sandbox::User=root "${apt_opts[@]}")
log "fetching source indices"
# A third-party archive without sources fails its part of the update; the Debian ones suffice.
apt-get "${apt_src[@]}" update >&2 || log "some source indices failed (continuing)"

cd "$work/src"
for entry in "${sources[@]}"; do
  name="${entry%%:*}"
  version="$(dpkg-query -W -f='${source:Version}' "${entry#*:}")"
  log "fetching $name $version"
  apt-get "${apt_src[@]}" source --download-only "$name=$version" >&2 ||
    apt-get "${apt_src[@]}" source --download-only "$name" >&2
  dscs=("${name}"_*.dsc)
  dsc="${dscs[-1]}"
  dpkg-source --no-check -x "$dsc" "$name" >&2
done

# The libraries are built for size: their code runs on loading and drawing pictures and text,
# and SDL's per-sprite work in a frame costs no measurable time more at -Os. Box2D steps every
# frame and keeps -O3.
lib_opt=-Os
configure() { # folder, then extra flags
  local src="$1"
  shift
  local opt="$lib_opt -DNDEBUG"
  emcmake cmake -S "$src" -B "$work/build/$(basename "$src")" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "-DCMAKE_C_FLAGS_RELEASE=$opt" "-DCMAKE_CXX_FLAGS_RELEASE=$opt" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    "$@" >&2
  cmake --build "$work/build/$(basename "$src")" -j "$jobs" >&2
  cmake --install "$work/build/$(basename "$src")" >&2
}

log "building SDL2"
configure "$work/src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# The page's fonts are TrueType without hinting programs, which FreeType draws with its
# auto-hinter: keep the TrueType driver, the auto-hinter and the two rasterisers, and leave out
# the other font formats, variable and SVG fonts, the bytecode interpreter (never run on a font
# without programs) and the compressed-font streams (about 0.28 MB of the wasm).
ft="$work/src/freetype/include/freetype/config"
cat >"$ft/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
for option in FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_POSTSCRIPT_NAMES \
  FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK \
  FT_CONFIG_OPTION_SVG TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_BYTECODE_INTERPRETER \
  TT_CONFIG_OPTION_SUBPIXEL_HINTING TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF; do
  grep -q "^#define $option\b" "$ft/ftoption.h" || { log "FreeType's ftoption.h has no $option"; exit 1; }
  sed -i "s/^#define $option\b.*/#undef $option/" "$ft/ftoption.h"
done
log "building FreeType"
configure "$work/src/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
log "building SDL2_ttf"
configure "$work/src/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
log "building SDL2_image"
image_off=()
for format in AVIF BMP GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV; do
  image_off+=("-DSDL2IMAGE_$format=OFF")
done
configure "$work/src/libsdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_SAMPLES=OFF \
  "${image_off[@]}"
# PNG is decoded by the bundled stb code, but the installed config still asks for libpng.
find "$prefix" -path '*cmake*' -name 'SDL2_image*.cmake' -exec sed -i '/find_dependency(PNG/d' {} +
log "building SDL2_mixer"
mixer_off=()
for format in FLAC MOD MP3 MIDI OPUS VORBIS; do
  mixer_off+=("-DSDL2MIXER_$format=OFF")
done
configure "$work/src/libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_SAMPLES=OFF "${mixer_off[@]}"
log "building Box2D"
lib_opt=-O3
configure "$work/src/box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF

echo "$versions" >"$prefix/.complete"
rm -rf "$work"
log "done: $prefix"
echo "$prefix"
