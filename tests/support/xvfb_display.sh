# Sourced by the window tests. startxvfb FIRST LAST starts a virtual X server on the first free
# display number from FIRST to LAST (its log in $out/xvfb.log) and exports DISPLAY; when the test
# ends, the program whose process number the test left in $pid is ended, then the server.
pid=""
xvfb=""
stopxvfb() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
startxvfb() {
    local display="" n
    for n in $(seq "$1" "$2"); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
    done
    [ -n "$display" ] || { echo "no free X display number in :$1 to :$2 for Xvfb"; exit 1; }
    Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
    xvfb=$!
    trap stopxvfb EXIT
    export DISPLAY=$display
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
}
