#!/bin/sh
# Manual check in a real Linux host: Debian's Ardour 7 (`apt-get install ardour`, not a CI
# dependency) scans the built bundle, then a headless session on Ardour's dummy audio backend
# puts the plug-in on a stereo track, processes a sine through it, changes parameters, saves,
# reopens and finds the values again. Ardour's own settings and caches go to a scratch folder.
# Values are read from the plug-in's own saved state in the session (python3 decodes it): that is
# what a reopened session restores, over Ardour's copy of the parameter values.
# Then, with Xvfb, xdotool and xwd at hand, Ardour's own window opens that session on a
# private X server, the plug-in's window is opened from the mixer strip, screenshots of it are
# kept in the current folder (ardour-window.png, ardour-presets.png with the preset menu open),
# a knob is moved with the mouse wheel and the bypass clicked, the saved session must hold the
# new values, and the meters in the plug-in's window must change while the transport plays.
# Then a factory preset is chosen from the editor's preset menu, and Undo and Redo are pressed in
# the editor, each followed by a save that must hold the preset's values, the values before it,
# and the preset's again; then the next-preset arrow, B, A and the copy button, each saved and
# found in the session. Positions assume Ardour 7.3's default layout on a 1600 x 1000 screen.
#
# Usage: sh scripts/check-ardour.sh [path/to/Hallmere_2_NUVO.vst3]
set -eu

