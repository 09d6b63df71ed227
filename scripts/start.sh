#!/bin/sh
# Installs what is missing, builds, and starts the program on its embedded
# database (created on the first start under $QUORVEL_HOME, else ~/Quorvel).
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh
exec ./build/garfio26 "$@"
