#!/bin/sh
# Runs a command in a new temporary folder, removed afterwards, so that a test
# leaves the build folder as the build made it. Exits with the command's code.
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
"$@"
