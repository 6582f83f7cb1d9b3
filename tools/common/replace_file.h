/*
 * Replacing a file whole: the new contents go to a temporary beside the
 * target, which is renamed over it only once every byte is known to be on
 * the disk. Until then the old file stays as it was, and a failure (a full
 * disk, a file size limit, a signal) leaves no temporary behind.
 *
 * What the target may be:
 * - a missing file: it is created with the usual mode (0666 less the umask);
 * - a regular file: it is replaced, keeping its permission bits and, where
 *   the system allows, its owner and group; other hard links to it keep the
 *   old contents, as after any rename;
 * - a symbolic link: the file it leads to is replaced (created if it is
 *   missing), and the link stays;
 * - anything else (a folder, a FIFO, a device): refused, untouched.
 */
#ifndef TOOLS_REPLACE_FILE_H
#define TOOLS_REPLACE_FILE_H

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

struct REPLACEMENT {
  std::string target;                          /* the file that will be replaced: symbolic links followed */
  std::string temporary;                       /* the temporary beside it, while one exists */
  int fd = -1;                                 /* the temporary, open for writing */
  int error = 0;                               /* the first write's errno, 0 while all is well */
  std::string buffer;                          /* written, not yet passed to the system */
  struct PENDING_TEMPORARY *pending = nullptr; /* the temporary's name, for a signal to remove */

  REPLACEMENT() = default;
  REPLACEMENT(const REPLACEMENT &) = delete;
  REPLACEMENT &operator=(const REPLACEMENT &) = delete;
  /* However the writer is left, even by an exception, no temporary stays. */
  ~REPLACEMENT();
};

/* The file that writing to path would replace, symbolic links followed, in
 * *target. Returns "" or why it cannot be replaced. */
std::string replacement_target(const char *path, std::string *target);

/* Starts replacing path: finds the target and opens a temporary beside it.
 * Returns "" or why not (nothing is left behind then). */
std::string replacement_begin(REPLACEMENT *replacement, const char *path);

/* Appends size bytes (buffered). Returns 0, or -1 once any write has
 * failed (the error is kept for replacement_commit to report). */
int replacement_write(REPLACEMENT *replacement, const void *data, size_t size);

/* Makes the temporary the target: flushes it to the disk, closes it and
 * renames it into place, then flushes the folder, so that the new name
 * survives a crash too. Returns "" or why not; on failure the temporary
 * is removed and the target left as it was. */
std::string replacement_commit(REPLACEMENT *replacement);

/* The same, except that last_look runs once the data is on the disk, just
 * before the rename: a reason from it ("" lets the rename go ahead) gives
 * up the replacement and is returned. */
std::string replacement_commit_unless(REPLACEMENT *replacement, const std::function<std::string()> &last_look);

/* Gives up: the temporary is removed, the target left as it was. */
void replacement_abandon(REPLACEMENT *replacement);

/* From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT remove an unfinished
 * temporary before the process dies by the signal as it would have; a file
 * size limit (SIGXFSZ) makes the write fail with "File too large" instead
 * of killing the process. */
void replacement_cleanup_on_signals(void);

/* Non-zero when a and b name the same file (one device, one inode). */
int same_file(const char *a, const char *b);

#endif
