#!/bin/sh
# Manual check in a real Linux host: Debian's Ardour 7 (`apt-get install ardour`, not a CI
# dependency) scans the built bundle, then a headless session on Ardour's dummy audio backend
# puts the plug-in on a stereo track, processes a sine through it, changes parameters, saves,
# reopens and finds the values again. Ardour's own settings and caches go to a scratch folder.
# Values are read from the plug-in's own saved state in the session (python3 decodes it): that is
# what a reopened session restores, over Ardour's copy of the parameter values. Further headless
# runs deactivate and activate the plug-in and switch its track inactive and active again (with
# the transport rolling and stopped), and save Decay Time at 0.8, reopen, reset it through Ardour's
# control to its default and find the default in the saved state. A copy of the session then gets
# seven more stereo tracks, each with the plug-in (wet only, the longest decay), and while the
# transport rolls every instance is deactivated and activated three times (Ardour 7.3 does part of
# it on its process threads): every track must then play at a plausible level and carry the
# reverb's tail once its input is cut, and the saved session must hold each instance's values.
# Then, with Xvfb, xdotool and xwd at hand, Ardour's own window opens the one-track session on a
# private X server, the plug-in's window is opened from the mixer strip, screenshots of it are
# kept in the current folder (ardour-window.png, ardour-presets.png with the preset menu open),
# a knob is moved with the mouse wheel and the bypass clicked, the saved session must hold the
# new values, and the meters in the plug-in's window must change while the transport plays.
# Then a factory preset is chosen from the editor's preset menu, and Undo and Redo are pressed in
# the editor, each followed by a save that must hold the preset's values, the values before it,
# and the preset's again; then the next-preset arrow, B, A and the copy button, each saved and
# found in the session. Last the track is made inactive from its mixer strip (Ardour then runs no
# block), "Wet Hall" chosen in the editor and saved, Ardour quit and the session reopened headless:
# the preset must be in both saved states and in the values Ardour reads (ardour-inactive.png shows
# the screen). Reopened in Ardour's window, the next-preset arrow on the still inactive track, then
# the previous-preset arrow on the track made active again while the transport plays, must each be
# saved (ardour-reopened.png). Finally Ardour's window opens the session of eight tracks with the
# first track's plug-in window: a Lua hook put in Ardour's config folder deactivates and activates
# every instance three times while the transport plays, and the meters must then follow Bypass
# switched off (ardour-tracks.png). Positions assume Ardour 7.3's default layout on a 1600 x 1000
# screen.
# A thread-logging build (cmake -DHALLMERE_LOG_CALL_THREADS=ON) gets, at the end, a summary of the
# threads each processor call came on: in the scanner, the headless sessions, the headless session
# of eight tracks, Ardour's window and Ardour's window on eight tracks, with the process threads
# that setActive and setProcessing came on. Such a build fails the check when the exchange queue
# was opened or closed on another thread than the process's main one.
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
  status=$?
  [ -n "${ardour_pid:-}" ] && kill "$ardour_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  if [ -f "$scratch/threads.py" ] && ! thread_summary; then
    echo "THREAD CHECK FAILED: the exchange queue was opened or closed on a thread other than the main thread" >&2
    status=1
  fi
  rm -rf "$scratch"
  exit $status
}
mkdir -p "$scratch/config/ardour7" "$scratch/cache" "$scratch/data" "$scratch/vst3"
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
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data"

# The plug-in's state as a session saved it: Ardour's <chunk> of the plug-in is a VST 3 preset
# stream (base64) whose "Comp" entry is the processor's state, 64 little-endian floats: the A/B
# selector, Bypass, then the parameter sets A (ids 2..32) and B (the same ids 31 entries on).
# Prints "name=value" (normalised) for Bypass, the A/B selector and the active set's Decay Time,
# Acoust Wetness, Room Size and Load Preset, for the shell to eval: of the first instance in the
# session file, or of the first on the track named.
cat >"$scratch/state.py" <<'EOF'
import base64, re, struct, sys
session = open(sys.argv[1]).read()
track = r'<Route [^>]* name="%s".*?' % re.escape(sys.argv[2]) if len(sys.argv) > 2 else ''
plugin = re.search(track + r'<Processor [^>]*name="Hallmere 2 NUVO".*?</Processor>', session, re.S).group(0)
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
saved_state() { python3 "$scratch/state.py" "${1:-$scratch/session/check.ardour}" ${2:+"$2"}; }  # [session file [track]]
# Whether two numbers agree to 1e-4: near a b
near() { python3 -c "import sys; sys.exit(0 if abs(float('$1') - float('$2')) < 1e-4 else 1)"; }
# Whether two lists of numbers agree to 1e-4: matches "a1 a2 ..." "b1 b2 ..."
matches() { python3 -c "import sys; a, b = '$1'.split(), '$2'.split(); sys.exit(0 if len(a) == len(b) and all(abs(float(x) - float(y)) < 1e-4 for x, y in zip(a, b)) else 1)"; }

