/*
 * The clipboard on a connection of its own to the X server, apart from the
 * library's (whose thread reads every event of its connection): an
 * unmapped window owns the CLIPBOARD selection, and a thread answers the
 * requests of programs that paste (TARGETS, UTF8_STRING, STRING, TEXT)
 * for as long as it does. Reading asks the owner to convert the selection
 * into a property of a window of its own, on a connection of its own too.
 */
#include "clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

/* Held for every use of the owning connection, and of the text. */
std::mutex lock;
std::string owned_text;   /* what the clipboard holds while we own it */
Display *owner = nullptr; /* the owning connection, once made */
Window owner_window = None;
std::thread server;
std::atomic<bool> stopping{false};

/* Answers one request of a program that pastes (the lock held). */
void answer(const XSelectionRequestEvent &request) {
  Atom utf8 = XInternAtom(owner, "UTF8_STRING", False), targets = XInternAtom(owner, "TARGETS", False);
  Atom text_atom = XInternAtom(owner, "TEXT", False);
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = request.property != None ? request.property : request.target;
  if (request.target == targets) {
    Atom offered[] = {targets, utf8, XA_STRING, text_atom};
    XChangeProperty(owner, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(offered), 4);
  } else if (request.target == utf8 || request.target == XA_STRING || request.target == text_atom) {
    XChangeProperty(owner, request.requestor, reply.property, request.target == text_atom ? utf8 : request.target, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(owned_text.data()),
                    static_cast<int>(owned_text.size()));
  } else {
    reply.property = None; /* a form we do not give */
  }
  XSendEvent(owner, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
  XFlush(owner);
}

/* The owner's thread: every event of its connection, until stopped. */
void serve(void) {
  const int fd = ConnectionNumber(owner);
  while (!stopping) {
    {
      std::lock_guard<std::mutex> hold(lock);
      while (XPending(owner)) {
        XEvent event;
        XNextEvent(owner, &event);
        if (event.type == SelectionRequest) answer(event.xselectionrequest);
        if (event.type == SelectionClear) owned_text.clear();
      }
    }
    pollfd wait{fd, POLLIN, 0};
    poll(&wait, 1, 100);
  }
}

/* Waits up to a second for an event of the type on the connection. */
bool wait_for(Display *display, int type, XEvent *event) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < until) {
    while (XPending(display)) {
      XNextEvent(display, event);
      if (event->type == type) return true;
    }
    pollfd wait{ConnectionNumber(display), POLLIN, 0};
    poll(&wait, 1, 50);
  }
  return false;
}

}  // namespace

std::string clipboard_put(const std::string &text) {
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!owner) {
      owner = XOpenDisplay(nullptr);
      if (!owner) return "no X server to hold the clipboard";
      owner_window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
    }
    owned_text = text;
    const Atom clipboard = XInternAtom(owner, "CLIPBOARD", False);
    XSetSelectionOwner(owner, clipboard, owner_window, CurrentTime);
    XFlush(owner);
    if (XGetSelectionOwner(owner, clipboard) != owner_window) return "the X server did not give the clipboard";
  }
  if (!server.joinable()) server = std::thread(serve);
  return "";
}

std::string clipboard_get(std::string *text) {
  Display *display = XOpenDisplay(nullptr);
  if (!display) return "no X server to read the clipboard from";
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False), utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom property = XInternAtom(display, "GRADIENT_VIEW_PASTE", False);
  std::string why;
  if (XGetSelectionOwner(display, clipboard) == None) {
    why = "the clipboard is empty";
  } else {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);
    XEvent event;
    if (!wait_for(display, SelectionNotify, &event)) {
      why = "the program holding the clipboard did not answer";
    } else if (event.xselection.property == None) {
      why = "the clipboard holds no text";
    } else {
      Atom type;
      int format;
      unsigned long count, left;
      unsigned char *data = nullptr;
      if (XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count,
                             &left, &data) != Success ||
          format != 8)
        why = "the clipboard's text could not be read";
      else
        text->assign(reinterpret_cast<const char *>(data), count);
      if (data) XFree(data);
    }
    XDestroyWindow(display, window);
  }
  XCloseDisplay(display);
  return why;
}

void clipboard_close(void) {
  if (server.joinable()) {
    stopping = true;
    server.join();
  }
  if (owner) XCloseDisplay(owner);
  owner = nullptr;
}
