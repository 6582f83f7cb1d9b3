/*
 * Replacing a file whole, by a temporary and a rename. The temporary's
 * name is short (".gradient-XXXXXX") so that any target name the system
 * allows leaves room for it, and hidden, so that a listing taken meanwhile
 * does not show it.
 */
#include "replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#define WRITE_BUFFER_SIZE 65536
#define MOST_LINKS_FOLLOWED 40 /* as the kernel: beyond this, a loop */

/* The temporaries a signal must remove: a slot for each replacement under
 * way, on any thread (numbered frames are written several at once). Slots
 * are never freed, only reused, and a handler reads a slot's name only
 * once it is whole (lock-free atomics are safe in a handler). */
struct PENDING_TEMPORARY {
  std::atomic<int> state{0}; /* SLOT_FREE, SLOT_FILLING or SLOT_PENDING */
  char path[PATH_MAX + 1];
  PENDING_TEMPORARY *next = nullptr;
};
enum { SLOT_FREE, SLOT_FILLING, SLOT_PENDING };
static std::atomic<PENDING_TEMPORARY *> pending_temporaries{nullptr};

/* A slot holding path for a signal to remove; null when memory ran out. */
static PENDING_TEMPORARY *pend_temporary(const std::string &path) {
  PENDING_TEMPORARY *slot = pending_temporaries.load();
  for (int free = SLOT_FREE; slot; slot = slot->next, free = SLOT_FREE)
    if (slot->state.compare_exchange_strong(free, SLOT_FILLING)) break;
  if (!slot) {
    slot = new (std::nothrow) PENDING_TEMPORARY;
    if (!slot) return nullptr;
    slot->state.store(SLOT_FILLING);
    slot->next = pending_temporaries.load();
    while (!pending_temporaries.compare_exchange_weak(slot->next, slot)) {
    }
  }
  memcpy(slot->path, path.c_str(), path.size() + 1);
  slot->state.store(SLOT_PENDING);
  return slot;
}

static const int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