bundle=$(realpath "${1:-build/Hallmere_2_NUVO.vst3}")
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -d "$bundle" ] || { echo "no bundle at $bundle" >&2; exit 2; }
[ -x "$scanner" ] || { echo "Ardour 7 is not installed (apt-get install ardour)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is missing" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'cleanup' EXIT
cleanup() {
  [ -n "${ardour_pid:-}" ] && kill "$ardour_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
mkdir -p "$scratch/config/ardour7" "$scratch/cache" "$scratch/vst3"
ln -s "$bundle" "$scratch/vst3/Hallmere_2_NUVO.vst3"
cat > "$scratch/config/ardour7/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="plugin-path-vst3" value="$scratch/vst3"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Sine Wave" input-device="" output-device=""
               sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0"
               lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF
touch "$scratch/config/ardour7/.a7"  # no first-run wizard
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"

# The plug-in's state as a session saved it: Ardour's <chunk> of the plug-in is a VST 3 preset
# stream (base64) whose "Comp" entry is the processor's state, 64 little-endian floats: the A/B
# selector, Bypass, then the parameter sets A (ids 2..32) and B (the same ids 31 entries on).
# Prints "name=value" (normalised) for Bypass, the A/B selector and the active set's Decay Time,
# Acoust Wetness, Room Size and Load Preset, for the shell to eval.
cat >"$scratch/state.py" <<'EOF'
import base64, re, struct, sys
session = open(sys.argv[1]).read()
plugin = re.search(r'<Processor [^>]*name="Hallmere 2 NUVO".*?</Processor>', session, re.S).group(0)
data = base64.b64decode(re.search(r'<chunk>([^<]*)</chunk>', plugin).group(1))
assert data[:4] == b'VST3', 'not a VST 3 state'
list_at = struct.unpack_from('<q', data, 40)[0]   # after "VST3", version and the class ID
assert data[list_at:list_at + 4] == b'List', 'no chunk list'
count = struct.unpack_from('<i', data, list_at + 4)[0]
entries = {}
for i in range(count):
    name, offset, size = struct.unpack_from('<4sqq', data, list_at + 8 + 20 * i)
    entries[name] = data[offset:offset + size]
image = struct.unpack('<64f', entries[b'Comp'][:256])
active = 31 if image[0] >= 0.5 else 0
for name, id in (('decay', 4), ('wetness', 5), ('room', 6)):
    print('%s=%.6f' % (name, image[id + active]))
print('bypass=%.6f' % image[1])
print('ab=%.6f' % image[0])
print('loaded=%.6f' % image[31 + active])
EOF
saved_state() { python3 "$scratch/state.py" "$scratch/session/check.ardour"; }
# Whether two numbers agree to 1e-4: near a b
near() { python3 -c "import sys; sys.exit(0 if abs(float('$1') - float('$2')) < 1e-4 else 1)"; }

# The scanner exits 0 even when a bundle fails to load: only its "Found Plugin" line counts.
# Its cache entry is also what the session below reads to find the plug-in.
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f "$scratch/vst3/Hallmere_2_NUVO.vst3" 2>&1 | tee "$scratch/scan.log"
grep -q "Found Plugin: Hallmere 2 NUVO" "$scratch/scan.log" || { echo "SCAN FAILED" >&2; exit 1; }

cat > "$scratch/session.lua" <<EOF
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("Sine Wave")
assert(AudioEngine:start(false) == 0, "audio engine did not start")
Session = create_session("$scratch/session", "check", 48000)
assert(Session, "no session")
local track = Session:new_audio_track(2, 2, nil, 1, "Reverb", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local reverb = ARDOUR.LuaAPI.new_plugin(Session, "Hallmere 2 NUVO", ARDOUR.PluginType.VST3, "")
assert(not reverb:isnil(), "plug-in not created")
assert(track:add_processor_by_index(reverb, 0, nil, true) == 0, "plug-in not added")
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

local function level(what)
  ARDOUR.LuaAPI.usleep(1500000)  -- beyond the meter's fall-back time
  local l = track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
  local r = track:peak_meter():meter_level(1, ARDOUR.MeterType.MeterPeak)
  print(string.format("%-22s L %6.1f dBFS  R %6.1f dBFS", what, l, r))
  -- A long decay fed a steady sine builds up at the room's resonances, to
  -- about +10 dBFS here: the bound only catches silence and runaway levels.
  assert(l == l and r == r and l > -60 and r > -60 and l < 20 and r < 20, "implausible level: " .. what)
  return l, r
end
-- Ardour hands a value to the plug-in with the next block it processes, and the plug-in saves
-- its state as of its last block: a save right after setting values would keep the old ones,
-- and those win over Ardour's own copy when the session is reopened. So blocks run first (the
-- dummy backend's 1024 frames at 48 kHz take 21 ms each).
local function taken()
  ARDOUR.LuaAPI.usleep(500000)
end
-- Host indices: 0 Bypass, 1 Decay Time, 3 Dry/Wet, 7 Room Size.
level("defaults")
ARDOUR.LuaAPI.set_processor_param(reverb, 3, 1.0)
level("wet only")
ARDOUR.LuaAPI.set_processor_param(reverb, 0, 1.0)
local l, r = level("bypassed")
-- Bypassed, the track carries the dummy backend's sine unchanged (-18 dBFS).
assert(math.abs(l + 18) < 0.5 and math.abs(r + 18) < 0.5, "bypass does not pass the input")
ARDOUR.LuaAPI.set_processor_param(reverb, 0, 0.0)
ARDOUR.LuaAPI.set_processor_param(reverb, 1, 0.8)
ARDOUR.LuaAPI.set_processor_param(reverb, 7, 0.25)
level("decay 0.8, size 0.25")
taken()

assert(Session:save_state("", false, false, false, false, false) == 0, "save failed")
close_session()
Session = load_session("$scratch/session", "check")
assert(Session, "session did not reopen")
local reopened = Session:route_by_name("Reverb"):nth_plugin(0)
assert(not reopened:isnil(), "plug-in missing after reopening")
local decay = ARDOUR.LuaAPI.get_processor_param(reopened, 1, true)
local size = ARDOUR.LuaAPI.get_processor_param(reopened, 7, true)
print("reopened: decay", decay, "size", size)
assert(math.abs(decay - 0.8) < 1e-6 and math.abs(size - 0.25) < 1e-6, "values not restored")
-- The window check below starts from defaults, not bypassed.
ARDOUR.LuaAPI.set_processor_param(reopened, 1, 0.5)
ARDOUR.LuaAPI.set_processor_param(reopened, 7, 0.6)
taken()
assert(Session:save_state("", false, false, false, false, false) == 0, "save failed")
close_session()
print("ARDOUR CHECK PASSED")
EOF
ardour7-lua "$scratch/session.lua" 2>&1 | tee "$scratch/session.log"
grep -q "ARDOUR CHECK PASSED" "$scratch/session.log" || { echo "SESSION CHECK FAILED" >&2; exit 1; }
eval "$(saved_state)"
echo "plug-in state saved: decay $decay, room size $room"
near "$decay" 0.5 && near "$room" 0.6 ||
  { echo "SESSION CHECK FAILED: the plug-in's saved state lacks the values set (decay 0.5, room size 0.6)" >&2; exit 1; }

# --- The plug-in's own window in Ardour's GUI -----------------------------------------------
for tool in Xvfb xdotool xwd; do
  command -v $tool >/dev/null || { echo "window check skipped: $tool is missing"; exit 0; }
done
exec 3>"$scratch/displayfd"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for i in $(seq 50); do [ -s "$scratch/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$scratch/displayfd")"
ardour "$scratch/session/check.ardour" >"$scratch/ardour.log" 2>&1 &
ardour_pid=$!

wait_window() {  # name, seconds
  for i in $(seq $(($2 * 2))); do
    w=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.5
  done
  return 1
}
shot() { xwd -root -silent >"$1"; }
# Pixels that differ between two screenshots inside a box (x y w h), and an xwd file as PNG.
cat >"$scratch/xwd.py" <<'EOF'
import struct, sys, zlib
def load(p):
    d = open(p, 'rb').read(); h = struct.unpack('>25I', d[:100])
    return d, h[0] + h[19] * 12, h[4], h[5], h[12]
def px(img, x, y):
    d, off, w, h, bpl = img; i = off + y * bpl + 4 * x
    return d[i + 2], d[i + 1], d[i]
if sys.argv[1] == 'diff':
    a, b = load(sys.argv[2]), load(sys.argv[3])
    x0, y0, w, h = map(int, sys.argv[4:8])
    print(sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
              if sum(abs(p - q) for p, q in zip(px(a, x, y), px(b, x, y))) > 24))
else:
    img = load(sys.argv[2]); x0, y0, w, h = map(int, sys.argv[4:8])
    rows = b''.join(b'\0' + b''.join(bytes(px(img, x, y)) for x in range(x0, x0 + w)) for y in range(y0, y0 + h))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    open(sys.argv[3], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                                  + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
EOF

main=$(wait_window "check - Ardour" 60) || { echo "WINDOW CHECK FAILED: Ardour's window did not open" >&2; exit 1; }
sleep 3
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+m            # the mixer
sleep 2
xdotool mousemove 334 206 click --repeat 2 --delay 80 1   # the plug-in in the strip's processor box
plugin=$(wait_window "Reverb: Hallmere 2 NUVO" 20) || {
  echo "WINDOW CHECK FAILED: the plug-in's window did not open" >&2; exit 1; }
sleep 2
eval "$(xdotool getwindowgeometry --shell "$plugin")"
ex=$X; ey=$((Y + HEIGHT - 475))   # the editor fills the bottom of Ardour's plug-in window
shot "$scratch/open.xwd"
python3 "$scratch/xwd.py" png "$scratch/open.xwd" ardour-window.png "$X" "$Y" "$WIDTH" "$HEIGHT"
echo "screenshot of the plug-in's window: $(pwd)/ardour-window.png"

xdotool key --window "$main" space          # the transport plays
sleep 2
shot "$scratch/playing1.xwd"
xdotool mousemove $((ex + 388)) $((ey + 256)) click 4 click 4 click 4   # Room Size knob, wheel up
sleep 1
xdotool mousemove $((ex + 170)) $((ey + 15)) click 1                    # Bypass
sleep 2
shot "$scratch/playing2.xwd"
meters_in=$(python3 "$scratch/xwd.py" diff "$scratch/playing1.xwd" "$scratch/playing2.xwd" "$ex" $((ey + 30)) 32 445)
meters_out=$(python3 "$scratch/xwd.py" diff "$scratch/playing1.xwd" "$scratch/playing2.xwd" $((ex + 532)) $((ey + 30)) 32 445)
echo "meter pixels changed while playing: in $meters_in, out $meters_out"
xdotool key --window "$main" space
save() { xdotool key --window "$main" ctrl+s; sleep 3; eval "$(saved_state)"; }
save
echo "saved after the mouse: Room Size $room (was 0.6), Bypass $bypass"
python3 -c "import sys; sys.exit(0 if float('$room') > 0.61 and float('$bypass') == 1 and $meters_in + $meters_out > 500 else 1)" ||
  { echo "WINDOW CHECK FAILED" >&2; exit 1; }

# Edits of parameters that Ardour does not list (Load Preset, Undo, Redo) must reach the
# processor too. "Wet Hall" is Decay 4 s, Wetness 90 %, Room 25 m: normalised 0.625, 0.9, 1.
before="$decay $wetness $room"
preset="0.625000 0.900000 1.000000"
failed=""
expect() {  # step, expected "decay wetness room"
  save
  echo "saved after $1: Decay $decay, Wetness $wetness, Room Size $room (expected $2)"
  set -- "$1" $2
  near "$decay" "$2" && near "$wetness" "$3" && near "$room" "$4" || failed="$failed, $1"
}
xdotool mousemove $((ex + 163)) $((ey + 55)) click 1     # the preset menu (at "Default")
sleep 1
# The list opens with its current entry over the menu; 28 entries of 18 pixels do not fit the
# window, so it starts at the window's top (4 pixels and 4 of padding): entry 3 is "Wet Hall".
shot "$scratch/menu.xwd"
python3 "$scratch/xwd.py" png "$scratch/menu.xwd" ardour-presets.png "$X" "$Y" "$WIDTH" "$HEIGHT"
xdotool mousemove $((ex + 163)) $((ey + 4 + 4 + 3 * 18 + 9)) click 1
sleep 2
expect "choosing Wet Hall" "$preset"
xdotool mousemove $((ex + 388)) $((ey + 15)) click 1     # Undo
sleep 2
expect "Undo" "$before"
xdotool mousemove $((ex + 413)) $((ey + 15)) click 1     # Redo
sleep 2
expect "Redo" "$preset"

# The preset arrows, the A/B switch and the copy button. Preset 4 is "Dry Hall"; set B still holds
# the defaults (Decay 1 s = 0.375, Wetness 15 %); copying A to B switches to B.
expect_set() {  # step, expected "A/B selector, Load Preset, Decay"
  save
  echo "saved after $1: A/B $ab, Load Preset $loaded, Decay $decay (expected $2)"
  set -- "$1" $2
  near "$ab" "$2" && near "$loaded" "$3" && near "$decay" "$4" || failed="$failed, $1"
}
xdotool mousemove $((ex + 266)) $((ey + 55)) click 1     # Next Preset
sleep 2
dry_hall=$(python3 -c "print('%.6f' % (4 / 27))")
save
dry_decay=$decay
expect_set "Next Preset" "0 $dry_hall $dry_decay"
near "$dry_decay" 0.625 && failed="$failed, Next Preset (Decay still Wet Hall's)"
xdotool mousemove $((ex + 488)) $((ey + 15)) click 1     # B
sleep 2
expect_set "B" "1 0 0.375"
xdotool mousemove $((ex + 438)) $((ey + 15)) click 1     # A
sleep 2
expect_set "A" "0 $dry_hall $dry_decay"
xdotool mousemove $((ex + 463)) $((ey + 15)) click 1     # copy A to B
sleep 2
expect_set "copy to B" "1 $dry_hall $dry_decay"
[ -z "$failed" ] || { echo "WINDOW CHECK FAILED: the saved session lacks the editor's edit after ${failed#, }" >&2; exit 1; }
echo "ARDOUR WINDOW CHECK PASSED"
