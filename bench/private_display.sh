# Sourced by the scripts that run the program on a display of their own.
# start_private_display FIRST: starts Xvfb on a free-looking display number from FIRST up to
# FIRST+99, sets DISPLAY_NUMBER and XVFB_PID (the caller's cleanup kills it) and waits for it.
start_private_display() {
    DISPLAY_NUMBER=$(($1 + RANDOM % 100))
    Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    sleep 1
}
