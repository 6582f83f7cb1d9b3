/*
 * What a file looks like from outside, to notice that it has been saved:
 * rewritten in place (a new modification time or size), replaced by a
 * rename (a new inode), or deleted and made again.
 */
#ifndef EDIT_FILE_STAMP_H
#define EDIT_FILE_STAMP_H

#include <sys/stat.h>

struct FILE_STAMP {
  int exists;
  dev_t device;
  ino_t inode;
  off_t size;
  struct timespec modified;
  struct timespec changed;
};

/* The file's stamp now; a missing or unreadable file has exists 0. */
FILE_STAMP file_stamp(const char *path);

/* Non-zero when the two stamps differ in anything a save changes. */
int file_stamp_differs(const FILE_STAMP *a, const FILE_STAMP *b);

#endif