# A thread-logging build (HALLMERE_LOG_CALL_THREADS) prints "hallmere-thread <call> tid=.. main=..
# name=.." the first time each call comes on a thread; at the end the logs are summed up per call,
# with the process threads (those that ran blocks) that setActive and setProcessing came on.
# Opening and closing the exchange queue sends messages to the controller and sets timers of the
# host's run loop: either on another thread than the process's main one fails the check.
cat >"$scratch/threads.py" <<'EOF'
import re, sys
calls = ['initialize', 'setupProcessing', 'setActive', 'setProcessing', 'process', 'getState', 'setState', 'notify',
         'openExchangeQueue', 'closeExchangeQueue']
threads = {}  # call: {(log, tid, on the main thread, name)}
for path in sys.argv[2:]:
    try:
        text = open(path, errors='replace').read()
    except OSError:
        continue
    for call, tid, main, name in re.findall(r'^hallmere-thread (\S+) tid=(\d+) main=([01]) name=(.*)$', text, re.M):
        threads.setdefault(call, set()).add((path, tid, main == '1', name.strip()))
def names(seen):  # main thread first
    return sorted({(not main, name) for path, tid, main, name in seen})
print("threads of the processor's calls, %s:" % sys.argv[1])
for call in calls + sorted(set(threads) - set(calls)):
    where = ', '.join('%s thread "%s"' % ('other' if other else 'main', name) for other, name in names(threads.get(call, ())))
    print('  %-18s %s' % (call, where or 'not called'))
blocks = {(path, tid) for path, tid, main, name in threads.get('process', ())}
for call in ('setActive', 'setProcessing'):
    on = names(thread for thread in threads.get(call, ()) if thread[:2] in blocks)
    print('  %s on process threads: %s' % (call, ', '.join('"%s"' % name for other, name in on) or 'none'))
wrong = [call for call in ('openExchangeQueue', 'closeExchangeQueue')
         if any(not main for path, tid, main, name in threads.get(call, ()))]
for call in wrong:
    print('  FAULT: %s came on a thread other than the main thread' % call)
sys.exit(1 if wrong else 0)
EOF
thread_summary() {  # fails when a log shows the exchange queue opened or closed off the main thread
  grep -aq hallmere-thread "$bundle/Contents/x86_64-linux/Hallmere_2_NUVO.so" || return 0
  queue_fault=0
  python3 "$scratch/threads.py" "the scanner" "$scratch/scan.log" || queue_fault=1
  python3 "$scratch/threads.py" "headless sessions (ardour7-lua)" "$scratch"/session*.log || queue_fault=1
  if [ -f "$scratch/tracks.log" ]; then
    python3 "$scratch/threads.py" "the headless session of eight tracks" "$scratch/tracks.log" || queue_fault=1
  fi
  if [ -f "$scratch/ardour.log" ]; then
    python3 "$scratch/threads.py" "Ardour's window" "$scratch/ardour.log" "$scratch/ardour-reopened.log" || queue_fault=1
  fi
  if [ -f "$scratch/ardour-tracks.log" ]; then
    python3 "$scratch/threads.py" "Ardour's window on eight tracks" "$scratch/ardour-tracks.log" || queue_fault=1
  fi
  return $queue_fault
}

