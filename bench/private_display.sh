# Sourced by the scripts that run the program on a display of their own.
# start_private_display FIRST: starts Xvfb on a free-looking display number from FIRST up to
# FIRST+99, sets DISPLAY_NUMBER and XVFB_PID (the caller's cleanup kills it) and waits until it
# takes clients (a program started before that ends at once). A number another server holds
# makes that Xvfb end: another number is tried.
start_private_display() {
    local attempt waited
    for attempt in 1 2 3 4 5; do
        DISPLAY_NUMBER=$(($1 + RANDOM % 100))
        # -noreset: without it the server starts over whenever its last client leaves, and a
        # program started at that moment cannot connect ("could not load the Qt platform plugin").
        Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        XVFB_PID=$!
        for waited in $(seq 100); do
            sleep 0.1
            kill -0 "$XVFB_PID" 2>/dev/null || break
            if command -v xdotool >/dev/null; then
                # Still ours a moment later: not another server's answer on that number.
                DISPLAY=":$DISPLAY_NUMBER" xdotool getdisplaygeometry >/dev/null 2>&1 &&
                    sleep 0.2 && kill -0 "$XVFB_PID" 2>/dev/null && return 0
            elif ((waited >= 10)); then
                return 0
            fi
        done
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        echo "Xvfb :$DISPLAY_NUMBER did not start (attempt $attempt)" >&2
    done
    return 1
}
