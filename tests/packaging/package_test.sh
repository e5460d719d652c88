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

depends=$(dpkg-deb -f "$game" Depends)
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

# The game's dependencies are the dependency scan's of its programs and plug-ins: every
# library a program or plug-in of the package opens, when it starts or on first use (a
# window and text, sound, a transfer), comes from a package the game depends on, with a
# version. The loader reports what it opens and who asked for it.
for plugin in novel-window novel-media novel-network; do
  [[ -f $root/usr/lib/novel/$plugin.so ]] || fail "package lacks /usr/lib/novel/$plugin.so"
done
opened=$scratch/opened
mkdir -p "$opened"
# Text drawn, the intro's movie and music decoded, and a login sent to a closed port.
cat > "$scratch/text-script" <<EOF
set firstName text Ann
set lastName text Lee
frames 400
load Main_Menu
frames 5
click OnClickLogin
frames 5
type AuthUsername kim
type AuthPassword lantern-night-7
click OnClickSubmitLogin
frames 30
screenshot $scratch/shot.png
quit
EOF
LD_DEBUG=files LD_DEBUG_OUTPUT=$opened/headless "$root/usr/bin/novel" run --headless --render --size 640x360 \
  --data "$scratch/data2" --service http://127.0.0.1:9 --script "$scratch/text-script" > "$scratch/events2" 2>&1 \
  || { cat "$scratch/events2"; fail "installed novel run with text failed"; }
LD_DEBUG=files LD_DEBUG_OUTPUT=$opened/lint "$root/usr/bin/novel" lint --content "$root/usr/share/novel/content" \
  > /dev/null 2>&1 || fail "installed lint failed"
if [[ -n ${DISPLAY:-} ]]; then
  LD_DEBUG=files LD_DEBUG_OUTPUT=$opened/window NOVEL_WINDOW_MEASURE=2 "$root/usr/bin/novel" --data "$scratch/data3" \
    --size 640x360 > /dev/null 2>&1 || fail "installed window failed"
fi
# Sonames opened by the package's own files ("file=NAME [0];  needed by|dynamically loaded by FILE").
sonames=$(grep -h -E "file=[^ ]+ \[0\];  (needed|dynamically loaded) by $root/" "$opened"/* \
  | sed -E 's/.*file=([^ ]+) .*/\1/' | sort -u)
for plugin in novel-window novel-media novel-network; do
  grep -qx "$root/usr/lib/novel/$plugin.so" <<<"$sonames" || fail "the runs never opened $plugin.so: $sonames"
done
while read -r soname; do
  [[ $soname == $root/* ]] && continue
  # The speech service's client is opened when present, and only recommended.
  if [[ $soname == libspeechd.so.* ]]; then
    [[ $(dpkg-deb -f "$game" Recommends) == *speech-dispatcher* ]] || fail "game does not recommend speech-dispatcher"
    continue
  fi
  path=$(ldconfig -p | awk -v s="$soname" '$1 == s && !p { p = $NF } END { print p }')
  [[ -n $path ]] || fail "$soname is not installed here"
  package=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | sed -n '1s/:.*//p') \
    || package=$(dpkg -S "$path" | sed -n '1s/:.*//p')
  [[ -n $package ]] || fail "no package holds $soname"
  [[ ", $depends" == *", $package ("* ]] || fail "game Depends lacks $package (for $soname) with a version: $depends"
done <<<"$sonames"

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
