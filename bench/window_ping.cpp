// window_ping: how long a program leaves its window unanswered, the measure of a frozen window.
//
//   window_ping WINDOW-ID
//
// Sends the window manager's ping (_NET_WM_PING, which Qt answers from the window's own thread)
// to the window, the next one 1 ms after each answer, until it gets SIGTERM or SIGINT; then
// prints "longest_ms <the longest wait for an answer> pings <answered pings>". A ping still
// unanswered at the end counts with its wait so far.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace {

volatile std::sig_atomic_t stop = 0;

void OnSignal(int) {
    stop = 1;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_ping WINDOW-ID\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_ping: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    // The answer is sent to the root window, for the window manager: listen there (Qt sends it
    // to the clients that select structure events on the root).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    uint32_t sequence = 0;
    double sentAt = 0, nextAt = NowMs(), longest = 0;
    bool waiting = false;
    long answered = 0;
    while (!stop) {
        const double now = NowMs();
        if (!waiting && now >= nextAt) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = ++sequence; // the time stamp, given back in the answer
            event.data.data32[2] = window;
            xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&event));
            xcb_flush(c);
            sentAt = now;
            waiting = true;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, 1);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                if (m->type == protocols && m->data.data32[0] == ping &&
                    m->data.data32[1] == sequence && waiting) {
                    const double at = NowMs();
                    longest = std::max(longest, at - sentAt);
                    waiting = false;
                    ++answered;
                    nextAt = at + 1;
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c)) break;
    }
    if (waiting) longest = std::max(longest, NowMs() - sentAt);
    std::printf("longest_ms %.1f pings %ld\n", longest, answered);
    xcb_disconnect(c);
    return 0;
}
