# Sourced by the window tests after xvfb_display.sh. leaveeditor ends the editor whose process
# number is $pid and whose window is $wid as a user does: 'q' ('y' when it asks about unsaved
# changes), the farewell in $out/console.log,
# then a click, given again if a busy machine lost it, so a test never waits for ever. It calls
# the test's fail on each way this can go wrong.
leaveeditor() {
    xdotool key --window "$wid" q
    # With unsaved changes 'q' asks first (the title then names the question): 'y' leaves.
    for _ in $(seq 80); do
        grep -q "Thank you for using TORVEK" "$out/console.log" && break
        case "$(xdotool getwindowname "$wid" 2>/dev/null)" in *"quit?"*) xdotool key --window "$wid" y ;; esac
        sleep 0.25
    done
    grep -q "Thank you for using TORVEK" "$out/console.log" || fail "no farewell"
    for _ in 1 2 3 4 5; do
        xdotool click --window "$wid" 1 2>/dev/null || true
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
        kill -0 "$pid" 2>/dev/null || break
    done
    kill -0 "$pid" 2>/dev/null && fail "the editor did not end on the click after its farewell"
    wait "$pid" || fail "the editor exited with an error"
    pid=""
}
