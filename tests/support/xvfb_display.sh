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
    local n
    for n in $(seq "$1" "$2"); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        # Another test run on this machine may have found the same number free at the same
        # instant: only the server that took the lock stays up, and the other one moves on.
        Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
        xvfb=$!
        for _ in $(seq 100); do
            kill -0 "$xvfb" 2>/dev/null || break
            [ -e "/tmp/.X11-unix/X$n" ] && [ "$(cat "/tmp/.X$n-lock" 2>/dev/null | tr -d ' ')" = "$xvfb" ] && break
            sleep 0.05
        done
        if kill -0 "$xvfb" 2>/dev/null && [ "$(cat "/tmp/.X$n-lock" 2>/dev/null | tr -d ' ')" = "$xvfb" ]; then
            trap stopxvfb EXIT
            export DISPLAY=":$n"
            return 0
        fi
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
        xvfb=""
    done
    echo "no free X display number in :$1 to :$2 for Xvfb"
    exit 1
}
