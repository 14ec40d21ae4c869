#!/usr/bin/env bash
# Builds the Debian package from an already built tree and checks what a user
# would install: the control fields, the file list, the programs' versions,
# the man pages against the programs' options, the desktop entry, the
# metainfo, the udev rule, the maintainer scripts and lintian's verdict.
# Usage: package_test.sh BUILD_DIR VERSION PACKAGING_SOURCE_DIR WORK_DIR
# Exits 77 (skipped) when a packaging tool is missing.
set -uo pipefail

build=$1
version=$2
src=$3
work=$4

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
section() { echo "== $*"; }

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps file gzip lintian desktop-file-validate appstreamcli update-mime-database xmllint; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing; scripts/install-deps installs the packaging tools"
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work"

section "building the package"
# -B keeps CPack's staging tree and the .deb out of the build tree.
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
arch=$(dpkg --print-architecture)
deb="$work/out/korvex-manager_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  cat "$work/cpack.log"
  echo "FAIL: no $(basename "$deb") in $work/out:"
  ls "$work/out"
  exit 1
fi
echo "$deb"

section "control fields"
dpkg-deb -f "$deb" | tee "$work/control"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvex-manager ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project version is $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
depends_names=$(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g')
# The libraries the programs link: dpkg-shlibdeps must have found them.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libudev1 zlib1g libpugixml1v5; do
  grep -qxF "$lib" <<<"$depends_names" || fail "Depends lacks $lib: $depends"
done
if grep -q -- '-dev$' <<<"$depends_names"; then fail "Depends names a development package: $depends"; fi
# Under Wayland the manager runs natively only with Qt's Wayland plugin.
tr ',' '\n' <<<"$(field Recommends)" | sed 's/(.*//; s/[[:space:]]//g' | grep -qx qt6-wayland ||
  fail "Recommends lacks qt6-wayland: $(field Recommends)"

section "file list"
root="$work/root"
dpkg-deb -x "$deb" "$root"
(cd "$root" && find . -mindepth 1 ! -type d -printf '/%P\n' | LC_ALL=C sort) >"$work/files"
cat "$work/files"
if ! diff -u "$src/file_list.txt" "$work/files" >"$work/files.diff"; then
  cat "$work/files.diff"
  fail "the package's files differ from packaging/file_list.txt (- expected, + in the package)"
fi
dpkg-deb -c "$deb" | awk '$2 != "root/root" { print }' >"$work/owners"
[ -s "$work/owners" ] && { cat "$work/owners"; fail "files not owned by root"; }

section "programs"
for program in korvex-manager korvexctl korvex-files korvex-sim; do
  exe="$root/usr/bin/$program"
  [ -x "$exe" ] || { fail "/usr/bin/$program is missing or not executable"; continue; }
  if file -b "$exe" | grep -q 'not stripped'; then fail "$program is not stripped"; fi
  out=$("$exe" --version 2>&1) || fail "$program --version failed: $out"
  [ "$out" = "$program $version" ] || fail "$program --version gave '$out', expected '$program $version'"
done

section "man pages"
# Each option a program's usage text names is described in its man page.
for program in korvex-manager korvexctl korvex-files korvex-sim; do
  page="$root/usr/share/man/man1/$program.1.gz"
  [ -f "$page" ] || { fail "no man page for $program"; continue; }
  text=$(gzip -dc "$page" | sed 's/\\-/-/g')
  grep -q "Korvex Manager $version" <<<"$text" || fail "$program.1 does not carry the version $version"
  usage=$("$root/usr/bin/$program" --help 2>&1)
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
    grep -qF -- "$option" <<<"$text" || fail "$program.1 does not describe $option"
  done
  # Every fault the simulator's usage lists has its own entry.
  if [ "$program" = korvex-sim ]; then
    faults=$(tr '\n' ' ' <<<"$usage" | sed 's/.*--fault FAULTS *faults, separated by commas://; s/;.*//' | tr ',' '\n' |
      sed 's/:.*//; s/[[:space:]]//g')
    [ -n "$faults" ] || fail "korvex-sim --help lists no faults"
    for fault in $faults; do
      grep -qE "^\.(B|BI|BR) $fault" <<<"$text" || fail "korvex-sim.1 has no entry for the fault $fault"
    done
  fi
done
# lintian reads every page through man --warnings.

section "icons"
for png in "$root"/usr/share/icons/hicolor/*x*/apps/korvex-manager.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file -b "$png" | grep -q "PNG image data, ${size%x*} x ${size#*x}," ||
    fail "$png is not a ${size} PNG: $(file -b "$png")"
done

section "desktop entry"
desktop="$root/usr/share/applications/korvex-manager.desktop"
if out=$(desktop-file-validate "$desktop" 2>&1); then
  [ -n "$out" ] && echo "$out"
  grep -Eq ': (error|warning):' <<<"$out" && fail "desktop-file-validate: $out"
else
  fail "desktop-file-validate: $out"
fi
grep -qx 'Exec=korvex-manager %F' "$desktop" || fail "the desktop entry does not start /usr/bin/korvex-manager with its files"
# One main category, so that menus list the program once.
main_categories=$(sed -n 's/^Categories=//p' "$desktop" | tr ';' '\n' |
  grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
[ "$main_categories" -eq 1 ] || fail "the desktop entry names $main_categories main categories"

section "file types"
mime_xml="$root/usr/share/mime/packages/korvex-manager.xml"
xmllint --noout "$mime_xml" || fail "the MIME package file is not well-formed XML"
# The desktop's own database, built from the package's file alone, knows
# each extension, and every type the desktop entry opens is defined with an
# icon the package carries.
mime_db="$work/mime"
mkdir -p "$mime_db/packages"
cp "$mime_xml" "$mime_db/packages/"
update-mime-database "$mime_db" || fail "update-mime-database rejects the MIME package file"
for pair in kxc:configuration kxm:macro kxl:curve kxb:backup; do
  type="application/x-korvex-${pair#*:}"
  grep -qE "^$type:\*\.${pair%%:*}\$" "$mime_db/globs" || fail "*.${pair%%:*} is not $type: $(cat "$mime_db/globs")"
  grep -q "$type;" "$desktop" || fail "the desktop entry does not open $type"
  for icon in scalable/mimetypes/application-x-korvex-${pair#*:}.svg 48x48/mimetypes/application-x-korvex-${pair#*:}.png; do
    [ -f "$root/usr/share/icons/hicolor/$icon" ] || fail "no icon $icon for $type"
  done
done

section "AppStream metainfo"
metainfo="$root/usr/share/metainfo/org.korvex.manager.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate rejects the metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] || fail "the metainfo launches '$launchable', which the package lacks"

section "udev rule"
rule="$root/usr/lib/udev/rules.d/69-korvex.rules"
if command -v udevadm >/dev/null 2>&1 && udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$rule" || fail "udevadm verify rejects the rule"
else
  echo "udevadm verify is not available here (systemd 254 and later have it); not checked"
fi
# The metainfo tells software centres which devices the program is for.
for product in $(grep -oE 'idProduct\}=="[0-9a-f]{4}"' "$rule" | grep -oE '[0-9a-f]{4}'); do
  grep -qi "<modalias>usb:v0E3Ap${product}d\*</modalias>" "$metainfo" ||
    fail "the metainfo does not provide the modalias of product $product"
done

section "maintainer scripts"
control="$work/control.d"
dpkg-deb -e "$deb" "$control"
fake="$work/fake-bin"
mkdir -p "$fake"
cat >"$fake/udevadm" <<'FAKE'
#!/bin/sh
echo "$*" >>"$UDEVADM_LOG"
case "$1" in control) exit "${UDEVADM_CONTROL_RC:-0}" ;; esac
exit 0
FAKE
chmod +x "$fake/udevadm"
# Runs one maintainer script with the fake udevadm; prints its calls.
run_script() {
  local rc_control=$1
  shift
  : >"$work/udevadm.log"
  UDEVADM_LOG="$work/udevadm.log" UDEVADM_CONTROL_RC=$rc_control PATH="$fake:$PATH" sh -e "$@" ||
    fail "$(basename "$1") $2 exited $?"
  tr '\n' '|' <"$work/udevadm.log"
}
for script in postinst postrm; do
  [ "$(stat -c %a "$control/$script")" = 755 ] || fail "$script is not mode 755"
done
calls=$(run_script 0 "$control/postinst" configure)
[ "$calls" = "control --reload-rules|trigger --subsystem-match=hidraw --action=change|" ] ||
  fail "postinst configure made the calls '$calls'"
calls=$(run_script 1 "$control/postinst" configure)
[ "$calls" = "control --reload-rules|" ] || fail "postinst without a udev daemon made the calls '$calls'"
calls=$(run_script 0 "$control/postinst" abort-upgrade)
[ -z "$calls" ] || fail "postinst abort-upgrade made the calls '$calls'"
calls=$(run_script 0 "$control/postrm" remove)
[ "$calls" = "control --reload-rules|" ] || fail "postrm remove made the calls '$calls'"
calls=$(run_script 1 "$control/postrm" remove)
[ "$calls" = "control --reload-rules|" ] || fail "postrm without a udev daemon made the calls '$calls'"

section "lintian"
# Errors and warnings fail the test; info tags are shown.
lintian --display-info --fail-on error,warning "$deb" | tee "$work/lintian.log"
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] || fail "lintian found errors or warnings (exit $rc)"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed; the package is $deb"
  exit 1
fi
echo "all checks passed: $deb"
