#!/usr/bin/env bash
# Installs what the web build needs from Debian: emscripten, a browser for
# the page tests, and deb-src entries for the libraries built for wasm from
# Debian's own sources. Quiet when everything is there.
set -euo pipefail
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# tcl and a native compiler generate the SQLite amalgamation; the fonts are packed into the page.
packages=(emscripten binaryen dpkg-dev build-essential cmake tcl chromium nlohmann-json3-dev python3 fonts-quicksand
          fonts-dejavu-core)
missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done

# Source entries mirror the binary ones already configured, so the sources
# match the libraries the desktop build links.
src_list=/etc/apt/sources.list.d/tarnel-deb-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  tmp=$(mktemp)
  python3 - "$tmp" <<'PY'
import glob, sys
out = []
for path in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    for stanza in open(path).read().split('\n\n'):
        lines = [l for l in stanza.splitlines() if l.strip() and not l.lstrip().startswith('#')]
        fields = dict(l.split(':', 1) for l in lines if ':' in l and not l[0].isspace())
        types = fields.get('Types', '').split()
        if 'deb' in types and 'debian' in fields.get('URIs', ''):
            out.append('\n'.join(('Types: deb-src' if l.startswith('Types:') else l) for l in lines))
try:
    for line in open('/etc/apt/sources.list'):
        if line.startswith('deb ') and 'debian' in line:
            out.append(line.replace('deb ', 'deb-src ', 1).strip())
except FileNotFoundError:
    pass
open(sys.argv[1], 'w').write('\n\n'.join(out) + '\n')
PY
  $sudo install -m 644 "$tmp" "$src_list"
  rm -f "$tmp"
  need_update=1
fi

[ ${#missing[@]} -eq 0 ] && [ $need_update -eq 0 ] && exit 0
[ ${#missing[@]} -gt 0 ] && echo "Installing missing packages: ${missing[*]}"
$sudo apt-get update -qq
[ ${#missing[@]} -gt 0 ] && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
exit 0
