#!/bin/sh
# Installs the Debian packages the program and its tests need (Debian 12).
# Safe to run again: only missing packages are installed.
set -e
PKGS="cmake g++ make pkg-config git
qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-serialport-dev libqt6printsupport6
qt6-translations-l10n
qt6-qpa-plugins libgl-dev libqt6opengl6-dev libxkbcommon-dev
firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
libqrencode-dev libzint-dev libsodium-dev libcups2-dev libxlsxwriter-dev
libgtest-dev libgmock-dev libbenchmark-dev libzbar-dev
cups cups-bsd poppler-utils
xvfb openbox xdotool libxcb1-dev
fonts-dejavu-core fonts-liberation2 fonts-wine fonts-noto-color-emoji adwaita-icon-theme breeze-icon-theme libqt6svg6"

missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    # The server package must not start a system-wide service here; the
    # program uses the embedded engine and the tests start their own server.
    echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
    # cups (a private scheduler per print test) starts no service where
    # there is no systemd; the tests never use the system's scheduler.
    # xvfb, openbox and xdotool: the key tests run once more under an X
    # server of their own with a window manager, closing windows and
    # clicking through the server (scripts/test-x11.sh); libxcb1-dev for
    # the tests' own requests to the window manager.
    $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
