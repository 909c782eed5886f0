#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application together with
# the simulated instrument, which the application finds by itself on
# "Connexion". Options:
#   --no-sim        start the application alone, for a real instrument
#   -- SIM-OPTIONS  pass the rest to kavorn-sim (see: build/sim/kavorn-sim --help)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${KAVORN_BUILD_DIR:-$ROOT/build}"

WITH_SIM=1
SIM_ARGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-sim) WITH_SIM=0; shift ;;
    --) shift; SIM_ARGS=("$@"); break ;;
    *) echo "unknown option: $1 (use --no-sim, or -- followed by kavorn-sim options)" >&2; exit 2 ;;
  esac
done

"$ROOT/scripts/install-deps.sh"
# The programs only: the tests and benchmarks are not needed to start it.
KAVORN_BUILD_DIR="$BUILD" "$ROOT/scripts/build.sh" -DKAVORN_BUILD_TESTS=OFF

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
The application is built, but there is no display to show its window on.
Run it on a desktop session, or under a virtual display:
    xvfb-run -a -s "-screen 0 1280x900x24" ./scripts/run-app.sh
MSG
  exit 1
fi

if [ "$WITH_SIM" = 1 ]; then
  SIM_DIR="$(mktemp -d)"
  trap 'kill "$SIM_PID" 2>/dev/null || true; rm -rf "$SIM_DIR"' EXIT
  "$BUILD/sim/kavorn-sim" --link "$SIM_DIR/kavorn-sim" "${SIM_ARGS[@]}" >"$SIM_DIR/device" &
  SIM_PID=$!
  for _ in $(seq 50); do [ -s "$SIM_DIR/device" ] && break; sleep 0.1; done
  echo "Simulated instrument on $(head -n1 "$SIM_DIR/device"); click \"Connexion\" to find it."
  export KAVORN_EXTRA_PORTS="$SIM_DIR/kavorn-sim${KAVORN_EXTRA_PORTS:+:$KAVORN_EXTRA_PORTS}"
fi

"$BUILD/src/kavorn"
