#!/bin/sh
# Installs what is missing, builds the program alone (the tests and
# benchmarks are built by scripts/test.sh), and starts it on its embedded
# database (created on the first start under $QUORVEL_HOME, else ~/Quorvel).
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh garfio26
exec ./build/garfio26 "$@"
