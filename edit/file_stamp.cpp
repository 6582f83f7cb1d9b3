/*
 * File stamps: one stat per look, cheap enough to look many times a second.
 */
#include "file_stamp.h"

#include <cstring>

FILE_STAMP file_stamp(const char *path) {
  FILE_STAMP stamp;
  // When stat fails, this zeroed stamp is returned as it is, with exists 0.
  memset(&stamp, 0, sizeof stamp);
  struct stat info;
  if (stat(path, &info) != 0) return stamp;
  stamp.exists = 1;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified = info.st_mtim;
  // The change time also moves when a program sets the modification time back, so a rewrite of
  // equal size still shows.
  stamp.changed = info.st_ctim;
  return stamp;
}

static int same_time(const struct timespec &a, const struct timespec &b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int file_stamp_differs(const FILE_STAMP *a, const FILE_STAMP *b) {
  if (a->exists != b->exists) return 1;
  // Two missing files count as alike; the fields below are compared only when both exist.
  if (!a->exists) return 0;
  return a->device != b->device || a->inode != b->inode || a->size != b->size || !same_time(a->modified, b->modified) ||
         !same_time(a->changed, b->changed);
}
