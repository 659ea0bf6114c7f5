# Sourced by the scripts that configure a build: where ccache is installed,
# compiled objects are kept across build folders and clones, so that a build
# of sources compiled before (a fresh clone on a machine that built them, a
# one-line change) takes the rest from the cache. Paths below the checkout
# count relative to it, and the folder a build runs in does not count: the
# debug information of an object from the cache may name the other clone's
# folder. Sets `compiler_cache` to the CMake options to add.
compiler_cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
if command -v ccache >/dev/null; then
  compiler_cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  CCACHE_BASEDIR="$(pwd -P)"
  export CCACHE_BASEDIR CCACHE_NOHASHDIR=1
fi
