#!/usr/bin/env bash
# Builds the Debian package build/pkg/lexiscribe_VERSION_ARCH.deb from a hardened release tree
# without tests or benchmarks, and checks it: its contents, the AppStream metadata, the launcher
# entries, the hardening of both programs (hardening-check) and lintian (which must show no
# hardening-* tag either). With --install-check it then installs the package with apt-get, runs the installed
# programs, looks up their manual pages, and removes the package again (CI does this).
set -euo pipefail
cd "$(dirname "$0")/.."
install_check=0
case "${1:-}" in
  --install-check) install_check=1 ;;
  '') ;;
  *) echo "usage: $0 [--install-check]" >&2; exit 2 ;;
esac

scripts/setup.sh
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt_get() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "$@"; }
# Fresh package lists: the package's own dependencies are fetched when it is installed.
apt_get update -qq
apt_get install -y -qq --no-install-recommends dpkg-dev devscripts lintian appstream desktop-file-utils man-db >/dev/null

tree=build/pkg
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DLEXISCRIBE_TESTS=OFF -DLEXISCRIBE_BENCH=OFF -DLEXISCRIBE_HARDENING=ON >/dev/null
cmake --build "$tree" -j2
packaging/check_cli_docs.sh "$tree"/bin/lexiscribe-cli "$tree"/packaging/docs/lexiscribe-cli.1.gz \
  "$tree"/packaging/docs/lexiscribe-cli.bash-completion
rm -f "$tree"/lexiscribe_*.deb
(cd "$tree" && cpack -G DEB >/dev/null)
debs=("$tree"/lexiscribe_*.deb)
deb=${debs[0]}
echo "== $deb"
dpkg-deb --info "$deb"

# Contents: every file a user and the desktop expect.
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
echo "$contents"
for path in usr/bin/lexiscribe usr/bin/lexiscribe-cli \
    usr/share/man/man1/lexiscribe.1.gz usr/share/man/man1/lexiscribe-cli.1.gz \
    usr/share/bash-completion/completions/lexiscribe-cli \
    usr/share/applications/lexiscribe.desktop usr/share/applications/lexiscribe-dictionary.desktop \
    'usr/share/metainfo/.*\.metainfo\.xml' usr/share/mime/packages/lexiscribe.xml \
    usr/share/icons/hicolor/scalable/apps/lexiscribe.svg usr/share/icons/hicolor/48x48/apps/lexiscribe.png \
    usr/share/doc/lexiscribe/copyright usr/share/doc/lexiscribe/changelog.gz; do
  if ! grep -qx "\./$path" <<<"$contents"; then
    echo "package: $deb lacks /$path" >&2
    exit 1
  fi
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
# Every protection Debian's own packages have, in the programs as packaged (stripped).
programs=("$unpacked"/usr/bin/lexiscribe "$unpacked"/usr/bin/lexiscribe-cli)
skip=()
cet_code=0
# Control-flow protection is marked by an IBT/SHSTK property that the linker gives a program only when
# every object in it has one; the C library's start files (Scrt1.o, crti.o, crtn.o) of Debian 12 have
# none, so no program of such a system is marked. There the code's own markers (endbr64 at every
# function entry, from -fcf-protection) are looked for instead; elsewhere the mark itself is required.
if [ "$(uname -m)" != x86_64 ]; then
  skip=(--nocfprotection)
elif ! readelf -n "$(gcc -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT, SHSTK'; then
  skip=(--nocfprotection)
  cet_code=1
fi
hardened=1
# Fortify is asked of the compiler: every object of the programs must have been compiled with it at an
# optimising level. hardening-check can only see its effect where a call's buffer size is known at
# compile time; a program whose every fortifiable call writes into a buffer sized at run time has no
# checked call to show ("only unprotected functions found"), which is accepted there alone.
unfortified=$(python3 - "$tree/compile_commands.json" <<'PY'
import json, re, sys
for entry in json.load(open(sys.argv[1])):
    command = entry.get("command") or " ".join(entry["arguments"])
    if "/_deps/" in entry["file"]:
        continue
    if not re.search(r"-D_FORTIFY_SOURCE=[23]\b", command) or not re.search(r"\s-O[23s]\b", command):
        print(entry["file"])
PY
)
if [ -n "$unfortified" ]; then
  echo "package: compiled without -D_FORTIFY_SOURCE at -O2 or above:" >&2
  echo "$unfortified" >&2
  hardened=0
fi
for program in "${programs[@]}"; do
  if report=$(hardening-check "${skip[@]}" "$program"); then
    echo "$report"
  elif grep -q 'Fortify Source functions: no, only unprotected functions found!' <<<"$report" &&
      hardening-check "${skip[@]}" --nofortify "$program" >/dev/null; then
    echo "$report"
    echo "  (fortify: compiled with it; no call has a size known at compile time)"
  else
    echo "$report"
    echo "package: hardening-check finds a protection missing in $program" >&2
    hardened=0
  fi
done
for program in "${programs[@]}"; do
  code=$(objdump -d --no-show-raw-insn "$program")
  # hardening-check only calls stack clash protection unknown when it misses its probe loop: the
  # probes themselves (orq $0x0,(%rsp) after each page of a large frame) must be there.
  if ! grep -qE 'or[q]?[[:space:]]+\$0x0,\(%rsp\)' <<<"$code"; then
    echo "package: $program has no stack clash probes" >&2
    hardened=0
  fi
  if ((cet_code)) && ! grep -q endbr64 <<<"$code"; then
    echo "package: $program has no control-flow markers (endbr64)" >&2
    hardened=0
  fi
done
if ((!hardened)); then
  echo "package: a protection is missing in $deb (see above)" >&2
  exit 1
fi
lint=$(lintian --fail-on error --display-info "$deb") || { echo "$lint"; exit 1; }
echo "$lint"
if grep -q ': hardening-' <<<"$lint"; then
  echo "package: lintian reports missing hardening in $deb (see above)" >&2
  exit 1
fi
echo "== $deb: contents, AppStream metadata, launcher entries, hardening and lintian are fine"

if ((install_check)); then
  installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}' | sort; }
  # A run stopped half-way may have left the package installed.
  if installed | grep -qx lexiscribe; then apt_get remove -y -qq lexiscribe; fi
  before=$(installed)
  apt_get install -y -qq "./$deb"
  /usr/bin/lexiscribe-cli --version
  /usr/bin/lexiscribe --version
  man -w lexiscribe-cli
  man -w lexiscribe
  # What the package pulled in is marked as installed automatically, so that apt's autoremove takes it
  # away after the package; here exactly those packages are removed, and nothing else.
  pulled=$(comm -13 <(echo "$before") <(installed) | grep -vx lexiscribe || true)
  manual=$(comm -12 <(echo "$pulled") <(apt-mark showmanual | sort))
  if [ -n "$manual" ]; then echo "package: installing $deb marked $manual as installed by hand" >&2; exit 1; fi
  apt_get remove -y -qq lexiscribe
  if [ -n "$pulled" ]; then apt_get purge -y -qq $pulled; fi
  # Nothing the package brought stays behind.
  left=0
  while read -r path; do
    if [ -f "/$path" ] || [ -L "/$path" ]; then echo "package: /$path is left after apt-get remove" >&2; left=1; fi
  done < <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print substr($6, 3)}')
  if ((left)) || [ "$(installed)" != "$before" ]; then exit 1; fi
  echo "== $deb installs with apt-get (pulling in $(echo $pulled | wc -w) packages), runs, has its manual"
  echo "   pages, and is removed again with all it pulled in"
fi
