#!/usr/bin/env bash
# The Debian packages as a player and a host would get them: built by CPack from this
# build, unpacked into a scratch root, the game run headless from there (its content
# found through the installed layout), and the desktop entry, metainfo, manual pages and
# the packages themselves checked with Debian's own validators.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
game=$scratch/out/novel_${version}_${arch}.deb
server=$scratch/out/novel-server_${version}_${arch}.deb
[[ -f $game ]] || fail "no $game"
[[ -f $server ]] || fail "no $server"

# Dependencies come from the binaries' own libraries, and from the list of those the game
# opens itself on first use.
depends=$(dpkg-deb -f "$game" Depends)
for library in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libcurl4 libfontconfig1 libharfbuzz0b libfribidi0; do
  [[ $depends == *$library* ]] || fail "game Depends lacks $library: $depends"
done
[[ $(dpkg-deb -f "$server" Depends) == *libsodium* ]] || fail "server Depends lacks libsodium"
dpkg-deb -I "$server" conffiles | grep -qx /etc/nginx/sites-available/novel-server || fail "nginx site is not a conffile"

root=$scratch/root
dpkg-deb -x "$game" "$root"
dpkg-deb -x "$server" "$root"
for f in usr/bin/novel usr/bin/novel-game usr/bin/novel-lint usr/bin/novel-content usr/bin/novel-server \
         usr/share/novel/content/Resources/XML/main.xml \
         usr/share/applications/novel.desktop usr/share/metainfo/org.example.novel.metainfo.xml \
         usr/share/icons/hicolor/64x64/apps/novel.png usr/share/icons/hicolor/128x128/apps/novel.png \
         usr/share/icons/hicolor/256x256/apps/novel.png \
         usr/share/man/man6/novel.6.gz usr/share/man/man1/novel-content.1.gz usr/share/man/man8/novel-server.8.gz \
         lib/systemd/system/novel-server.service etc/nginx/sites-available/novel-server; do
  [[ -e $root/$f ]] || fail "package lacks /$f"
done

# The installed game plays from its installed content, with no --content.
printf 'frames 30\nquit\n' > "$scratch/script"
"$root/usr/bin/novel" run --headless --data "$scratch/data" --script "$scratch/script" > "$scratch/events" 2>&1 \
  || { cat "$scratch/events"; fail "installed novel run failed"; }
grep -q '"event":"scene","name":"Main_Splash"' "$scratch/events" || { cat "$scratch/events"; fail "no splash scene"; }
grep -q '"event":"quit"' "$scratch/events" || fail "no quit event"
"$root/usr/bin/novel" lint --content "$root/usr/share/novel/content" > "$scratch/lint" 2>&1 \
  || { cat "$scratch/lint"; fail "installed lint failed on the installed content"; }

desktop-file-validate "$root/usr/share/applications/novel.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.novel.metainfo.xml" || fail "metainfo"
for page in "$root"/usr/share/man/man*/*.gz; do
  warnings=$(man -l --warnings=w -E UTF-8 "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "manual page $(basename "$page"): $warnings"
done
unit=$root/lib/systemd/system/novel-server.service
for setting in DynamicUser=yes StateDirectory=novel-server StateDirectoryMode=0700 ProtectSystem=strict NoNewPrivileges=yes; do
  grep -qx "$setting" "$unit" || fail "unit lacks $setting"
done
grep -q '^WantedBy=' "$unit" || fail "unit has no [Install] target"

if command -v lintian >/dev/null; then
  lintian "$game" "$server" > "$scratch/lintian" 2>&1 || true
  if grep -q '^E:' "$scratch/lintian"; then cat "$scratch/lintian"; fail "lintian errors"; fi
fi
echo "packages pass"