static void remove_temporary_and_die(int signal_number) {
  for (PENDING_TEMPORARY *slot = pending_temporaries.load(); slot; slot = slot->next)
    if (slot->state.load() == SLOT_PENDING) unlink(slot->path);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void replacement_cleanup_on_signals(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = remove_temporary_and_die;
  sigemptyset(&action.sa_mask);
  for (int signal_number : cleanup_signals) sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : cleanup_signals) {
    /* A signal ignored from the start (as SIGINT is in a background job)
     * stays ignored: whoever started us meant it. */
    struct sigaction old;
    if (sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
  /* Ignored, a file size limit makes write() fail with EFBIG. */
  signal(SIGXFSZ, SIG_IGN);
}

/* Runs change with the cleanup signals held back from this thread, so
 * that a temporary is never made without being pended. */
template <typename Change>
static void with_signals_blocked(Change change) {
  sigset_t blocked, old;
  sigemptyset(&blocked);
  for (int signal_number : cleanup_signals) sigaddset(&blocked, signal_number);
  pthread_sigmask(SIG_BLOCK, &blocked, &old);
  change();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

static std::string folder_of(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string replacement_target(const char *path, std::string *target) {
  std::string current = path;
  for (int links = 0; links <= MOST_LINKS_FOLLOWED; links++) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return strerror(errno);
      *target = current; /* to be created; a missing folder shows when it is */
      return "";
    }
    if (S_ISREG(info.st_mode)) {
      *target = current;
      return "";
    }
    if (S_ISDIR(info.st_mode)) return strerror(EISDIR);
    if (!S_ISLNK(info.st_mode)) return "not a regular file (a FIFO, device or socket is never written over)";
    char link[PATH_MAX + 1];
    ssize_t length = readlink(current.c_str(), link, PATH_MAX);
    if (length < 0) return strerror(errno);
    link[length] = '\0';
    current = link[0] == '/' ? std::string(link) : folder_of(current) + link;
  }
  return strerror(ELOOP);
}

/* Gives the temporary the old file's owner, group and permission bits
 * where it had one, else the mode a new file gets. The owner may well not
 * be ours to give; the group and the bits then still are. */
static void take_mode(int fd, const std::string &target) {
  struct stat old;
  if (stat(target.c_str(), &old) == 0) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      /* Then it stays ours; only the bits are kept. */
    }
    fchmod(fd, old.st_mode & 07777);
    return;
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
}

std::string replacement_begin(REPLACEMENT *replacement, const char *path) {
  std::string why = replacement_target(path, &replacement->target);
  if (!why.empty()) return why;
  std::string temporary = folder_of(replacement->target) + ".gradient-XXXXXX";
  if (temporary.size() > PATH_MAX) return strerror(ENAMETOOLONG);
  int fd = -1, error = 0;
  with_signals_blocked([&] {
    fd = mkostemp(&temporary[0], O_CLOEXEC);
    error = errno;
    if (fd < 0) return;
    replacement->pending = pend_temporary(temporary);
    if (replacement->pending) return;
    unlink(temporary.c_str());
    close(fd);
    fd = -1;
    error = ENOMEM;
  });
  if (fd < 0) return strerror(error);
  take_mode(fd, replacement->target);
  replacement->temporary = temporary;
  replacement->fd = fd;
  replacement->error = 0;
  replacement->buffer.clear();
  replacement->buffer.reserve(WRITE_BUFFER_SIZE);
  return "";
}

/* All of size bytes to fd; 0, or errno. */
static int write_all(int fd, const char *bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

static void flush(REPLACEMENT *replacement) {
  if (!replacement->error && !replacement->buffer.empty())
    replacement->error = write_all(replacement->fd, replacement->buffer.data(), replacement->buffer.size());
  replacement->buffer.clear();
}

int replacement_write(REPLACEMENT *replacement, const void *data, size_t size) {
  if (replacement->error) return -1;
  if (replacement->buffer.size() + size > WRITE_BUFFER_SIZE) flush(replacement);
  if (size >= WRITE_BUFFER_SIZE) {
    if (!replacement->error) replacement->error = write_all(replacement->fd, static_cast<const char *>(data), size);
  } else {
    replacement->buffer.append(static_cast<const char *>(data), size);
  }
  return replacement->error ? -1 : 0;
}

static void forget_temporary(REPLACEMENT *replacement, bool remove) {
  with_signals_blocked([&] {
    if (remove) unlink(replacement->temporary.c_str());
    if (replacement->pending) replacement->pending->state.store(SLOT_FREE);
    replacement->pending = nullptr;
  });
  replacement->temporary.clear();
}

void replacement_abandon(REPLACEMENT *replacement) {
  if (replacement->fd >= 0) close(replacement->fd);
  replacement->fd = -1;
  replacement->buffer.clear();
  if (!replacement->temporary.empty()) forget_temporary(replacement, true);
}

REPLACEMENT::~REPLACEMENT() { replacement_abandon(this); }

/* The folder's entries to the disk; a folder that cannot be opened or
 * flushed (some file systems refuse) is left to the system. */
static void flush_folder(const std::string &file) {
  const std::string folder = folder_of(file);
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

std::string replacement_commit_unless(REPLACEMENT *replacement, const std::function<std::string()> &last_look) {
  flush(replacement);
  int error = replacement->error;
  /* The data must be on the disk before the name moves: otherwise a crash
   * soon after could leave an empty file where the old one was. */
  if (!error && fsync(replacement->fd) != 0) error = errno;
  if (close(replacement->fd) != 0 && !error) error = errno;
  replacement->fd = -1;
  if (!error && last_look) {
    std::string why = last_look();
    if (!why.empty()) {
      forget_temporary(replacement, true);
      return why;
    }
  }
  if (!error) {
    with_signals_blocked([&] {
      if (rename(replacement->temporary.c_str(), replacement->target.c_str()) != 0) error = errno;
    });
  }
  forget_temporary(replacement, error != 0);
  if (error) return strerror(error);
  flush_folder(replacement->target);
  return "";
}

std::string replacement_commit(REPLACEMENT *replacement) { return replacement_commit_unless(replacement, nullptr); }

int same_file(const char *a, const char *b) {
  struct stat first, second;
  return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}
