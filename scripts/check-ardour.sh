#!/bin/sh
# Manual check in a real Linux host: Debian's Ardour 7 (`apt-get install ardour`, not a CI
# dependency) scans the built bundle, then a headless session on Ardour's dummy audio backend
# puts the plug-in on a stereo track, processes a sine through it, changes parameters, saves,
# reopens and finds the values again. Ardour's own settings and caches go to a scratch folder.
#
# Usage: sh scripts/check-ardour.sh [path/to/Hallmere_2_NUVO.vst3]
set -eu

bundle=$(realpath "${1:-build/Hallmere_2_NUVO.vst3}")
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -d "$bundle" ] || { echo "no bundle at $bundle" >&2; exit 2; }
[ -x "$scanner" ] || { echo "Ardour 7 is not installed (apt-get install ardour)" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config/ardour7" "$scratch/cache" "$scratch/vst3"
ln -s "$bundle" "$scratch/vst3/Hallmere_2_NUVO.vst3"
cat > "$scratch/config/ardour7/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="plugin-path-vst3" value="$scratch/vst3"/>
  </Config>
</Ardour>
EOF
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"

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
close_session()
print("ARDOUR CHECK PASSED")
EOF
ardour7-lua "$scratch/session.lua" 2>&1 | tee "$scratch/session.log"
grep -q "ARDOUR CHECK PASSED" "$scratch/session.log" || { echo "SESSION CHECK FAILED" >&2; exit 1; }
