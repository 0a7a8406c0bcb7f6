#!/usr/bin/env bash
# End to end under Xvfb: the program starts on a real X display with a file,
# stays up, and its screen is captured to build/e2e/<name>.png.
# Usage: smoke.sh PROGRAM OUTDIR NAME [FILE]
set -euo pipefail
program=$1 outdir=$2 name=$3 file=${4:-}
mkdir -p "$outdir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export windir="$work" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x960x24" bash -c '
  "$0" ${1:+"$1"} &
  pid=$!
  sleep 4
  if ! kill -0 $pid 2>/dev/null; then wait $pid; echo "the program ended early (status $?)"; exit 1; fi
  import -window root "$2.png" 2>/dev/null || true
  kill $pid; wait $pid 2>/dev/null || true
' "$program" "$file" "$outdir/$name"
echo "ok: $name"