# The scanner exits 0 even when a bundle fails to load: only its "Found Plugin" line counts.
# Its cache entry is also what the session below reads to find the plug-in.
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f "$scratch/vst3/Hallmere_2_NUVO.vst3" 2>&1 | tee "$scratch/scan.log"
grep -q "Found Plugin: Hallmere 2 NUVO" "$scratch/scan.log" || { echo "SCAN FAILED" >&2; exit 1; }

# Lua helpers of every headless run.
cat > "$scratch/helpers.lua" <<'EOF'
-- Ardour hands a value to the plug-in with the next block it processes, and the plug-in saves
-- its state as of its last block: a save right after setting values would keep the old ones,
-- and those win over Ardour's own copy when the session is reopened. So blocks run first (the
-- dummy backend's 1024 frames at 48 kHz take 21 ms each).
function taken()
  ARDOUR.LuaAPI.usleep(500000)
end
-- The peak levels of the tracks listed, printed once the meters settled; they must lie above
-- floor (default -60 dBFS). Returns the first track's.
function level(what, tracks, floor)
  ARDOUR.LuaAPI.usleep(1500000)  -- beyond the meter's fall-back time
  local first_l, first_r
  for _, track in ipairs(tracks) do
    local l = track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
    local r = track:peak_meter():meter_level(1, ARDOUR.MeterType.MeterPeak)
    print(string.format("%-22s %-8s L %6.1f dBFS  R %6.1f dBFS", what, track:name(), l, r))
    -- A long decay fed a steady sine builds up at the room's resonances, to
    -- about +10 dBFS here: the bound only catches silence and runaway levels.
    assert(l == l and r == r and l > (floor or -60) and r > (floor or -60) and l < 20 and r < 20,
           "implausible level: " .. what .. " on " .. track:name())
    if not first_l then first_l, first_r = l, r end
  end
  return first_l, first_r
end
EOF
cat > "$scratch/session.lua" <<EOF
dofile("$scratch/helpers.lua")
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

-- Host indices: 0 Bypass, 1 Decay Time, 3 Dry/Wet, 7 Room Size.
level("defaults", {track})
ARDOUR.LuaAPI.set_processor_param(reverb, 3, 1.0)
level("wet only", {track})
ARDOUR.LuaAPI.set_processor_param(reverb, 0, 1.0)
local l, r = level("bypassed", {track})
-- Bypassed, the track carries the dummy backend's sine unchanged (-18 dBFS).
assert(math.abs(l + 18) < 0.5 and math.abs(r + 18) < 0.5, "bypass does not pass the input")
ARDOUR.LuaAPI.set_processor_param(reverb, 0, 0.0)
ARDOUR.LuaAPI.set_processor_param(reverb, 1, 0.8)
ARDOUR.LuaAPI.set_processor_param(reverb, 7, 0.25)
level("decay 0.8, size 0.25", {track})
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

# Each further headless step reopens the session (or another session "check", in the folder
# headless names) in a run of its own (its output in $scratch/<step>.log), after this start.
cat >"$scratch/prelude.lua" <<EOF
local print_buffered = print
function print(...) print_buffered(...) io.stdout:flush() end  -- in order with the plug-in's stderr
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("Sine Wave")
assert(AudioEngine:start(false) == 0, "audio engine did not start")
Session = load_session(session_folder, "check")
assert(Session, "session did not reopen")
dofile("$scratch/helpers.lua")
function save() assert(Session:save_state("", false, false, false, false, false) == 0, "save failed") end
function roll(on)
  if on then
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  else
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  end
  for i = 1, 100 do
    if Session:transport_rolling() == on then break end
    ARDOUR.LuaAPI.usleep(20000)
  end
  assert(Session:transport_rolling() == on, "the transport did not " .. (on and "start" or "stop"))
end
EOF
# Ardour 7.3 sometimes hangs in close_session (joining its process threads), after all else is done.
headless() {  # step [session folder]: runs $scratch/<step>.lua after the prelude
  { echo "session_folder = \"${2:-$scratch/session}\""; cat "$scratch/prelude.lua" "$scratch/$1.lua"; } >"$scratch/$1-run.lua"
  timeout 180 ardour7-lua "$scratch/$1-run.lua" 2>&1 | tee "$scratch/$1.log"
}

