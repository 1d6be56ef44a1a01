# Sourced by the web build's scripts: the cache folder and Debian's emscripten set up to use it.
# Debian's emscripten ships its system libraries in a frozen cache under /usr/share; a writable
# copy in the cache folder lets it build the few it has not.
: "${DUSTFRONT_WEB_CACHE:=${XDG_CACHE_HOME:-$HOME/.cache}/dustfront/web}"
export DUSTFRONT_WEB_CACHE
mkdir -p "$DUSTFRONT_WEB_CACHE"
if [[ ! -f "$DUSTFRONT_WEB_CACHE/emcache/.copied" ]]; then
  rm -rf "$DUSTFRONT_WEB_CACHE/emcache"
  cp -r /usr/share/emscripten/cache "$DUSTFRONT_WEB_CACHE/emcache"
  touch "$DUSTFRONT_WEB_CACHE/emcache/.copied"
fi
export EM_CACHE="$DUSTFRONT_WEB_CACHE/emcache"
export EM_FROZEN_CACHE=
# The glue code's tools take Debian's acorn; Node's own fetch would make the glue try to fetch
# the .wasm file by address instead of reading it.
export NODE_PATH=/usr/share/nodejs
