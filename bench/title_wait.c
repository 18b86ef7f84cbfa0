// Starts a viewer and prints the milliseconds until a window of it has a title holding every
// given text: told by the X server as it happens, so that no polling loads the cores the
// viewers share or rounds their times up. With --line, until the viewer writes a line holding
// the text on its standard error instead (the program's own trace of its first paint).
// usage: title_wait TEXT... -- PROGRAM ARG...   (status 1 when no such title or line came in 10 s)
//        title_wait --line TEXT -- PROGRAM ARG...
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static xcb_connection_t* x;
static xcb_atom_t netWmName;
static char** texts;
static int textCount;

static xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return found;
}

static int titleMatches(xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), NULL);
    int matches = 0;
    if (reply && xcb_get_property_value_length(reply) > 0) {
        const int length = xcb_get_property_value_length(reply);
        char* title = malloc((size_t)length + 1);
        memcpy(title, xcb_get_property_value(reply), (size_t)length);
        title[length] = '\0';
        matches = 1;
        for (int i = 0; i < textCount; ++i)
            matches = matches && strstr(title, texts[i]) != NULL;
        free(title);
    }
    free(reply);
    return matches;
}

static int hasTitle(xcb_window_t window) {
    return titleMatches(window, XCB_ATOM_WM_NAME) || titleMatches(window, netWmName);
}

// A window on the root with such a title: a quiet moment looks at them all, in case a title
// came between a window's creation and the selection of its changes.
static int anyTopLevelHasTitle(xcb_window_t root) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), NULL);
    int found = 0;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; !found && i < xcb_query_tree_children_length(tree); ++i)
            found = hasTitle(children[i]);
    }
    free(tree);
    return found;
}

// A viewer left running would hold the caller's pipe open: it goes when the time is up.
static pid_t viewer;
static void timeUp(int signal) {
    (void)signal;
    kill(viewer, SIGTERM);
    _exit(1);
}

static double msSince(const struct timespec* start) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - start->tv_sec) * 1e3 + (double)(now.tv_nsec - start->tv_nsec) / 1e6;
}

// Runs the program with its standard error on a pipe and waits for a line holding text.
static int waitForLine(const char* text, char** command) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 2;
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    viewer = fork();
    if (viewer == 0) {
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execvp(command[0], command);
        _exit(127);
    }
    close(pipeEnds[1]);
    signal(SIGALRM, timeUp);
    alarm(10);
    FILE* in = fdopen(pipeEnds[0], "r");
    char line[4096];
    int found = 0;
    while (!found && fgets(line, sizeof line, in))
        found = strstr(line, text) != NULL;
    const double ms = msSince(&start);
    kill(viewer, SIGTERM);
    fclose(in);
    waitpid(viewer, NULL, 0);
    if (!found)
        return 1;
    printf("%.1f\n", ms);
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 5 && strcmp(argv[1], "--line") == 0 && strcmp(argv[3], "--") == 0)
        return waitForLine(argv[2], argv + 4);
    int dashes = 1;
    while (dashes < argc && strcmp(argv[dashes], "--") != 0)
        ++dashes;
    if (dashes >= argc - 1) {
        fputs("usage: title_wait TEXT... -- PROGRAM ARG...\n", stderr);
        return 2;
    }
    texts = argv + 1;
    textCount = dashes - 1;
    x = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(x)) {
        fputs("title_wait: no X display\n", stderr);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &rootEvents);
    netWmName = atom("_NET_WM_NAME");
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), NULL));  // the selection is in force
    // The windows of a viewer run just before go once the server has seen it go: not mistaken
    // for this one's.
    for (int tries = 0; tries < 500 && anyTopLevelHasTitle(root); ++tries)
        usleep(2000);

    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    viewer = fork();
    if (viewer == 0) {
        execvp(argv[dashes + 1], argv + dashes + 1);
        _exit(127);
    }
    signal(SIGALRM, timeUp);
    alarm(10);
    int found = 0;
    struct pollfd server = {.fd = xcb_get_file_descriptor(x), .events = POLLIN};
    while (!found) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (!event) {
            if (xcb_connection_has_error(x))
                break;
            if (poll(&server, 1, 5) == 0)
                found = anyTopLevelHasTitle(root);
            continue;
        }
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const xcb_window_t window = ((xcb_create_notify_event_t*)event)->window;
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &events);
            found = hasTitle(window);  // a title set before the selection took hold
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const xcb_property_notify_event_t* change = (xcb_property_notify_event_t*)event;
            if (change->atom == XCB_ATOM_WM_NAME || change->atom == netWmName)
                found = hasTitle(change->window);
        }
        free(event);
    }
    const double ms = msSince(&start);
    kill(viewer, SIGTERM);
    waitpid(viewer, NULL, 0);
    if (!found)
        return 1;
    printf("%.1f\n", ms);
    return 0;
}
