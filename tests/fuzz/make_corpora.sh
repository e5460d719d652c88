#!/usr/bin/env bash
# Writes a seed corpus for every fuzz target into OUT/<target>/, from the demo content
# in CONTENT (its story files) and from small samples of each input kind.
#   tests/fuzz/make_corpora.sh OUT CONTENT
set -euo pipefail
out=$1
content=$2
xml="$content/Resources/XML"
if ! ls "$xml"/*.xml >/dev/null 2>&1; then
  echo "make_corpora: no story files in $xml" >&2
  exit 1
fi

seed() { # seed TARGET NAME TEXT
  mkdir -p "$out/$1"
  printf '%s' "$3" >"$out/$1/$2"
}
bytes() { # bytes TARGET NAME PRINTF-FORMAT (for bytes a shell word cannot hold)
  mkdir -p "$out/$1"
  printf "$3" >"$out/$1/$2"
}

# Story files: the index, and a spread of chapters (every one is large and alike).
mkdir -p "$out/story_readers_fuzz"
cp "$xml/main.xml" "$out/story_readers_fuzz/"
ls "$xml"/chapter_*.xml | awk 'NR % 8 == 1' | head -n 12 | xargs -I{} cp {} "$out/story_readers_fuzz/"
bytes story_readers_fuzz bom-utf16 '\xff\xfe<\x00a\x00/\x00>\x00'
seed story_readers_fuzz broken '<Game><gameID>x</gameID><Route><routeID>1'
seed story_readers_fuzz entities '<!DOCTYPE g [<!ENTITY a "[x] &b;"><!ENTITY b "y">] ><g>&a; &amp &b;</g>tail<g/>'
bytes story_readers_fuzz cr-lines '<g>\r<a>1</a>\r<b>2</b>\r</g>\r'

# Lint's encoding check: the story files, and files in the other encodings it reads.
mkdir -p "$out/text_encoding_fuzz"
cp "$xml/main.xml" "$out/text_encoding_fuzz/"
bytes text_encoding_fuzz utf16-no-mark '<\x00a\x00/\x00>\x00'
bytes text_encoding_fuzz utf32-mark '\xff\xfe\x00\x00<\x00\x00\x00a\x00\x00\x00>\x00\x00\x00'
seed text_encoding_fuzz latin1 '<?xml version="1.0" encoding="ISO-8859-1"?><a>café</a>'

# Save records: a whole one, and shapes a damaged file or a hostile cloud copy may hold.
seed save_record_fuzz whole '{"format":1,"savedAt":1767225600,"chapter":41,"series":294,"scene":64684,"route":"Sorei","chapterTitle":"The Lantern Town","words":"The little train","points":{"values":[2,1],"chapters":[41,41],"story":5},"forced":{"chapter":0,"series":0,"scene":0},"music":101,"play":{"log":["a"],"lines":[]}}'
seed save_record_fuzz newer '{"format":99}'
seed save_record_fuzz huge-id '{"format":1,"savedAt":0,"chapter":99999999999,"series":1,"scene":1}'

# The game settings file: the demo's own, and the shapes its readers must survive.
mkdir -p "$out/settings_file_fuzz"
cp "$content/Resources/game_settings.json" "$out/settings_file_fuzz/demo.json"
seed settings_file_fuzz kinds '{"serviceUrl":7,"autoLoginMailDomain":null,"links":{"infoLink":["x"],"youtubeLink":"https://v.example"}}'
seed settings_file_fuzz huge-number '{"serviceUrl":"https://a.example","n":1e999}'
seed settings_file_fuzz not-object '["serviceUrl","https://a.example"]'
seed settings_file_fuzz cut '{"links":{"infoLink":"https://i.exa'

# Ogg clips: two of the demo's, one cut inside a page and one cut between pages.
mkdir -p "$out/ogg_pages_fuzz"
ls "$content/Resources/AudioClips"/*.ogg | head -n 2 | xargs -I{} cp {} "$out/ogg_pages_fuzz/"
first_clip=$(ls "$content/Resources/AudioClips"/*.ogg | head -n 1)
head -c 3000 "$first_clip" >"$out/ogg_pages_fuzz/cut-in-a-page"
head -c 58 "$first_clip" >"$out/ogg_pages_fuzz/first-page-only"
bytes ogg_pages_fuzz header-only 'OggS\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff'

# Integer arrays: a tag byte 1 and four little-endian bytes an element.
b64() { printf "$1" | base64 -w0; }
seed prefs_x_fuzz empty "$(b64 '\x01')"
seed prefs_x_fuzz one "$(b64 '\x01\x07\x00\x00\x00')"
seed prefs_x_fuzz negative "$(b64 '\x01\xff\xff\xff\xff\x00\x00\x00\x80')"
seed prefs_x_fuzz float-tag "$(b64 '\x00\x00\x00\x80\x3f')"
seed prefs_x_fuzz cut "$(b64 '\x01\x01\x02')"
seed prefs_x_fuzz not-base64 'AQ*=='

# Read-scenes texts: per chapter a list of scene id ranges.
seed read_scene_ranges_fuzz plain '41:65524-65530,65540;44:1-3'
seed read_scene_ranges_fuzz past-the-top '41:2147483600-2147483647'
seed read_scene_ranges_fuzz damaged '41:1-3,x,9-2,5;oops;44:-4,12;:3;45:1-999999999'
seed read_scene_ranges_fuzz overlapping '42:100002-200002,1-100001,7;42:50-60'

# Login answers and cloud-save arrays.
seed profile_json_fuzz login '{"userid":42,"company":"","country":7,"billing_zip":"1010","active":"1","session_token":"0123abcd"}'
seed profile_json_fuzz failed '{"userid":0}'
seed profile_json_fuzz numbers '{"userid":"12","zip":1010,"latitude":48.2,"default_currency":1e3}'
seed profile_json_fuzz array '[{"userid":1}]'
seed key_value_json_fuzz pairs '[{"user_id":1,"game_id":13,"key":"GamePoints","value":"AQcAAAA="},{"key":"k","value":2}]'
seed key_value_json_fuzz mixed '[1,"x",{"value":"v"},{"key":"","value":"v"},{"key":"k","value":true}]'
seed key_value_json_fuzz object '{"key":"k","value":"v"}'
seed key_value_json_fuzz closer '[]} , {"array": ['

# Headless scripts: every command once.
seed script_fuzz all "$(cat <<'SCRIPT'
# every command
frames 3
wait 0.5
click onStartGameClick
key down Escape
key up Space
key press Return
type NameField Ada Lovelace
slide MusicVolume 0.25
toggle Fullscreen on
set GamePoints int -4
set Volume float 1.5e-1
set PlayerName text Ada
load MainMenu
inspect GameController
screenshot shot.png
prefs
quit
SCRIPT
)"
seed script_fuzz errors "$(printf 'frames -1\nwait soon\r\nclick\n\tkey sideways A\n')"

# Service input: forms, request targets and headers; for the service target the first
# byte picks the operation (0 login, 1 register, 2 forgotten password, 3 reset page,
# 4 reset, 5 save, 6 fetch).
seed form_fields_fuzz login 'username=fuzz&password=secret12'
seed form_fields_fuzz escapes 'first_name=%C3%89mile&last_name=B+C&email=a%40b.example&x=%zz'
seed form_fields_fuzz route '/?/ApiUsers/getGameDataByGame/42/13&x=1'
seed form_fields_fuzz reset '/?/ApiUsers/resetPassword/0123456789abcdef'
seed form_fields_fuzz bearer 'Bearer 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef'
seed form_fields_fuzz listen '[::1]:8080'
bytes account_service_fuzz login '\x00username=fuzz&password=secret12'
seed account_service_fuzz register "$(printf '\x01')first_name=A&last_name=B&email=c%40d.example&username=other&password=secret34&newsletter=1&user_group_id=2"
seed account_service_fuzz forgot "$(printf '\x02')email=a%40b.example"
seed account_service_fuzz page "$(printf '\x03')0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
seed account_service_fuzz reset "$(printf '\x04')token=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef&password=newsecret"
seed account_service_fuzz save "$(printf '\x05')user_id=1&game_id=13&key=GamePoints&value=AQcAAAA%3D"
seed account_service_fuzz fetch "$(printf '\x06')1/13"
