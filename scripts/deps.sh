#!/usr/bin/env bash
# Installs the build, test and demo dependencies on Debian (uses sudo when not root).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  cmake make g++ pkg-config \
  libgtest-dev libgmock-dev libbenchmark-dev libeasyloggingpp-dev libstb-dev
