# Shared by the scripts and tests that start the program, or kv-fetch, with
# its services: private user folders, a private X server, the instrument
# simulator, the settings file written before a start. Source it from bash.
# Every process started here is recorded in kv_pids and kv_stop_all stops
# them by their process ids, the last started first, each after the
# processes it started itself (deepest first, so each parent collects its
# own children and none is left to the system).

kv_pids=()

# kv_descendants PID: the process ids below PID, each after its own.
kv_descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    kv_descendants "$child"
    echo "$child"
  done
}

# kv_running PID: PID is alive (not ended, nor ended and not yet collected).
kv_running() {
  local state
  state="$(ps -o stat= -p "$1" 2>/dev/null)" && [[ $state != Z* ]]
}

kv_stop_all() {
  local i pid _
  for ((i = ${#kv_pids[@]} - 1; i >= 0; i--)); do
    for pid in $(kv_descendants "${kv_pids[i]}"); do
      kill -TERM "$pid" 2>/dev/null || continue
      for _ in $(seq 1 100); do
        kv_running "$pid" || break
        sleep 0.02
      done
    done
    kill -TERM "${kv_pids[i]}" 2>/dev/null || true
    wait "${kv_pids[i]}" 2>/dev/null || true
  done
  kv_pids=()
}

# kv_private_folders WORK: HOME and the XDG folders inside WORK, the runtime
# folder 0700 as the simulator's socket and the program's lock need it.
kv_private_folders() {
  local work="$1"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
  export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/KV-150Comm" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# kv_start_xvfb WORK [WIDTHxHEIGHT]: a private X server (1280x1024 unless
# given) on a display it picks itself; exports DISPLAY. -noreset: a
# client's short connection (the accessibility bus launcher's) must not
# reset the server under the program.
kv_start_xvfb() {
  local work="$1" screen="${2:-1280x1024}" _
  rm -f "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  kv_pids+=($!)
  for _ in $(seq 1 200); do
    if [ -s "$work/displayfd" ]; then
      export DISPLAY=":$(tr -d '[:space:]' <"$work/displayfd")"
      return 0
    fi
    kill -0 "${kv_pids[-1]}" 2>/dev/null || break
    sleep 0.05
  done
  echo "Xvfb did not report a display; see $work/xvfb.log" >&2
  return 1
}

# kv_start_simulator SIM SCENARIO WORK: the simulator where the transport
# looks for the instrument; returns once it listens (it writes its pid).
kv_start_simulator() {
  local sim="$1" scenario="$2" work="$3" _
  rm -f "$work/sim.pid"
  "$sim" --scenario "$scenario" --ready-file "$work/sim.pid" &
  kv_pids+=($!)
  for _ in $(seq 1 500); do
    [ -s "$work/sim.pid" ] && return 0
    kill -0 "${kv_pids[-1]}" 2>/dev/null || { echo "the simulator did not start" >&2; return 1; }
    sleep 0.02
  done
  echo "the simulator did not get ready" >&2
  return 1
}

# kv_write_app_ini FIGURE: App.ini (the settings files' UTF-16LE) in
# $XDG_CONFIG_HOME with the language of LANG, the automatic print off,
# paper A4 and the picture option FIGURE (0 or 1).
kv_write_app_ini() {
  python3 - "$XDG_CONFIG_HOME/KV-150Comm/App.ini" "$1" <<'PY'
import os, sys
langs = ["ja", "en", "de", "fr", "it", "es", "pt", "ko", "zh_TW", "zh_CN", "cs", "pl", "hu", "tr", "sv", "nl"]
name = os.environ.get("LANG", "").split(".")[0]
index = next((i for i, l in enumerate(langs) if name.startswith(l) and ("_" not in l or name == l)), 1)
text = "LANGUAGE: %d\r\nPAPER_AUTO: 1\r\nPAPER_SIZE: 0\r\nFIGURE: %d\r\n" % (index, int(sys.argv[2]))
with open(sys.argv[1], "wb") as f:
    f.write(b"\xff\xfe" + text.encode("utf-16-le"))
PY
}
