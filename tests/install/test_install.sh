#!/usr/bin/env bash
# The program as `cmake --install` lays it out under a prefix: every file in its
# place, --version without a display, a valid desktop entry and units, a manual
# page that renders cleanly, and the installed program and tool sharing the
# user's local database (never one in the prefix's bin folder).
# Usage: test_install.sh BUILD_FOLDER
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/harborlind bin/harborlind-backup share/harborlind/harborlind.html \
  share/applications/harborlind.desktop share/icons/hicolor/scalable/apps/harborlind.svg \
  share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/harborlind.png \
  share/man/man1/harborlind.1.gz share/man/man1/harborlind-backup.1.gz \
  share/doc/harborlind/copyright lib/systemd/user/harborlind-backup.service \
  lib/systemd/user/harborlind-backup.timer; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done

# --version: the version and status 0, with no display and no platform named.
v="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/harborlind" --version)" ||
  fail "harborlind --version ended with status $?"
[[ "$v" =~ ^harborlind\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "harborlind --version printed '$v'"
v="$("$prefix/bin/harborlind-backup" --version)" || fail "harborlind-backup --version ended with status $?"
[[ "$v" =~ ^harborlind-backup\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "harborlind-backup --version printed '$v'"

# The desktop entry: valid (hints are allowed), naming the installed program and icon.
entry="$prefix/share/applications/harborlind.desktop"
out="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $out"
if grep -qE "error|warning" <<<"$out"; then fail "desktop-file-validate: $out"; fi
grep -qx "Exec=harborlind" "$entry" || fail "the entry does not start harborlind"
grep -qx "Icon=harborlind" "$entry" || fail "the entry does not name the icon"

# The timer's service runs the installed tool; both units pass systemd's check.
service="$prefix/lib/systemd/user/harborlind-backup.service"
grep -q "\"$prefix/bin/harborlind-backup\" create" "$service" || fail "the service does not run the installed tool"
if command -v systemd-analyze >/dev/null; then
  out="$(systemd-analyze verify --man=no "$service" "$prefix/lib/systemd/user/harborlind-backup.timer" 2>&1)" ||
    fail "systemd-analyze verify: $out"
fi

# The manual pages render without a warning.
for page in harborlind harborlind-backup; do
  out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$out" ] || fail "man $page: $out"
done

# Started headless, the installed program creates the user's local database.
home="$tmp/home"
mkdir -p "$home"
# The user's environment, and no program folder of its own.
as_user=(env -u HARBORLIND_PROGRAM_DIR HOME="$home" XDG_DATA_HOME="$home/.local/share"
  XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=offscreen)
# A simple command, so that $! is the program itself (env execs it) and kill reaches it.
"${as_user[@]}" "$prefix/bin/harborlind" >"$tmp/program.log" 2>&1 &
pid=$!
database="$home/.local/share/harborlind/Database/clinic.mdb"
for _ in $(seq 300); do
  [ -s "$database" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended early: $(cat "$tmp/program.log")"
  sleep 0.1
done
[ -s "$database" ] || fail "no database at $database after 30 s"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
# Ended, not left behind.
[ -z "$(pgrep -f "^$prefix/bin/harborlind\$")" ] || fail "the program still runs after it was ended"
[ "$(head -c 15 "$database")" = "SQLite format 3" ] || fail "$database is not an SQLite database"
[ ! -e "$prefix/bin/Database" ] || fail "the installed program made a database in its bin folder"

# The service's command, with systemd's %h, $$ and %% as systemd turns them, backs
# up that database into the dated file of today.
command="$(sed -n 's/^ExecStart=//p' "$service")"
command="${command//%h/$home}"
command="${command//\$\$/\$}"
command="${command//%%/%}"
mkdir -p "$home/Harborlind backups"
"${as_user[@]}" sh -c "$command" >/dev/null || fail "the service's command failed: $command"
backup="$home/Harborlind backups/Clinic_Backup-$(date +%F).bk"
[ -s "$backup" ] || fail "the service's command left no $backup"
"${as_user[@]}" "$prefix/bin/harborlind-backup" verify "$backup" >/dev/null || fail "harborlind-backup verify failed"
echo "installed program: all checks passed"
