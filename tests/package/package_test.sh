#!/usr/bin/env bash
# The Debian package: cpack builds it from the build tree, lintian finds no
# error in it, dpkg-deb unpacks it into a temporary folder; its files are
# checked, the packaged kalvoro3ctl and
# kalvoro3-sim print their version, the packaged kalvoro3ctl reaches the
# packaged simulator, and the packaged kalvoro3-scope, started offscreen with
# a temporary HOME against that simulator and ended with SIGTERM, keeps its
# settings under that HOME. Every process it starts is stopped.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
sim_pid=
scope_pid=
cleanup() {
  for pid in $scope_pid $sim_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/kalvoro3_*.deb)
# Every tag is printed, warnings and notes included; an error fails.
command -v lintian >/dev/null || fail "lintian is not installed (Debian package lintian)"
lintian --tag-display-limit 0 --fail-on error "$deb" || fail "lintian reports errors in $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"
depends=$(dpkg-deb -f "$deb" Depends)
case $depends in *libqt6widgets6*) ;; *) fail "no Qt dependency: $depends" ;; esac

root=$work/root
for file in usr/bin/kalvoro3-scope usr/bin/kalvoro3ctl usr/bin/kalvoro3-sim \
            usr/share/kalvoro3/logoQM.bmp \
            usr/share/applications/kalvoro3-scope.desktop \
            usr/share/icons/hicolor/scalable/apps/kalvoro3-scope.svg \
            usr/share/man/man1/kalvoro3-scope.1.gz usr/share/man/man1/kalvoro3ctl.1.gz \
            usr/share/man/man1/kalvoro3-sim.1.gz \
            usr/share/doc/kalvoro3/copyright usr/share/doc/kalvoro3/changelog.gz; do
  [ -s "$root/$file" ] || fail "missing $file"
done
for page in kalvoro3-scope kalvoro3ctl kalvoro3-sim; do
  gzip -dc "$root/usr/share/man/man1/$page.1.gz" | grep -q '^\.TH ' || fail "manual page $page is no roff page"
done
gzip -dc "$root/usr/share/doc/kalvoro3/changelog.gz" | head -1 | grep -q "^kalvoro3 ($(dpkg-deb -f "$deb" Version)) " ||
  fail "the changelog's first entry is not this version"
grep -q '^License: GPL-3.0-or-later$' "$root/usr/share/doc/kalvoro3/copyright" || fail "copyright licence"
[ ! -e "$root/usr/bin/kalvoro3-bench-scope" ] || fail "the bench driver is packaged"
grep -qx 'Exec=kalvoro3-scope' "$root/usr/share/applications/kalvoro3-scope.desktop" || fail "desktop Exec"
grep -qx 'Icon=kalvoro3-scope' "$root/usr/share/applications/kalvoro3-scope.desktop" || fail "desktop Icon"

bin=$root/usr/bin
[ "$("$bin/kalvoro3ctl" --version)" = "kalvoro3ctl (KALVORO3-Scope V4.0)" ] || fail "kalvoro3ctl --version"
[ "$("$bin/kalvoro3-sim" --version)" = "kalvoro3-sim (KALVORO3-Scope V4.0)" ] || fail "kalvoro3-sim --version"

# The packaged simulator on a free port; its order log tells when the program has connected.
mkfifo "$work/sim.out"
"$bin/kalvoro3-sim" --port 0 --log-orders "$work/orders.log" >"$work/sim.out" &
sim_pid=$!
port=
while read -r line; do
  case $line in "tcp 127.0.0.1:"*) port=${line#tcp 127.0.0.1:} ;; ready) break ;; esac
done <"$work/sim.out"
[ -n "$port" ] || fail "simulator did not start"
"$bin/kalvoro3ctl" info --tcp "127.0.0.1:$port" | grep -q 'KALVORO3 SIM' || fail "kalvoro3ctl info"

home=$work/home
mkdir -p "$home"
: >"$work/orders.log"
env -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
  "$bin/kalvoro3-scope" --tcp "127.0.0.1:$port" >"$work/scope.log" 2>&1 &
scope_pid=$!
# Connected once the firmware text was asked for (order 7); a hang guard, not a time limit.
for _ in $(seq 300); do
  grep -q '^7 ' "$work/orders.log" 2>/dev/null && break
  kill -0 "$scope_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q '^7 ' "$work/orders.log" || { cat "$work/scope.log" >&2; fail "kalvoro3-scope did not connect"; }
kill -TERM "$scope_pid"
for _ in $(seq 300); do kill -0 "$scope_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$scope_pid" 2>/dev/null && fail "kalvoro3-scope did not end on SIGTERM"
wait "$scope_pid" || fail "kalvoro3-scope exit code $?"
scope_pid=

settings=$home/.config/kalvoro3/kalvoro3-scope/PanelSettings.cfg
[ -s "$settings" ] || { ls -R "$home" >&2; fail "no settings under HOME"; }
grep -q "Panel Settings" "$settings" || fail "the settings file is not a panel settings file"
# --tcp is for that run: the settings keep their own connection.
grep -q "\"$port\"" "$settings" && fail "the settings hold the server of --tcp"
[ -z "$(ls "$bin" | grep -v '^kalvoro3')" ] || fail "files written beside the installed programs"
echo "package test passed: $(basename "$deb")"
