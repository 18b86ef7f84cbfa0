/*
 * Finds the top-level window under a screen point by asking the X server over Qt's own connection.
 * x11WindowAt walks the root's children from the top down, takes the first visible one that
 * contains the point, then searches inside it for the client window that a window manager has
 * wrapped in a frame. Each xcb reply is allocated by the library and freed here. Without xcb at
 * build time, or on another Qt platform, the answer is false.
 */
#include "platform/qt/x11_windows.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#ifdef VUZAD_HAVE_XCB
#include <xcb/xcb.h>
#endif

bool x11WindowPicking() {
#ifdef VUZAD_HAVE_XCB
    return QGuiApplication::platformName() == QLatin1String("xcb");
#else
    return false;
#endif
}

#ifdef VUZAD_HAVE_XCB
namespace {
xcb_connection_t* connection() {
    // The interface is null when Qt does not run on X11. The connection belongs to Qt and must not
    // be closed here.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    // The 1 means "only if it exists": a name that no program has registered gives XCB_ATOM_NONE
    // instead of a new atom.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// Gives the window's outer rectangle in root coordinates; out is written only on success.
bool rectOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root, QRect& out) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!g)
        return false;
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    // The translated point is the corner inside the border, and the geometry leaves the border
    // out. With an inner corner at (102, 52), border 2 and size 300 x 200, the result starts at
    // (100, 50) and measures 304 x 204.
    if (t)
        out = QRect(t->dst_x - g->border_width, t->dst_y - g->border_width, g->width + 2 * g->border_width,
                    g->height + 2 * g->border_width);
    std::free(t);
    std::free(g);
    return t != nullptr;
}

// The window below this one that the window manager marked as a client (WM_STATE), depth first.
xcb_window_t clientOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t wmState, int depth = 0) {
    if (wmState != XCB_ATOM_NONE) {
        // Length 0 fetches no contents: the reply's type alone tells whether the property is set.
        xcb_get_property_reply_t* p =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
        const bool marked = p && p->type != XCB_ATOM_NONE;
        std::free(p);
        if (marked)
            return window;
    }
    // Bounds the recursion: windows at depth 9 are still tested for the mark, but their children
    // are not visited.
    if (depth > 8)
        return XCB_WINDOW_NONE;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    xcb_window_t found = XCB_WINDOW_NONE;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && found == XCB_WINDOW_NONE; --i)
            found = clientOf(c, children[i], wmState, depth + 1);
    }
    std::free(tree);
    return found;
}
}  // namespace
#endif

// On false, both frame and client keep the values they came with.
bool x11WindowAt(QPoint point, WId exclude, QRect& frame, QRect& client) {
#ifdef VUZAD_HAVE_XCB
    xcb_connection_t* c = x11WindowPicking() ? connection() : nullptr;
    if (!c)
        return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return false;
    const xcb_window_t root = screen->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return false;
    // The list lies inside the reply, so tree is freed only after the loop; hit is a copied id and
    // outlives it.
    const xcb_window_t* children = xcb_query_tree_children(tree);
    xcb_window_t hit = XCB_WINDOW_NONE;
    // Children come bottom first: the topmost viewable one under the point wins.
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && hit == XCB_WINDOW_NONE; --i) {
        if (children[i] == xcb_window_t(exclude))
            continue;
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        // Input-only windows show nothing, so one lying over a real window must not win.
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        std::free(a);
        QRect r;
        if (viewable && rectOf(c, children[i], root, r) && r.contains(point))
            hit = children[i];
    }
    std::free(tree);
    if (hit == XCB_WINDOW_NONE || !rectOf(c, hit, root, frame))
        return false;
    // A window without a marked client, such as one the window manager does not handle, gets its
    // whole rectangle as client area.
    const xcb_window_t inner = clientOf(c, hit, atomNamed(c, "WM_STATE"));
    if (inner == XCB_WINDOW_NONE || !rectOf(c, inner, root, client))
        client = frame;
    return true;
#else
    (void)point, (void)exclude, (void)frame, (void)client;
    return false;
#endif
}