# The plug-in deactivated and activated, and its track made inactive and active again, while the
# transport rolls (the calls a thread-logging build reports). Ardour 7.3 changes a track's activity
# only while the transport stands still: the script says whether it did, then switches it stopped.
# Then Decay Time is saved at 0.8; reopened, it is reset through Ardour's control to its default
# (normal(), what Ardour's own reset uses) and saved: the plug-in's saved state must hold it.
cat >"$scratch/session-threads.lua" <<EOF
local track = Session:route_by_name("Reverb")
local reverb = track:nth_plugin(0)
roll(true)
reverb:deactivate()
taken()
reverb:activate()
taken()
track:set_active(false, nil)
print("track inactive while the transport rolls:", not track:active())
track:set_active(true, nil)
roll(false)
track:set_active(false, nil)
assert(not track:active(), "the track did not become inactive")
roll(true)
taken()
roll(false)
track:set_active(true, nil)
assert(track:active(), "the track did not become active again")
taken()

ARDOUR.LuaAPI.set_processor_param(reverb, 1, 0.8)
taken()
save()
close_session()
print("DECAY SAVED")
EOF
cat >"$scratch/session-reset.lua" <<EOF
local insert = Session:route_by_name("Reverb"):nth_plugin(0):to_insert()
local decay = insert:to_automatable():automation_control(
  Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, (insert:plugin(0):nth_parameter(1, true))), false)
print("reopened: decay", decay:get_value(), "its default", decay:normal())
assert(math.abs(decay:get_value() - 0.8) < 1e-6, "decay not restored")
decay:set_value(decay:normal(), PBD.GroupControlDisposition.NoGroup)
taken()
save()
close_session()
print("RESET CHECK DONE")
EOF
headless session-threads
grep -q "DECAY SAVED" "$scratch/session-threads.log" || { echo "SESSION CHECK FAILED: activity switches" >&2; exit 1; }
headless session-reset
grep -q "RESET CHECK DONE" "$scratch/session-reset.log" || { echo "SESSION CHECK FAILED: reset to default" >&2; exit 1; }
eval "$(saved_state)"
echo "plug-in state saved after the reset: decay $decay (default 0.375), room size $room"
near "$decay" 0.375 && near "$room" 0.6 ||
  { echo "SESSION CHECK FAILED: the plug-in's saved state lacks the reset Decay Time (0.375)" >&2; exit 1; }

