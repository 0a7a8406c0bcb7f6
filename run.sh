#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and starts
# Vantorel, with FILE or the bundled example.
set -euo pipefail
cd "$(dirname "$0")"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no display found (DISPLAY is not set); Vantorel needs a graphical desktop." >&2
  exit 1
fi
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target vantorel
if [[ $# -gt 0 ]]; then
  exec build/app/vantorel "$@"
elif [[ -f examples/demo.dat ]]; then
  exec build/app/vantorel "$PWD/examples/demo.dat"
else
  exec build/app/vantorel
fi
