/*
 * The clipboard on a connection of its own to the X server, apart from the
 * library's (whose thread reads every event of its connection): an
 * unmapped window owns the CLIPBOARD selection, and a thread answers the
 * requests of programs that paste (TARGETS, UTF8_STRING, STRING, TEXT)
 * for as long as it does. Reading asks the owner to convert the selection
 * into a property of a window of its own, on a connection of its own too.
 *
 * Text larger than one request the server takes goes in parts, both ways,
 * by the INCR protocol of the ICCCM: the property first says INCR, then
 * each part replaces it once the reader has deleted the last, and an empty
 * part ends the text. A reader gone mid-transfer is an X error, which the
 * viewer passes over (x11_window.h); its transfer is dropped once it has
 * been quiet for a while.
 *
 * On quitting, a clipboard manager (the owner of CLIPBOARD_MANAGER, by
 * the freedesktop.org convention) is asked to SAVE_TARGETS: it takes the
 * text from us, while the thread still answers, and the clipboard keeps
 * it after the window is gone.
 */
#include "clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scene.h"
#include "scene_read.h"

namespace {

using Clock = std::chrono::steady_clock;

/* How long a reader may leave a part unread before its transfer is
 * dropped, and how long we wait for an owner's answer or next part. */
const Clock::duration TRANSFER_PATIENCE = std::chrono::seconds(5);
const Clock::duration ANSWER_PATIENCE = std::chrono::seconds(1);
/* How long a paste may take in all, however promptly each part comes:
 * the window waits meanwhile. */
const Clock::duration READ_PATIENCE = std::chrono::seconds(10);
/* How long a clipboard manager may take to save the text on quitting. */
const Clock::duration SAVE_PATIENCE = std::chrono::seconds(2);

/* The most bytes given in one part; less when the server takes less. */
const size_t MOST_PART = size_t{256} << 10;

/* A text served in parts to one reader. */
struct TRANSFER {
  Window requestor;
  Atom property, type;
  std::shared_ptr<const std::string> text;
  size_t offset = 0;  /* bytes given so far */
  bool ended = false; /* the empty part is given */
  Clock::time_point last;
};

/* Held for every use of the owning connection, and of the text. */
std::mutex lock;
std::shared_ptr<const std::string> owned_text; /* what the clipboard holds while we own it */
Display *owner = nullptr;                      /* the owning connection, once made */
Window owner_window = None;
std::vector<TRANSFER> transfers;
std::thread server;
std::atomic<bool> stopping{false};
std::atomic<bool> manager_answered{false}; /* a clipboard manager's answer to SAVE_TARGETS came */

/* The most bytes of a part for this server's largest request. */
size_t part_size(Display *display) {
  long units = XExtendedMaxRequestSize(display);
  if (units == 0) units = XMaxRequestSize(display);
  const size_t request = static_cast<size_t>(units) * 4;
  return std::max<size_t>(4096, std::min(MOST_PART, request / 2));
}

/* Answers one request of a program that pastes (the lock held). */
void answer(const XSelectionRequestEvent &request) {
  Atom utf8 = XInternAtom(owner, "UTF8_STRING", False), targets = XInternAtom(owner, "TARGETS", False);
  Atom text_atom = XInternAtom(owner, "TEXT", False), incr = XInternAtom(owner, "INCR", False);
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = request.property != None ? request.property : request.target;
  static const std::string nothing;
  const std::string &text = owned_text ? *owned_text : nothing;
  if (request.target == targets) {
    Atom offered[] = {targets, utf8, XA_STRING, text_atom};
    XChangeProperty(owner, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(offered), 4);
  } else if ((request.target == utf8 || request.target == XA_STRING || request.target == text_atom) &&
             text.size() <= part_size(owner)) {
    XChangeProperty(owner, request.requestor, reply.property, request.target == text_atom ? utf8 : request.target, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(text.data()),
                    static_cast<int>(text.size()));
  } else if (request.target == utf8 || request.target == XA_STRING || request.target == text_atom) {
    /* In parts: the reader deletes the INCR property to ask for the first. */
    XSelectInput(owner, request.requestor, PropertyChangeMask);
    const long size = static_cast<long>(std::min<size_t>(text.size(), 0x7fffffff));
    XChangeProperty(owner, request.requestor, reply.property, incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&size), 1);
    transfers.push_back({request.requestor, reply.property, request.target == text_atom ? utf8 : request.target,
                         owned_text, 0, false, Clock::now()});
  } else {
    reply.property = None; /* a form we do not give */
  }
  XSendEvent(owner, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
  XFlush(owner);
}

/* A reader deleted a property: the next part of its transfer, if that is
 * one of ours (the lock held). */
void give_next_part(const XPropertyEvent &event) {
  if (event.state != PropertyDelete) return;
  for (size_t i = 0; i < transfers.size(); i++) {
    TRANSFER &transfer = transfers[i];
    if (transfer.requestor != event.window || transfer.property != event.atom) continue;
    if (transfer.ended) {
      /* The reader took the empty part: done, and its window's changes
       * are of no more interest unless another transfer goes there. */
      const Window requestor = transfer.requestor;
      transfers.erase(transfers.begin() + static_cast<long>(i));
      if (std::none_of(transfers.begin(), transfers.end(), [&](const TRANSFER &t) { return t.requestor == requestor; }))
        XSelectInput(owner, requestor, NoEventMask);
      return;
    }
    const size_t part = std::min(part_size(owner), transfer.text->size() - transfer.offset);
    XChangeProperty(owner, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(transfer.text->data() + transfer.offset),
                    static_cast<int>(part));
    transfer.offset += part;
    transfer.ended = part == 0;
    transfer.last = Clock::now();
    XFlush(owner);
    return;
  }
}

/* Drops the transfers whose readers went quiet or away (the lock held). */
void drop_stale_transfers(void) {
  const Clock::time_point now = Clock::now();
  transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                 [&](const TRANSFER &t) { return now - t.last > TRANSFER_PATIENCE; }),
                  transfers.end());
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
        if (event.type == PropertyNotify) give_next_part(event.xproperty);
        if (event.type == SelectionClear) owned_text.reset();
        if (event.type == SelectionNotify &&
            event.xselection.selection == XInternAtom(owner, "CLIPBOARD_MANAGER", False))
          manager_answered = true;
      }
      drop_stale_transfers();
    }
    pollfd wait{fd, POLLIN, 0};
    poll(&wait, 1, 100);
  }
}