# Eight stereo tracks, each with the plug-in (wet only, the longest Decay Time and a Room Size of
# its own), in a copy of the session. While the transport rolls, every instance is deactivated and
# activated three times, 0.3 s apart: Ardour 7.3 carries part of these out on the process thread
# that runs the track in that cycle, any of several. Afterwards every track must play at a
# plausible level and, with its input cut, still carry the reverb's tail after 4 s (an instance
# that only passed its input on, or fell silent, would be below -60 dBFS by then: Ardour's meters
# fall 13.3 dB a second), and the saved session must hold every instance's own values.
cp -R "$scratch/session" "$scratch/tracks"
cat >"$scratch/cycle.lua" <<'EOF'
-- Every instance of the plug-in in the session.
function instances()
  local found = {}
  for route in Session:get_routes():iter() do
    local i = 0
    while not route:nth_plugin(i):isnil() do
      if route:nth_plugin(i):name() == "Hallmere 2 NUVO" then found[#found + 1] = route:nth_plugin(i) end
      i = i + 1
    end
  end
  return found
end
-- The rounds' steps 0, 2, 4 deactivate every instance, steps 1, 3, 5 activate them again.
rounds = 3
function cycle(step)
  for _, reverb in ipairs(instances()) do
    if step % 2 == 0 then reverb:deactivate() else reverb:activate() end
  end
end
EOF
cat >"$scratch/tracks.lua" <<EOF
dofile("$scratch/cycle.lua")
local tracks = {Session:route_by_name("Reverb")}
for track in Session:new_audio_track(2, 2, nil, 7, "Hall", ARDOUR.PresentationInfo.max_order,
                                     ARDOUR.TrackMode.Normal, true):iter() do
  local reverb = ARDOUR.LuaAPI.new_plugin(Session, "Hallmere 2 NUVO", ARDOUR.PluginType.VST3, "")
  assert(not reverb:isnil(), "plug-in not created")
  assert(track:add_processor_by_index(reverb, 0, nil, true) == 0, "plug-in not added")
  tracks[#tracks + 1] = track
end
local function monitor(choice)
  for _, track in ipairs(tracks) do
    track:monitoring_control():set_value(choice, PBD.GroupControlDisposition.NoGroup)
  end
end
monitor(ARDOUR.MonitorChoice.MonitorInput)
-- Host indices: 1 Decay Time, 3 Dry/Wet, 7 Room Size; the k-th track's Room Size is k / 10.
for k, track in ipairs(tracks) do
  local reverb = track:nth_plugin(0)
  ARDOUR.LuaAPI.set_processor_param(reverb, 1, 1.0)
  ARDOUR.LuaAPI.set_processor_param(reverb, 3, 1.0)
  ARDOUR.LuaAPI.set_processor_param(reverb, 7, k / 10)
  print(string.format('room_%d=%.6f track_%d="%s"', k, k / 10, k, track:name()))
end
assert(#instances() == 8, "the session holds " .. #instances() .. " instances, not 8")
roll(true)
taken()
for step = 0, 2 * rounds - 1 do
  cycle(step)
  ARDOUR.LuaAPI.usleep(300000)
end
level("after 3 rounds", tracks)
monitor(ARDOUR.MonitorChoice.MonitorDisk)  -- nothing is recorded: silence
ARDOUR.LuaAPI.usleep(2500000)
level("4 s without input", tracks, -40)
monitor(ARDOUR.MonitorChoice.MonitorInput)  -- Ardour's window opens this session below
roll(false)
taken()
save()
close_session()
print("TRACKS CHECK DONE")
EOF
headless tracks "$scratch/tracks"
grep -q "TRACKS CHECK DONE" "$scratch/tracks.log" ||
  { echo "SESSION CHECK FAILED: eight tracks deactivated and activated while the transport rolls" >&2; exit 1; }
eval "$(grep -E '^room_[0-9]=' "$scratch/tracks.log")"
for k in 1 2 3 4 5 6 7 8; do
  eval "track=\$track_$k expected=\$room_$k"
  state=$(saved_state "$scratch/tracks/check.ardour" "$track") ||
    { echo "SESSION CHECK FAILED: no saved state of the plug-in on $track" >&2; exit 1; }
  eval "$state"
  echo "saved on $track: Decay $decay, Room Size $room (expected 1 and $expected), Bypass $bypass"
  near "$decay" 1 && near "$room" "$expected" && near "$bypass" 0 ||
    { echo "SESSION CHECK FAILED: the saved state on $track lacks its values" >&2; exit 1; }
done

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
# The screen, or a box of it (x y w h), kept as a PNG in the current folder: keep file what [box]
keep() {
  shot "$scratch/kept.xwd"
  python3 "$scratch/xwd.py" png "$scratch/kept.xwd" "$1" ${3:-0 0 1600 1000}
  echo "screenshot $2: $(pwd)/$1"
}
# Where the editor is: it fills the bottom of Ardour's plug-in window (ex, ey), optionally after
# the window moved off the mixer strip and came to the front.
find_editor() {
  [ "${1:-}" = moved ] && { xdotool windowmove "$plugin" 700 300
    xdotool windowactivate --sync "$plugin" 2>/dev/null || xdotool windowraise "$plugin"; sleep 1; }
  eval "$(xdotool getwindowgeometry --shell "$plugin")"
  ex=$X; ey=$((Y + HEIGHT - 475))
}
# A click at a point of the editor (x y from its top left), then blocks run.
click_editor() { xdotool mousemove $((ex + $1)) $((ey + $2)) click 1; sleep 2; }
# Pixels of the editor's input meters and of its output meters that differ between two screenshots: "in out".
meter_change() {
  echo "$(python3 "$scratch/xwd.py" diff "$1" "$2" "$ex" $((ey + 30)) 32 445)" \
       "$(python3 "$scratch/xwd.py" diff "$1" "$2" $((ex + 532)) $((ey + 30)) 32 445)"
}
quit_ardour() {
  xdotool key --window "$main" ctrl+q
  for i in $(seq 60); do kill -0 "$ardour_pid" 2>/dev/null || break; sleep 0.5; done
  kill "$ardour_pid" 2>/dev/null && echo "Ardour did not quit: stopped"
  ardour_pid=""
}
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
find_editor
keep ardour-window.png "of the plug-in's window" "$X $Y $WIDTH $HEIGHT"

xdotool key --window "$main" space          # the transport plays
sleep 2
shot "$scratch/playing1.xwd"
xdotool mousemove $((ex + 388)) $((ey + 256)) click 4 click 4 click 4   # Room Size knob, wheel up
sleep 1
click_editor 170 15  # Bypass
shot "$scratch/playing2.xwd"
meters=$(meter_change "$scratch/playing1.xwd" "$scratch/playing2.xwd")
meters_in=${meters% *} meters_out=${meters#* }
echo "meter pixels changed while playing: in $meters_in, out $meters_out"
xdotool key --window "$main" space
save() { xdotool key --window "$main" ctrl+s; sleep 3; eval "$(saved_state "$@")"; }  # [session file [track]]
save
echo "saved after the mouse: Room Size $room (was 0.6), Bypass $bypass"
python3 -c "import sys; sys.exit(0 if float('$room') > 0.61 and float('$bypass') == 1 and $meters_in + $meters_out > 500 else 1)" ||
  { echo "WINDOW CHECK FAILED" >&2; exit 1; }

# Edits of parameters that Ardour does not list (Load Preset, Undo, Redo) must reach the
# processor too. "Wet Hall" is Decay 4 s, Wetness 90 %, Room 25 m: normalised 0.625, 0.9, 1.
before="$decay $wetness $room"
preset="0.625000 0.900000 1.000000"
failed=""
# After a save, the saved values named must be the ones expected: expect step "names" "values"
expect() {
  save
  got=$(for name in $2; do eval "printf '%s ' \"\$$name\""; done)
  echo "saved after $1: $2 = $got(expected $3)"
  matches "$got" "$3" || failed="$failed, $1"
}
xdotool mousemove $((ex + 163)) $((ey + 55)) click 1     # the preset menu (at "Default")
sleep 1
# The list opens with its current entry over the menu; 28 entries of 18 pixels do not fit the
# window, so it starts at the window's top (4 pixels and 4 of padding): entry 3 is "Wet Hall".
keep ardour-presets.png "of the open preset menu" "$X $Y $WIDTH $HEIGHT"
click_editor 163 "4 + 4 + 3 * 18 + 9"
expect "choosing Wet Hall" "decay wetness room" "$preset"
click_editor 388 15  # Undo
expect "Undo" "decay wetness room" "$before"
click_editor 413 15  # Redo
expect "Redo" "decay wetness room" "$preset"

# The preset arrows, the A/B switch and the copy button. Preset 4 is "Dry Hall"; set B still holds
# the defaults (Decay 1 s = 0.375, Wetness 15 %); copying A to B switches to B.
click_editor 266 55  # Next Preset
dry_hall=$(python3 -c "print('%.6f' % (4 / 27))")
save
dry_decay=$decay
expect "Next Preset" "ab loaded decay" "0 $dry_hall $dry_decay"
near "$dry_decay" 0.625 && failed="$failed, Next Preset (Decay still Wet Hall's)"
click_editor 488 15  # B
expect "B" "ab loaded decay" "1 0 0.375"
click_editor 438 15  # A
expect "A" "ab loaded decay" "0 $dry_hall $dry_decay"
click_editor 463 15  # copy A to B
expect "copy to B" "ab loaded decay" "1 $dry_hall $dry_decay"

# The track made inactive (its mixer strip's name button, "Active"): Ardour 7.3 keeps the plug-in
# active there and runs no block. "Wet Hall" chosen in the editor then must be in the saved session,
# and again after Ardour is closed and the session reopened headless: in the values Ardour reads
# from the plug-in and in its state saved there. The plug-in's window moves off the strip first.
find_editor moved
xdotool mousemove 331 139 click 1                        # the strip's name button
sleep 1
xdotool mousemove 320 284 click 1                        # "Active" in its menu
sleep 2
xdotool mousemove $((ex + 163)) $((ey + 55)) click 1     # the preset menu, at "Dry Hall"
sleep 1
# The list scrolls to keep "Dry Hall" over the menu, in its third row: "Wet Hall" is the second.
click_editor 163 "4 + 4 + 1 * 18 + 9"
keep ardour-inactive.png "with the track inactive"
wet_hall="$preset $(python3 -c "print('%.6f' % (3 / 27))")"
expect "Wet Hall on the inactive track" "decay wetness room loaded" "$wet_hall"
quit_ardour

cat >"$scratch/session-inactive.lua" <<EOF
local track = Session:route_by_name("Reverb")
assert(not track:active(), "the track is active: the strip's menu did not make it inactive")
local reverb = track:nth_plugin(0)
local function value(which) return (ARDOUR.LuaAPI.get_processor_param(reverb, which, true)) end
print(string.format('reopened="%.6f %.6f %.6f"', value(1), value(2), value(7)))
taken()
save()
close_session()
print("REOPEN CHECK DONE")
EOF
headless session-inactive
grep -q "REOPEN CHECK DONE" "$scratch/session-inactive.log" || { echo "REOPEN CHECK FAILED" >&2; exit 1; }
eval "$(grep '^reopened=' "$scratch/session-inactive.log")"
echo "reopened headless: Decay $(echo $reopened | cut -d' ' -f1), Wetness $(echo $reopened | cut -d' ' -f2), Room Size $(echo $reopened | cut -d' ' -f3) (expected $preset)"
matches "$reopened" "$preset" || failed="$failed, Wet Hall's values in Ardour after reopening"
eval "$(saved_state)"
echo "saved after reopening: Decay $decay, Wetness $wetness, Room Size $room, Load Preset $loaded (expected $wet_hall)"
matches "$decay $wetness $room $loaded" "$wet_hall" || failed="$failed, Wet Hall in the state saved after reopening"


# Reopened in Ardour's window, still inactive: the plug-in's window (Ardour opens it again) shows
# Wet Hall, and the next-preset arrow acts and is saved. Then the track is made active again
# (an inactive track's menu starts with "Active"), the transport plays, and the previous-preset
# arrow acts and is saved.
ardour "$scratch/session/check.ardour" >"$scratch/ardour-reopened.log" 2>&1 &
ardour_pid=$!
main=$(wait_window "check - Ardour" 60) || { echo "WINDOW CHECK FAILED: Ardour did not reopen the session" >&2; exit 1; }
sleep 3
plugin=$(wait_window "Reverb: Hallmere 2 NUVO" 10) || {
  xdotool key --window "$main" alt+m; sleep 2; xdotool mousemove 334 206 click --repeat 2 --delay 80 1; }
plugin=$(wait_window "Reverb: Hallmere 2 NUVO" 20) || {
  echo "WINDOW CHECK FAILED: the plug-in's window did not open after reopening" >&2; exit 1; }
sleep 2
find_editor moved
keep ardour-reopened.png "after reopening"
click_editor 266 55  # Next Preset: Dry Hall
expect "Next Preset on the reopened inactive track" "loaded" "$dry_hall"
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 1
xdotool mousemove 331 139 click 1                        # the strip's name button
sleep 1
xdotool mousemove 320 159 click 1                        # "Active"
sleep 2
xdotool windowactivate --sync "$plugin" 2>/dev/null || xdotool windowraise "$plugin"
xdotool key --window "$main" space                       # the transport plays
sleep 2
click_editor 241 55  # Previous Preset: Wet Hall
xdotool key --window "$main" space
expect "Previous Preset on the track made active again" "decay wetness room loaded" "$wet_hall"
quit_ardour
cat >"$scratch/session-active.lua" <<EOF
assert(Session:route_by_name("Reverb"):active(), "the strip's menu did not make the track active")
close_session()
print("ACTIVE CHECK DONE")
EOF
headless session-active
grep -q "ACTIVE CHECK DONE" "$scratch/session-active.log" || failed="$failed, the track made active again"

[ -z "$failed" ] || { echo "WINDOW CHECK FAILED: the saved session lacks the editor's edit after ${failed#, }" >&2; exit 1; }

# Ardour's window on the session of eight tracks, the first track's plug-in window open: after
# every instance was deactivated and activated three times while the transport plays (Ardour 7.3
# does part of it on its process threads), the meters must still follow the signal. Ardour gives
# the plug-in a run loop, and so meter blocks, only while that window is open: the rounds run in
# Ardour's GUI, by a Lua callback hook in the ui_scripts file that Ardour reads from its config
# folder when a session opens. That needs no clicks nor typed code, unlike an export through its
# dialogs or the scripting window (and Ardour 7.3's export corrupts its heap in some runs). On
# Ardour's 0.1 s timer the hook waits for a file that the script creates, then takes a step of the
# rounds every 0.3 s and reports the number of instances. It subscribes to every signal (the
# order of the bits in "signals" differs between Ardour versions) and acts on that timer only.
# Bypass is on during the rounds and off after them: the reverb's louder output must show.
cat >"$scratch/hook.lua" <<EOF
local tick, step = 0, 0
return function (signal)
  if signal ~= LuaSignal.LuaTimerDS then return end
  local trigger = io.open("$scratch/cycle-now")
  if not trigger then return end
  trigger:close()
  tick = tick + 1
  if tick % 3 ~= 1 then return end
  cycle(step)
  step = step + 1
  if step == 2 * rounds then
    os.remove("$scratch/cycle-now")
    local done = io.open("$scratch/cycle-done", "w")
    done:write(#instances(), "\n")
    done:close()
  end
end
EOF
# A hook's saved form: a Lua chunk that sets s, whose "f" is the factory's code (source or bytecode).
# The rounds' functions come into that code itself: a dofile there makes Ardour 7.3 crash on loading.
hook=$({ printf 's = {} s["n"] = "Deactivate and activate" s["s"] = "" s["a"] = {}\ns["f"] = [==['
         cat "$scratch/cycle.lua" "$scratch/hook.lua"; printf ']==]\n'; } | base64 -w0)
cat >"$scratch/config/ardour7/ui_scripts" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<UIScripts>
  <ActionHooks>
    <LuaCallback lua="5.3" id="900000001" name="Deactivate and activate" signals="$(printf '%064d' 0 | tr 0 1)">$hook</LuaCallback>
  </ActionHooks>
</UIScripts>
EOF
ardour "$scratch/tracks/check.ardour" >"$scratch/ardour-tracks.log" 2>&1 &
ardour_pid=$!
main=$(wait_window "check - Ardour" 60) || {
  echo "WINDOW CHECK FAILED: Ardour did not open the session of eight tracks" >&2; exit 1; }
sleep 3
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+m
sleep 2
xdotool mousemove 334 206 click --repeat 2 --delay 80 1   # the first track's plug-in
plugin=$(wait_window "Reverb: Hallmere 2 NUVO" 20) || {
  echo "WINDOW CHECK FAILED: the plug-in's window did not open in the session of eight tracks" >&2; exit 1; }
sleep 2
find_editor
xdotool key --window "$main" space                       # the transport plays
click_editor 170 15  # Bypass
: >"$scratch/cycle-now"
for i in $(seq 40); do [ -s "$scratch/cycle-done" ] && break; sleep 0.25; done
[ -s "$scratch/cycle-done" ] || { echo "WINDOW CHECK FAILED: the hook did not deactivate and activate" >&2; exit 1; }
sleep 1
shot "$scratch/cycled1.xwd"
click_editor 170 15  # Bypass off
shot "$scratch/cycled2.xwd"
keep ardour-tracks.png "of the session of eight tracks"
xdotool key --window "$main" space
save "$scratch/tracks/check.ardour" Reverb
quit_ardour
meters=$(meter_change "$scratch/cycled1.xwd" "$scratch/cycled2.xwd")
echo "$(cat "$scratch/cycle-done") instances deactivated and activated 3 times; then Bypass off changed meter" \
     "pixels: in ${meters% *}, out ${meters#* }; saved Bypass $bypass"
[ $((${meters% *} + ${meters#* })) -gt 500 ] && near "$bypass" 0 ||
  { echo "WINDOW CHECK FAILED: the meters did not follow Bypass after the rounds, or Bypass was not saved" >&2; exit 1; }
echo "ARDOUR WINDOW CHECK PASSED"
