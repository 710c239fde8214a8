#!/bin/sh
# Runs one test process with fresh, private settings and runtime folders.
dir=$(mktemp -d "${TMPDIR:-/tmp}/kuvo-test.XXXXXX") || exit 1
mkdir -p "$dir/config" "$dir/runtime"
chmod 700 "$dir/runtime"
XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" \
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$@"
status=$?
rm -rf "$dir"
exit $status