/* Waits up to ANSWER_PATIENCE, and never past deadline, for an event that
 * wanted says is the one. */
bool wait_for(Display *display, const std::function<bool(const XEvent &)> &wanted, XEvent *event,
              Clock::time_point deadline) {
  const auto until = std::min(Clock::now() + ANSWER_PATIENCE, deadline);
  while (Clock::now() < until) {
    while (XPending(display)) {
      XNextEvent(display, event);
      if (wanted(*event)) return true;
    }
    pollfd wait{ConnectionNumber(display), POLLIN, 0};
    poll(&wait, 1, 50);
  }
  return false;
}

/* The property's bytes appended to *text, the property deleted; its type
 * in *type. "" or why not. */
std::string take_property(Display *display, Window window, Atom property, Atom *type, std::string *text) {
  int format;
  unsigned long count, left;
  unsigned char *data = nullptr;
  /* A scene's most bytes, in the 32-bit units the call counts in, and one
   * unit more to tell a larger text. */
  const long units = SCENE_MAX_BYTES / 4 + 1;
  if (XGetWindowProperty(display, window, property, 0, units, True, AnyPropertyType, type, &format, &count, &left,
                         &data) != Success)
    return "the clipboard's text could not be read";
  std::string why;
  if (*type == XInternAtom(display, "INCR", False)) {
    /* Deleting it (done above) asks for the first part. */
  } else if (format != 8) {
    why = "the clipboard's text could not be read";
  } else if (left > 0 || text->size() + count > SCENE_MAX_BYTES) {
    why = "the clipboard's text is " + scene_too_large();
  } else {
    text->append(reinterpret_cast<const char *>(data), count);
  }
  if (data) XFree(data);
  return why;
}

/* Reads a text given in parts: each part once it is there, until the
 * empty one, by the deadline. "" or why not. */
std::string take_parts(Display *display, Window window, Atom property, std::string *text, Clock::time_point deadline) {
  for (;;) {
    if (Clock::now() >= deadline) return "the clipboard's owner is too slow";
    XEvent event;
    const auto new_part = [&](const XEvent &e) {
      return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property &&
             e.xproperty.state == PropertyNewValue;
    };
    if (!wait_for(display, new_part, &event, deadline))
      return Clock::now() >= deadline ? "the clipboard's owner is too slow"
                                      : "the program holding the clipboard stopped giving its text";
    Atom type;
    const size_t before = text->size();
    const std::string why = take_property(display, window, property, &type, text);
    if (!why.empty()) return why;
    if (text->size() == before) return "";
  }
}

std::string read_selection(Display *display, Window window, std::string *text) {
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False), utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom property = XInternAtom(display, "GRADIENT_VIEW_PASTE", False);
  if (XGetSelectionOwner(display, clipboard) == None) return "the clipboard is empty";
  XSelectInput(display, window, PropertyChangeMask);
  XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
  XFlush(display);
  const Clock::time_point deadline = Clock::now() + READ_PATIENCE;
  XEvent event;
  if (!wait_for(
          display, [](const XEvent &e) { return e.type == SelectionNotify; }, &event, deadline))
    return "the program holding the clipboard did not answer";
  if (event.xselection.property == None) return "the clipboard holds no text";
  Atom type;
  std::string why = take_property(display, window, property, &type, text);
  if (why.empty() && type == XInternAtom(display, "INCR", False)) {
    XFlush(display);
    why = take_parts(display, window, property, text, deadline);
  }
  return why;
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
    owned_text = std::make_shared<const std::string>(text);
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
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  std::string read;
  std::string why;
  try {
    why = read_selection(display, window, &read);
  } catch (const std::bad_alloc &) {
    why = "out of memory for the clipboard's text";
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  if (why.empty()) *text = std::move(read);
  return why;
}

/* Asks a clipboard manager, if one runs, to keep the text we hold, and
 * waits for it to be done (the thread answering its requests meanwhile). */
static void hand_to_manager(void) {
  {
    std::lock_guard<std::mutex> hold(lock);
    const Atom clipboard = XInternAtom(owner, "CLIPBOARD", False);
    const Atom manager = XInternAtom(owner, "CLIPBOARD_MANAGER", False);
    if (!owned_text || XGetSelectionOwner(owner, clipboard) != owner_window ||
        XGetSelectionOwner(owner, manager) == None)
      return;
    manager_answered = false;
    XConvertSelection(owner, manager, XInternAtom(owner, "SAVE_TARGETS", False), None, owner_window, CurrentTime);
    XFlush(owner);
  }
  const auto until = Clock::now() + SAVE_PATIENCE;
  while (!manager_answered && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void clipboard_close(void) {
  if (server.joinable()) {
    hand_to_manager();
    stopping = true;
    server.join();
  }
  if (owner) XCloseDisplay(owner);
  owner = nullptr;
}
